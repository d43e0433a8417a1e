#pragma once
// The edition switch: this program is never the alternative edition, so every
// caller takes its false branch. Only tests switch it on, for a scope, to reach
// what the other edition does.
bool EstEditionAlternative();
bool EditionAlternativeActive();

// Switches the alternative edition on (or off) while it lives; tests only.
class EditionAlternativeForcee {
public:
    explicit EditionAlternativeForcee(bool Active = true);
    ~EditionAlternativeForcee();
    EditionAlternativeForcee(const EditionAlternativeForcee&) = delete;
    EditionAlternativeForcee& operator=(const EditionAlternativeForcee&) = delete;

private:
    bool m_avant;
};

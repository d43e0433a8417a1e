#pragma once
// The password prompt of a protected feed file. The feed data module's dialog
// implements it; tests and the developer tool answer it themselves.
#include <optional>
#include <string>

class FeedPasswordPrompt {
public:
    virtual ~FeedPasswordPrompt() = default;
    // The password typed for the file of the part (0 principal, 1 secondary,
    // 3 manufacturer); nothing when the user cancels.
    virtual std::optional<std::string> askPassword(int part, const std::string& fileName) = 0;
};

// True when the file has no password or the answer matches it exactly (case
// counts). A wrong answer shows text 100045; a cancel shows nothing.
bool VerifierMotDePasseFichierAliment(const std::string& expected, int part, const std::string& fileName,
                                      FeedPasswordPrompt& prompt);

#pragma once
// Small helpers shared by the ration data module's source files.
#include "platform/dataset/Dataset.h"

#include <string>
#include <vector>

namespace dmration {

inline vx::Field& C(vx::Dataset& t, const char* nom) { return t.fieldByName(nom); }
inline bool Present(const vx::Field& f) { return !f.isNull(); }
// Arithmetic reads an empty value as 0.
inline double R(vx::Dataset& t, const char* nom) { return t.fieldByName(nom).asFloat(); }

// Takes a field's handler off for a scope and puts it back however the scope ends.
class DetacheValidation {
public:
    explicit DetacheValidation(vx::Field& f) : m_f(f), m_h(f.onValidate()) { f.setOnValidate({}); }
    ~DetacheValidation() { m_f.setOnValidate(m_h); }
    DetacheValidation(const DetacheValidation&) = delete;
    DetacheValidation& operator=(const DetacheValidation&) = delete;
private:
    vx::Field& m_f;
    vx::FieldEvent m_h;
};

class DetacheChangement {
public:
    explicit DetacheChangement(vx::Field& f) : m_f(f), m_h(f.onChange()) { f.setOnChange({}); }
    ~DetacheChangement() { m_f.setOnChange(m_h); }
    DetacheChangement(const DetacheChangement&) = delete;
    DetacheChangement& operator=(const DetacheChangement&) = delete;
private:
    vx::Field& m_f;
    vx::FieldEvent m_h;
};

// Disables a table's controls for a scope (unless they already were) and keeps
// its position by bookmark.
class Suspension {
public:
    explicit Suspension(vx::Dataset& t, bool garderPosition = true)
        : m_t(t), m_b(garderPosition ? t.bookmark() : vx::Bookmark{})
    {
        m_t.disableControls();
    }
    ~Suspension()
    {
        if (m_b)
            m_t.gotoBookmark(m_b);
        m_t.enableControls();
    }
    Suspension(const Suspension&) = delete;
    Suspension& operator=(const Suspension&) = delete;
private:
    vx::Dataset& m_t;
    vx::Bookmark m_b;
};

// Bookmarks of the records of the view, in view order. Walking a list taken
// first stays right when a post moves a record in a sorted view.
inline std::vector<vx::Bookmark> Signets(vx::Dataset& t)
{
    std::vector<vx::Bookmark> v;
    for (t.first(); !t.eof(); t.next())
        v.push_back(t.bookmark());
    return v;
}

} // namespace dmration

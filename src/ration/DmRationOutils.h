#pragma once
// Small helpers shared by the ration data module's source files.
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetScopes.h"

#include <string>
#include <vector>

namespace dmration {

inline vx::Field& C(vx::Dataset& t, const char* nom) { return t.fieldByName(nom); }
inline bool Present(const vx::Field& f) { return !f.isNull(); }
// Arithmetic reads an empty value as 0.
inline double R(vx::Dataset& t, const char* nom) { return t.fieldByName(nom).asFloat(); }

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

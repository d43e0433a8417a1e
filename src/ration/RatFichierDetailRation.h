#pragma once
// The ration line table: one row per line of a ration (prefix DRA_). A line is
// identified by DRA_NORAT, DRA_ORDRE, DRA_TYPE1LIGNE and DRA_TYPE2LIGNE, since the
// sub-lines of kinds 2, 3, 6 and 7 share the DRA_ORDRE of their head.
#include "feeds/MvrRatMemTable.h"

#include <span>

class TRatFichierDetailRation : public TMvrRatMemTable {
public:
    TRatFichierDetailRation();
    // The 156 columns in their fixed order: routines copy and clear ranges of
    // them by position.
    static std::span<const TFieldStruct> Fields();
};

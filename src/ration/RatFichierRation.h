#pragma once
// The ration header table: one row per ration of the workbook (prefix RAT_).
#include "feeds/MvrRatMemTable.h"

#include <span>

class TRatFichierRation : public TMvrRatMemTable {
public:
    TRatFichierRation();
    // The 38 columns in their fixed order.
    static std::span<const TFieldStruct> Fields();
};

#pragma once
// The result rows of each ration (prefix RES_); filtered by the data module.
#include "feeds/MvrRatMemTable.h"

#include <span>

class TRatFichierResultatRation : public TMvrRatMemTable {
public:
    TRatFichierResultatRation();
    static std::span<const TFieldStruct> Fields();
};

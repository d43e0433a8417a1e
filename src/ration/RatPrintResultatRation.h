#pragma once
// The result rows of the ration print-out: label and value already as texts.
#include "feeds/MvrRatMemTable.h"

#include <span>

class TRatPrintResultatRation : public TMvrRatMemTable {
public:
    TRatPrintResultatRation();
    ~TRatPrintResultatRation() override;
    static std::span<const TFieldStruct> Fields();
};

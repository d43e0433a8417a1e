#pragma once
// The total-row table (prefix CRA_): the total rows of each ration, and the
// one-row-per-ration optimisation tables. It carries the current ration number
// so that the calculation can filter it without the data module.
#include "feeds/MvrRatMemTable.h"

#include <span>
#include <string>

class TRatFichierCumulRation : public TMvrRatMemTable {
public:
    TRatFichierCumulRation();

    // Current ration number, set by the data module at each change of ration.
    int NoRation = 0;

    // Installs the table's own ration filter for the rest of its life (the
    // republished filter event is no longer called) and switches filtering on:
    // rows of NoRation, and with AvecOrdre only those with CRA_ORDRE > 0.
    void SetRationFilter(bool AvecOrdre);

    // The 111 columns in their fixed order.
    static std::span<const TFieldStruct> Fields();

    // Whether a total row shows the day's quantities (CRA_KGMS, CRA_KGMB). The
    // row of supplies per kg of dry matter keeps them for the calculation's own
    // use, but they are no supply per kg: it shows them empty.
    static bool MontreQuantites(const std::string& Code);

private:
    vx::Field* m_noRat = nullptr;
    vx::Field* m_ordre = nullptr;
};

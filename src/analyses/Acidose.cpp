#include "analyses/Acidose.h"

#include "core/Routines.h"
#include "platform/dataset/Dataset.h"

#include <string>

bool EstFamilleDix(int TypeRation)
{
    return std::to_string(TypeRation).starts_with("10");
}

IndicateursAcidose CalculerAcidose(const DonneesAcidose& d, int TypeRation)
{
    double ifib = d.IFIB;
    const double kgms = d.KGMS;
    if (EstFamilleDix(TypeRation))
        ifib = ifib * (0.174 * kgms * kgms - 8.72 * kgms + 145.1) / 40.5;
    IndicateursAcidose r;
    const double pa = d.PA * 22 / 100;
    r.PAH = 0.06 * (pa * pa);
    r.D = ((0.61 * d.PR / 0.72 * 18.75 / 100) + (0.33 * ifib * 11.35 * 18.75 / 100)) / 10 * 0.16 / 4.125;
    r.PTH = -22.5 * r.D + (-22.5) * (2.58 - 0.4 * (r.PAH / -22.5 + r.D + 6.75) + 0.12 * d.PT * kgms / 187.5);
    r.AR = r.PAH + r.PTH;
    if (r.AR < 0)
        r.AR = 0;
    r.PAM = (27.84 - 0.36 * r.AR - 26.4) * 10;
    r.PTMet = ((DivisionSure(d.PTM, kgms) + ((d.S * 1000 / 16 + d.BIOPH) * 0.0106 + 23.78) * 18.75 * 61 / 20000 * 10) /
                   0.571875 -
               26.4) *
              10;
    r.AM = r.PAM + r.PTMet;
    return r;
}

std::optional<DonneesAcidose> LireDonneesAcidose(vx::Dataset& Cumuls)
{
    if (!Cumuls.active())
        return std::nullopt;
    const vx::Bookmark garde = Cumuls.bookmark();
    std::optional<DonneesAcidose> d;
    if (Cumuls.locate("CRA_NOMCUMUL", vx::Variant("0")) && !Cumuls.fieldByName("CRA_PA").isNull()) {
        auto v = [&](const char* champ) { return Cumuls.fieldByName(champ).asFloat(); };
        d = DonneesAcidose{v("CRA_IFIB"), v("CRA_PR"), v("CRA_BIOPH"), v("CRA_S"),
                           v("CRA_PA"),   v("CRA_PT"), v("CRA_PTM"),   v("CRA_KGMS")};
    }
    if (Cumuls.bookmarkValid(garde))
        Cumuls.gotoBookmark(garde);
    return d;
}

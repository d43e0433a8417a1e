/*
 * Works out the presentation of the value-detail grids without a window. A field name is mapped to
 * its feed value index, and a cell's background comes from the line's category and from the colour
 * block holding the field. The production total is reformatted with grouping, and the totals panel
 * height follows the row count.
 */
#include "analyses/GrillesAnalyse.h"

#include "core/ConstantTables.h"
#include "core/RatApplication.h"
#include "platform/text/NumberFormat.h"

#include <algorithm>

namespace {

CouleurBGR couleurBloc(std::string_view Champ, std::string_view Prefixe, CouleurBGR Fond)
{
    if (!Champ.starts_with(Prefixe))
        return Fond;
    const std::string nom = "ALI_" + std::string(Champ.substr(Prefixe.size()));
    // Searching from the end makes the last block holding the name win; its colour index is the
    // field's position divided by the block size.
    for (std::size_t i = ChampsValeursAliment.size(); i-- > 0;)
        if (ChampsValeursAliment[i] == nom)
            return CouleursBlocs[i / TailleBlocValeurs]; // the last block holding it
    return Fond;
}

} // namespace

int IndexChampAnalyse(std::string_view Champ)
{
    // This needs the application object and a name long enough to drop its four-letter prefix.
    if (!RatApp || Champ.size() < 4)
        return -1;
    const auto& noms = RatApp->ChampsAliment;
    const auto it = std::find(noms.begin(), noms.end(), Champ.substr(4));
    return it == noms.end() ? -1 : int(it - noms.begin());
}

std::uint32_t CouleurFondDetail(std::string_view Champ, std::string_view Categorie)
{
    CouleurBGR fond = CouleurBlanche;
    if (Categorie == CodesCategorieAliment[0])
        fond = 0xC1FDCD;
    else if (Categorie == CodesCategorieAliment[1])
        fond = 0xE7E3CE;
    return couleurBloc(Champ, "DRA_", fond);
}

std::uint32_t CouleurFondCumul(std::string_view Champ)
{
    return couleurBloc(Champ, "CRA_", CouleurBlanche);
}

std::string TexteCumulProduction(const std::string& Texte, int Decimales)
{
    if (Texte.empty())
        return Texte;
    std::string s = Texte;
    const char millier = vx::FormatSettings::thousandSeparator();
    s.erase(std::remove(s.begin(), s.end(), millier), s.end());
    double v = 0;
    if (!vx::tryStrToFloat(s, v))
        return Texte;
    std::string masque = ",0";
    // Decimals are capped at 15: 2 gives the mask ",0.00", and 0 or less gives ",0".
    if (Decimales > 0)
        masque += "." + std::string(std::size_t(std::min(Decimales, 15)), '0');
    return vx::formatFloat(masque, v);
}

int HauteurPanneauCumul(int h, int n, bool BarreHorizontale, int HauteurBarre)
{
    // Example: rows of height 20, 3 totals and no side scroll bar give 20 × 5 + 16 = 116.
    return h * (n + 2) + (BarreHorizontale ? HauteurBarre - 2 : 16);
}

#include "ration/CouleursLignes.h"

#include "core/ConstantTables.h"

#include <cstdint>

namespace {

CouleurRgb DepuisBgr(std::uint32_t c)
{
    return {int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)};
}

// "DRA_X" or "CRA_X" as the feed field "ALI_X".
std::string ChampAliment(const std::string& Champ)
{
    if (Champ.size() > 4 && (Champ.compare(0, 4, "DRA_") == 0 || Champ.compare(0, 4, "CRA_") == 0))
        return "ALI_" + Champ.substr(4);
    return {};
}

} // namespace

std::optional<CouleurRgb> CouleurGroupeColonne(const std::string& Champ)
{
    const int bloc = BlocChampAliment(ChampAliment(Champ));
    if (bloc < 0)
        return std::nullopt;
    return DepuisBgr(CouleursBlocs[std::size_t(bloc)]);
}

std::optional<CouleurRgb> CouleurCategorieLigne(const std::string& Categorie)
{
    if (Categorie == "33000")
        return CouleurRgb{205, 253, 193};
    if (Categorie == "33001")
        return CouleurRgb{206, 227, 231};
    return std::nullopt;
}

std::optional<CouleurRgb> CouleurTypeLigne(int TypeLigne, const std::string& Categorie)
{
    switch (TypeLigne) {
    case 2: return CouleurRgb{204, 204, 255};
    case 4: return CouleurRgb{255, 204, 153};
    case 5: return CouleurRgb{255, 238, 153};
    default: return CouleurCategorieLigne(Categorie);
    }
}

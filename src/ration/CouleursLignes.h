#pragma once
// The colours every grid over ration lines shares: a criterion column by its
// group, a line by its kind and feed category, a bound reached. Plain numbers:
// the windows turn them into their own colours.
#include <optional>
#include <string>

struct CouleurRgb {
    int r = 255, g = 255, b = 255;
    bool operator==(const CouleurRgb&) const = default;
};

// Colour of a criterion column ("DRA_" or "CRA_" followed by a feed criterion
// code) by its criterion group; none for a column of no group.
std::optional<CouleurRgb> CouleurGroupeColonne(const std::string& Champ);

// Background of a line by its feed category (DRA_TYPE): a forage or a
// concentrate; none (white) for another.
std::optional<CouleurRgb> CouleurCategorieLigne(const std::string& Categorie);

// Background of a line by its kind (DRA_TYPE1LIGNE) and category (DRA_TYPE);
// none (white) for other lines.
std::optional<CouleurRgb> CouleurTypeLigne(int TypeLigne, const std::string& Categorie);

// A bound the optimisation holds a line or a criterion at.
inline constexpr CouleurRgb CouleurLimiteAtteinte{251, 253, 151};

#pragma once
// The column layout of the feed value grid, kept as user rows of code type 70
// in the application-wide parameter table: one row per column, in display order.
#include <string>
#include <vector>

class TRatParametres;

struct ColonneGrilleAliments {
    std::string Champ; // "ALI_UEL"
    int Largeur = 60;
    bool Visible = true;
};

inline constexpr int CodeTypeDispositionAliments = 70;

// The stored layout, in display order; empty when none is stored. The filter of
// the table is removed afterwards.
std::vector<ColonneGrilleAliments> LireDispositionGrilleAliments(TRatParametres& Parametres);
// Writes column i as the row whose PAR_ID is i + 1 (edited, or inserted when
// missing). A hidden column is stored with PAR_POS -1; a visible one with its
// index, the first included. Rows written with index 0 for a hidden column
// still read as hidden, except the first row, which is the first column.
void EcrireDispositionGrilleAliments(TRatParametres& Parametres, const std::vector<ColonneGrilleAliments>& Colonnes);
// The layout when none is stored: every value field of the feed table, visible.
std::vector<ColonneGrilleAliments> DispositionGrilleAlimentsParDefaut(const std::vector<std::string>& ChampsAliment);

#pragma once
// The record writers of the old format "1.6": ration headers in layout 1.6,
// lines in layout 1.6, total and optimisation rows in layout 1.5, result and
// parameter rows as in every version. Codes go back to the French labels that
// older installations expect.
#include <functional>
#include <string>
#include <string_view>

namespace vx { class Dataset; }
class TMvrRatMemTable;

// Where the records go; false when the bytes could not be written.
using SortieV16 = std::function<bool(std::string_view Octets)>;

// One record from the table's current row. The ration header also carries the
// line count of bytes 46-47. Throw std::invalid_argument for a total or result
// code that is not a whole number.
std::string RemplirEnregistrementRationV16(vx::Dataset& Rations, int NbLignes);
std::string RemplirEnregistrementLigneRationV16(vx::Dataset& Lignes);
// An optimisation row keeps its four own columns in the slots of the columns
// the old readers move them from, so that they survive a round trip.
std::string RemplirEnregistrementCumulV16(vx::Dataset& Cumuls, bool Optimisation);
std::string RemplirEnregistrementResultatV16(vx::Dataset& Resultats);
std::string RemplirEnregistrementParametreV16(vx::Dataset& Parametres);

// Table writers: every row, filter off, from the first in the table's order;
// the pending row is posted first; the filter and the position are given back.
// True when every row was written.
bool EcrireRationsV16(const SortieV16& Sortie, TMvrRatMemTable& Rations, vx::Dataset& Lignes);
bool EcrireLignesRationV16(const SortieV16& Sortie, vx::Dataset& Lignes,
                           const std::function<void(int)>& Progression = {});
bool EcrireCumulsV16(const SortieV16& Sortie, vx::Dataset& Cumuls);
bool EcrireResultatsV16(const SortieV16& Sortie, vx::Dataset& Resultats);
bool EcrireParametresV16(const SortieV16& Sortie, vx::Dataset& Parametres);
// One optimisation row per ration of Rations, in their order: the first row of
// the table for that ration, or an empty one holding only the ration number;
// so the file holds exactly the run of NbRations records the readers expect.
bool EcrireCumulsOptimisationV16(const SortieV16& Sortie, vx::Dataset& Optimisation, TMvrRatMemTable& Rations);

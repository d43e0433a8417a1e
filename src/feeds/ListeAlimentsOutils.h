#pragma once
// What the feed screens compute: the filter lists, adding and duplicating a
// feed, the colour block of a value field.
#include <string>
#include <string_view>
#include <vector>

namespace vx { class Dataset; }
class TDmAliments;

// The categories and type codes present among every feed (filter off meanwhile,
// position kept), in table order, without duplicates; empty values left out.
struct ListesFiltreAliments {
    std::vector<std::string> Categories;
    std::vector<std::string> CodesTypes;
};
ListesFiltreAliments ConstruireListesFiltreAliments(vx::Dataset& Aliments);

// Appends a feed numbered NextFreeAliNo and posts it through the module's rules;
// the new number, or -1 when the module refused or no number is left.
int AjouterAliment(TDmAliments& Dm);
// The same with the current feed's values written field by field (so the
// validators run), except the number, the file, the calculated and linked
// fields and the optimisation defaults; the copy is neither read-only,
// automatically updated nor marked.
int DupliquerAliment(TDmAliments& Dm);
// Whether a field is left out of a duplicate.
bool ChampNonDuplique(std::string_view Champ);

// The description stored in a manufacturer file's header for the typed text:
// at most 100 characters, and naming the product, without which the reader
// refuses the file.
std::string DescriptionFichierUsine(const std::string& Saisie);

// Block (0 to 11) of ChampsValeursAliment holding the field; -1 when none.
int BlocValeursAliment(std::string_view Champ);

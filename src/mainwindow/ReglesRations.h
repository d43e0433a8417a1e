#pragma once
// What the ration dialogs compute: where the current ration goes when the ration
// list moves a ration, which rations the selection dialog offers together, and
// the texts those dialogs show for a ration.
#include <optional>
#include <string>

// The ration list moved the ration at index Source to index Cible (the rations
// between shift by one). The current ration's new index; Deplace tells whether
// it took part in the move (its number changed).
int IndexCourantApresDeplacement(int Source, int Cible, int Courant, bool& Deplace);

// The family of a calculation type: rations of one family can follow one
// another. 0 for a type of no family.
int FamilleTypeCalcul(int TypeCalcul);
// A ration of calculation type Type is offered beside one of type Reference:
// always for the stock, else when both are of one family.
bool RationProposee(bool Stock, int Reference, int Type);

// The selection dialog's text of a ration: its label, then its milk yield
// ("0.0 L") or, without one, its daily gain ("0 g") in brackets.
std::string TexteRationSelection(const std::string& Libelle, std::optional<double> Lait,
                                 std::optional<double> Gmq);

// A ration's type as the ration list shows it: the species label, ", ", then
// the production label.
std::string TexteTypeRation(int Espece, int TypeRation);

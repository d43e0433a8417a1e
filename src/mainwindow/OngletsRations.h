#pragma once
// The group and ration tabs of the quantities screen, computed from the
// ration-header table, and the group moves of a ration. Each walk detaches the
// table's scroll handlers, so it changes no current ration and saves no layout,
// and ends on the ration it started from. The application object's lists
// (NumerosGroupes, LibellesGroupes, GroupeCourant, NumerosRationsGroupe) are
// kept parallel to the tabs.
#include <string>
#include <vector>

class TRatFichierRation;

struct OngletsQuantite {
    std::vector<std::string> Groupes; // captions of the group tabs
    std::vector<std::string> Rations; // captions of the ration tabs of the current group
    int RationCourante = 0;           // the current ration's tab, 0 when it is not in the group
};

// Rebuilds both tab lists. Supprime: the index of a group just deleted (the
// groups numbered above it move down by one), or -1. A GroupeCourant past the
// last group becomes the last group.
OngletsQuantite ConstruireOnglets(TRatFichierRation& Rations, int Supprime);

// The ration tabs of group tab Groupe, which becomes the current group; the
// table is left on the ration it was on (the caller moves to the first one).
std::vector<std::string> OngletsRationsGroupe(TRatFichierRation& Rations, int Groupe);

// Sends the current ration to group tab Groupe, or to a new group after the
// others. The group numbers are then closed up (0, 1, 2 ... in group order), so
// an emptied group leaves no gap and a new group never takes an existing
// number; GroupeCourant becomes the ration's group. False when there is no
// current ration or no such group.
bool EnvoyerVersGroupe(TRatFichierRation& Rations, int Groupe);
bool EnvoyerVersNouveauGroupe(TRatFichierRation& Rations);

// Gives every ration of the current ration's group the name (cut to 30
// characters); the table stays on the current ration.
void RenommerGroupe(TRatFichierRation& Rations, const std::string& Nom);
// The current ration's name, cut to 30 characters.
void RenommerRation(TRatFichierRation& Rations, const std::string& Nom);

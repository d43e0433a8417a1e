#pragma once
// The feed-line editing of the quantities screen without its widgets: moving
// and inserting lines, which keys a line cell accepts, and the cell colours
// of the total grids.
#include "ration/CouleursLignes.h"

#include <optional>
#include <string>

class TDmRation;

// Background of a total-grid column.
struct FondColonneCumul {
    enum Sorte { Blanc, FaceBouton, Groupe } sorte = Blanc;
    CouleurRgb couleur;
    // Whether a negative value turns the font red.
    bool rougeSiNegatif = false;
};
FondColonneCumul FondCumul(const std::string& Champ);
// A total shown red: below -0.001, so a rounding residue stays black.
bool CumulEnRouge(double Valeur);

// Typing in the value grids: on a line with a feed every key goes; on a line
// without one only the costs and mix columns of a custom-feed or mix head.
bool SaisieValeursAcceptee(bool AvecAliment, int TypeLigne, const std::string& Champ);
// Typing in the title grids: a custom-feed or mix head takes its quantities,
// bounds and name only; another line its feed number always, the rest once it
// has a feed.
bool SaisieTitresAcceptee(bool AvecAliment, int TypeLigne, const std::string& Champ);
// Space in the "to calculate" column (classic or optimisation view) inverts it.
bool BasculeCalculPermise(bool AvecAliment, int TypeLigne, bool Optimisation);

// Swaps the current line (with its alternatives and components) with the one
// above or below; false at the first or last line, where nothing changes.
// The moved line stays current.
bool DeplacerLigne(TDmRation& Dm, bool VersLeHaut);
// Inserts an empty line where the current line stands; that line and the ones
// after it go one place down. The new line is current.
bool InsererLigne(TDmRation& Dm);
// Whether reloading the current line from its feed would throw away what was
// typed on it: a quantity, optimisation bounds or costs, or any value (the
// price among them) that differs from the feed's.
bool RechargementPerdSaisie(TDmRation& Dm);

// What the line commands may do on the current line: its kind, its feed, the
// open feed files and the user's rights.
struct FaitsLigne {
    int TypeLigne = 1;
    bool AvecAliment = false;
    int NoAliment = 0;
    bool AvecMelange = false;   // DRA_NOMEL is set
    bool AvecPdin = false;      // DRA_PDIN is set
    bool DroitPrinc = false, DroitSec = false, DroitDetailAdjuvant = false;
    bool FichierPrincOuvert = false, FichierSecOuvert = false;
    bool VueOptimisation = false;
    bool CreerAlimentCarte = false; // its entry is enabled in the optimisation view
};
struct DisponibiliteLigne {
    bool DetailAliment = false, Recharger = false, CreerAliment = false, Dupliquer = false, SauverMemeNumero = false;
    bool NouveauMelange = false, DetailMelange = false, CompleterMelange = false;
    bool ExporterCarte = false, ImprimerCarte = false, ValiderChoix = false, Selection = false;
    bool NumeroModifiable = false; // the feed-number column can be typed in
};
DisponibiliteLigne DisponibiliteCommandesLigne(const FaitsLigne& Faits);

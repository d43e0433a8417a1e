#pragma once
// The global ration window's figures, worked out without a window: the five
// coverage bars with their bounds, the 32 status squares, and the three tables
// of figures (balance, intake, analysis data) of the current ration.
#include "analyses/JaugesAnalyse.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vx {
class Dataset;
}

// Bounds of a coverage bar, in percent: red below B1 or above B4, yellow below
// B2 or above B3, green between.
struct TBornesHisto {
    const char* Name;
    int B1, B2, B3, B4;
};
std::span<const TBornesHisto> BornesHisto();
// The row named Nom (case included); the first row (HistoUF) when none is.
const TBornesHisto& BornesHistoDe(std::string_view Nom);

// A status of the window: the three colours of the bounds, and the grey of a
// criterion that cannot be judged (no parameter row, a value that cannot be
// evaluated).
enum class TStatutGlobal { Vert, Jaune, Rouge, Inconnu };
// The window's colours, 0x00BBGGRR.
inline constexpr std::uint32_t CouleurVertGlobal = 0x3ACE3A;
inline constexpr std::uint32_t CouleurJauneGlobal = 0x20EEEC;
inline constexpr std::uint32_t CouleurRougeGlobal = 0x0D0DD5;
inline constexpr std::uint32_t CouleurGrisGlobal = 0xB4B4B4;
std::uint32_t CouleurStatutGlobal(TStatutGlobal Statut);

// The five bars in screen order: component names, the total-row field (empty
// for the energy bar: "CRA_" + the energy unit).
struct BarreGlobale {
    const char* Barre;
    const char* Ombre;
    const char* Libelle;
    const char* Champ;
};
std::span<const BarreGlobale> BarresGlobales();

// Largest bar, in pixels (1 pixel per percent).
inline constexpr int HauteurMaxHisto = 150;

// One coverage bar. Without a supply or with a recommendation of 0 or none, the
// quotient means nothing: no bar, an empty label.
struct CouvertureHisto {
    bool Trace = false;
    int P = 0;       // the coverage shown, in percent
    int Hauteur = 0; // P, at most HauteurMaxHisto
    TStatutGlobal Statut = TStatutGlobal::Inconnu;
    std::string Libelle; // P followed by " %"
};
// p = Round(Apport / Reco x 100), half to even; CalciumType78: the calcium bar of
// calculation types 7 and 8, whose p above 140 is reduced by 15 %.
CouvertureHisto CalculerCouverture(std::string_view NomBarre, std::optional<double> Apport,
                                   std::optional<double> Reco, bool CalciumType78 = false);

// Where a bar of that height stands on its base line (the y of its bottom
// edge), with its shadow (2 pixels taller) and its label: just above the shadow
// on a bar under 15 pixels, centred in the bar otherwise.
struct PlacementHisto {
    int BarreHaut = 0;
    int OmbreHaut = 0;
    int OmbreHauteur = 0;
    int LibelleHaut = 0;
    bool LibelleAuDessus = false;
};
PlacementHisto PlacerHisto(int Hauteur, int Base, int HauteurLibelle);

// The status squares in screen order, each with the group whose title shares
// its click; Id is matched exactly, case included.
struct CarreGlobal {
    const char* Nom;
    const char* Id;
    const char* Bulle;
    int Groupe;
};
struct GroupeGlobal {
    const char* Titre; // component name
    const char* Texte;
    int Page; // the qualitative window's page a click opens
};
std::span<const CarreGlobal> CarresGlobaux();
std::span<const GroupeGlobal> GroupesGlobaux();

// A square's parameter row: its value formula and the four bounds, texts as
// they stand.
struct CritereCarre {
    bool Trouve = false;
    std::string Formule, Car, Tox, Min, Max;
};
// The first row of Parametres whose PAR_ID is Id exactly (any code type).
CritereCarre LireCritereCarre(vx::Dataset* Parametres, const std::string& Id);

// The status of a criterion: red beyond its deficiency (x 0.999) or toxicity
// (x 1.001), yellow beyond its minimum (x 0.999) or maximum (x 1.001), each bound
// only when given and evaluable; unknown when the row is missing or its value
// cannot be evaluated. A malformed formula counts as not evaluable; its message
// goes to *Erreur (the first one only).
TStatutGlobal CouleurCritere(const CritereCarre& Critere, std::string* Erreur = nullptr,
                             const EvaluateurFormule& Evaluer = {});

// A row of the figure tables (TableResultats has no RECO).
struct LigneChiffres {
    std::string Nom, Apports, Reco;
    friend bool operator==(const LigneChiffres&, const LigneChiffres&) = default;
};

// Every square unknown.
constexpr std::array<TStatutGlobal, 32> CarresInconnus()
{
    std::array<TStatutGlobal, 32> c{};
    c.fill(TStatutGlobal::Inconnu);
    return c;
}

// Everything the window shows for one ration.
struct AnalyseGlobale {
    bool Calculee = false; // result "1" has a finite value; nothing else is filled otherwise
    std::array<CouvertureHisto, 5> Barres;
    // Nothing judged until the ration's results are read.
    std::array<TStatutGlobal, 32> Carres = CarresInconnus();
    std::vector<LigneChiffres> Production, Resultats, Autres;
    std::string Erreur; // first malformed formula met
};

// Where the figures come from: the total rows, the result rows, the current
// parameters, the ration and its calculation type.
struct SourcesGlobales {
    vx::Dataset& Cumuls;
    vx::Dataset& Resultats;
    vx::Dataset* Parametres;
    int NoRation = 0;
    int TypeCalcul = 0;
};

// The refresh's figures. Each table's filter is lifted while it is read and put
// back, its current row found again and its display resumed, however the
// reading ends; rows are found by ration and code without walking the table
// when it is sorted on its ration number.
AnalyseGlobale CalculerAnalyseGlobale(const SourcesGlobales& Sources, const EvaluateurFormule& Evaluer = {});

// The "Matière grasse (%)" recommendation: "(min-max)" of the MATGRA row, each
// "0.0"; empty when either is empty or not a number.
std::string RecoMatiereGrasse(const std::string& Min, const std::string& Max);

#pragma once
// Feed mixes of the quantities screen without its widgets. The lines of a
// ration that share a mix number (DRA_NOMEL) form a mix, each line taking its
// share DRA_PCTMEL of the mix as fed. Here: the mix's values (dry matter, fill
// values with the fill the concentrates bring through the substitution rate,
// every criterion per kg), the line's share that completes a mix to 100 %, and
// a mix written into the feed table as a new feed.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vx { class Dataset; }
class TCalculRation;

// The composition criteria differ: the mix detail shows AGINSATURES, a feed
// made from a mix gets no value for it. The head line of a calculated mix or
// of an optimised custom feed averages the per-kg, per-kg-DM and amino-acid
// lists only.
enum class ListeMelange { Detail, NouvelAliment, Tete };

// One criterion of a mix.
struct ItemMelange {
    std::string Code;
    // How a line's value enters the mix: 0 a quantity per kg, 1 a content per kg,
    // 2 a percentage of PDIE, 3 of AG, 4 of MATGRA.
    int Sorte = 0;
    // The lines' values summed per kg as fed of the mix.
    double Cumul = 0;
    // The mix's value: per kg of dry matter for a mix with a fill value, else per kg as fed.
    double Valeur = 0;
    // Some line has a value for it; a mix none of whose lines has one has none either.
    bool Renseigne = false;
};
// The criterion has no value in the mix, so that it is written empty, never as 0.
// A price is always written: the price rules of the writers settle it.
bool CritereInconnu(const ItemMelange& Item);
// The criteria of the five lists, in their order.
std::vector<ItemMelange> CriteresMelange(ListeMelange Liste);

// A line's values by field name ("DRA_PCTMEL", "DRA_PMS", "DRA_UEL" ...); a
// missing (empty) value counts as 0.
using LigneMelange = std::map<std::string, double, std::less<>>;

// The lines summed: the forage part (lines with a value in the production's fill
// unit), the concentrate part (else a value in its energy unit) and the rest.
struct CumulMelange {
    double F = 0, C = 0, O = 0;       // shares of the three parts (fractions of the mix)
    double SFP = 0, SCP = 0, SOP = 0; // their dry-matter percentages x shares
    double SFE = 0;                   // forage: fill in the production's unit per kg DM x PMS x share
    double SFU = 0;                   // forage: UFL per kg DM x PMS x share
    double QL = 0, SFL = 0;           // forage UEL x share, and x PMS
    double QB = 0, SFB = 0;           // forage UEB x share, and x PMS
    double SommeParts = 0;            // the lines' DRA_PCTMEL summed
    std::vector<ItemMelange> Criteres;
    // The shares' total in percent.
    double Total() const { return SommeParts; }
    // A mix is accepted between 99.5 and 100.5 %, as the calculation's check accepts it.
    bool TotalAccepte() const;
};
// Remplacements, when given, holds one entry per line: values (by field name)
// that take the place of the line's own in the criteria only, never in telling
// forages, concentrates and the rest apart nor in the fill sums.
CumulMelange CumulerMelange(const std::vector<LigneMelange>& Lignes, const std::string& TypeUE,
                            const std::string& TypeUF, ListeMelange Liste,
                            const std::vector<LigneMelange>& Remplacements = {});

// The substitution rates of the calculation engine.
class ISubstitutionMelange {
public:
    virtual ~ISubstitutionMelange() = default;
    virtual double TauxLaitDef(double Lait, double Def) = 0;
    virtual double TauxCalcule(double U, double C) = 0;
};
// The engine's own rates (the current production's parameters).
class SubstitutionMoteur : public ISubstitutionMelange {
public:
    explicit SubstitutionMoteur(TCalculRation& Moteur) : m_moteur(Moteur) {}
    double TauxLaitDef(double Lait, double Def) override;
    double TauxCalcule(double U, double C) override;

private:
    TCalculRation& m_moteur;
};

struct ValeursMelange {
    double PMS = 0;            // dry matter of the mix, %
    double PMSConcentres = 0;  // dry matter of its concentrate part, %
    double Substitution = 0;   // the rate used (0 when none was)
    double FillConcentres = 0; // the fill the concentrates bring, per kg as fed of the mix
    double UEL = 0, UEB = 0;   // fill values per kg of dry matter; 0 when the mix has none
    // A mix with a fill value counts as a forage: its values are per kg of dry matter.
    bool Fourrage = false;
    std::vector<ItemMelange> Criteres;
    // The criterion of a code; null when the list has none.
    const ItemMelange* Critere(const std::string& Code) const;
};
// The mix's values from its lines summed, for the production's fill unit and
// calculation type (the substitution rates enter for types 1 to 6 and 15).
ValeursMelange ValeursDuMelange(const CumulMelange& Cumul, const std::string& TypeUE, int TypeCalcul,
                                ISubstitutionMelange& Substitution);

// The error of a mix whose shares do not total 100 %: text 100092, the mix
// number, text 100093 and the total "0.00" followed by "%".
std::string MessageTotalMelange(int NoMelange, double Total);

// --- On the line table (the current ration's shown lines). ---

// The mix number of the current line; 0 when it has none.
int NoMelangeLigne(vx::Dataset& Lignes);
// Every shown line with mix number NoMelange, in line order, with its numeric
// values. The current line and the display are kept.
std::vector<LigneMelange> LireLignesMelange(vx::Dataset& Lignes, int NoMelange);

// Completing the current line's mix to 100 %: the share the other lines of the
// mix leave. When they already exceed 100 % nothing is written.
struct CompletionMelange {
    bool Complete = false;
    bool Refusee = false; // the other lines already exceed 100 %
    int NoMelange = 0;
    double AutresParts = 0; // the other lines' shares, %
};
CompletionMelange CompleterMelange(vx::Dataset& Lignes);
// The refusal: text 109151, the mix number, then the other shares' total.
std::string MessageCompletionRefusee(int NoMelange, double AutresParts);

// --- Into the feed table. ---

// Appends feed n named Nom with the mix's dry matter, its fill values when above
// 0 and every criterion, through the feed table's rules; false (nothing added)
// when the table refuses the post. The second-currency cost is left to the
// table, which derives it from the first.
bool EnregistrerMelangeCommeAliment(vx::Dataset& Aliments, int No, const std::string& Nom,
                                    const ValeursMelange& Valeurs);

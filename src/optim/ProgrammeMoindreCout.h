#pragma once
// The least-cost programme that the ration's optimisation and the mix calculator
// both build: the table of its rows (what each row stands for, so that a read-back
// finds its meaning there rather than in its name), where the rows are written (the
// ration's model script or the model itself), and the rule of the criteria rows,
// with what the two models do differently given as parameters.
#include "calc/solver/LpModel.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace vx { class Dataset; }

// What a row stands for.
enum class RoleLigne : uint8_t {
    Objectif,  // the cost minimised
    Critere,   // a criterion of the result tables (the fill code included)
    Poids,     // the total, forage or concentrate amount: KGMS, KGMB, KGCC
    PartLigne, // a share bound of one line, whose column is the row's code
    Quantite,  // the quantity of the custom feed, or of the mix
    Proteines, // the components' tannable-protein floor
};
// The side a row bounds: a G row holds a minimum, an L row a maximum.
enum class BorneLigne : uint8_t { Aucune, Min, Max };

struct LigneProgramme {
    std::string Nom;  // the row's name in the model
    RoleLigne Role = RoleLigne::Critere;
    std::string Code; // the code of the result tables' fields, or the column of a share bound
    BorneLigne Borne = BorneLigne::Aucune;
    TLpRowKind Sorte = LpRowN;
};

class TableLignesProgramme {
public:
    // Records a row; a name already recorded keeps its first entry.
    void Ajouter(LigneProgramme Ligne);
    // The row a model's row or logical column is named after; nullptr for a row not recorded.
    const LigneProgramme* Trouver(const std::string& Nom) const;
    void Vider();
    std::size_t Taille() const { return m_lignes.size(); }

private:
    std::vector<LigneProgramme> m_lignes;
    std::unordered_map<std::string, std::size_t> m_index; // by the name as the model keeps it
};

// Where the programme is written.
class CibleProgramme {
public:
    virtual ~CibleProgramme() = default;
    virtual void Ligne(const std::string& Nom, char Type) = 0;
    virtual void Coefficient(const std::string& Ligne, const std::string& Colonne, double Valeur) = 0;
    virtual void SecondMembre(const std::string& Ligne, double Valeur) = 0;
    virtual void Borne(const std::string& Colonne, const std::string& Type, double Valeur) = 0;
};

// Straight into a model.
class CibleModeleLP final : public CibleProgramme {
public:
    explicit CibleModeleLP(TLpModel& Modele) : m_modele(Modele) {}
    void Ligne(const std::string& Nom, char Type) override;
    void Coefficient(const std::string& Ligne, const std::string& Colonne, double Valeur) override;
    void SecondMembre(const std::string& Ligne, double Valeur) override;
    void Borne(const std::string& Colonne, const std::string& Type, double Valeur) override;

private:
    TLpModel& m_modele;
};

// Writes rows and entries to a target and records every row in the table.
class ConstructeurProgramme {
public:
    ConstructeurProgramme(CibleProgramme& Cible, TableLignesProgramme& Table) : m_cible(Cible), m_table(Table) {}
    // Type: 'N', 'G', 'L' or 'E', as the solver takes it.
    void Ligne(const std::string& Nom, char Type, RoleLigne Role, const std::string& Code = {});
    void Coefficient(const std::string& Ligne, const std::string& Colonne, double Valeur)
    {
        m_cible.Coefficient(Ligne, Colonne, Valeur);
    }
    void SecondMembre(const std::string& Ligne, double Valeur) { m_cible.SecondMembre(Ligne, Valeur); }
    void Borne(const std::string& Colonne, const std::string& Type, double Valeur)
    {
        m_cible.Borne(Colonne, Type, Valeur);
    }

private:
    CibleProgramme& m_cible;
    TableLignesProgramme& m_table;
};

// How a criterion's row counts a line: its value, its value less the bound (contents
// per kg of dry matter), or its share of PDIE less the bound, weighted by the PDIE.
enum class Traitement : uint8_t { Absolu, Relatif, AcideAmine };
struct Critere {
    std::string Code;
    Traitement Sorte;
};
// The 82 criteria in row order.
const std::vector<Critere>& CriteresProgramme();

// The minimum and maximum records whose fields are Prefixe + code (the current records).
struct BornesProgramme {
    const vx::Dataset& Min;
    const vx::Dataset& Max;
    std::string Prefixe;
    bool AMin(const std::string& Code) const;
    bool AMax(const std::string& Code) const;
    double ValeurMin(const std::string& Code) const;
    double ValeurMax(const std::string& Code) const;
};

// What the two models count differently in the criteria rows.
struct RegleCriteres {
    double PoidsCaDig = 1, PoidsPDig = 1, PoidsMgDig = 1;
    // COUT1 and COUT2 are divided by them.
    double KgPrix1 = 1, KgPrix2 = 1;
    // The mix weighs an amino acid as ((value - bound) x PDIE) x basis, the ration as
    // (value - bound) x (PDIE x basis): kept apart, so each model's numbers stay its own.
    bool PdieAvantBase = false;
};

// The criteria rows: a "MIN" row for every criterion, a "MAX" row for each with a maximum.
class LignesCriteres {
public:
    LignesCriteres(ConstructeurProgramme& Programme, const BornesProgramme& Bornes, const RegleCriteres& Regle);
    void Declarer();
    // The line's coefficients: its "DRA_" values times Facteur, which brings them to the
    // constraints' basis; the codes of Exclus are left to the caller.
    void Coefficients(const vx::Dataset& Ligne, const std::string& Colonne, double Facteur,
                      const std::vector<std::string>& Exclus = {});
    void SecondsMembres();
    // Criterion k has a value on at least one line given so far (codes left out included).
    bool AvecValeur(std::size_t k) const { return m_avecValeur[k] != 0; }

private:
    ConstructeurProgramme& m_programme;
    const BornesProgramme& m_bornes;
    RegleCriteres m_regle;
    std::vector<char> m_avecMin, m_avecMax, m_avecValeur;
    std::vector<double> m_min, m_max;
};

#include "optim/ProgrammeMoindreCout.h"

#include "core/ConstantTables.h"
#include "core/FieldAccess.h"
#include "platform/dataset/Dataset.h"

#include <algorithm>

namespace {

template <std::size_t N> bool Dans(const std::array<sv, N>& liste, const std::string& code)
{
    return std::find(liste.begin(), liste.end(), sv(code)) != liste.end();
}

TLpRowKind SorteDe(char type)
{
    switch (type) {
    case 'G': return LpRowG;
    case 'L': return LpRowL;
    case 'E': return LpRowE;
    default: return LpRowN;
    }
}

} // namespace

void TableLignesProgramme::Ajouter(LigneProgramme ligne)
{
    // The model keeps a name cut to its length: the read-back meets it so.
    const std::string cle = LpCutName(ligne.Nom);
    if (m_index.count(cle))
        return;
    m_index.emplace(cle, m_lignes.size());
    m_lignes.push_back(std::move(ligne));
}

const LigneProgramme* TableLignesProgramme::Trouver(const std::string& nom) const
{
    const auto it = m_index.find(LpCutName(nom));
    return it == m_index.end() ? nullptr : &m_lignes[it->second];
}

void TableLignesProgramme::Vider()
{
    m_lignes.clear();
    m_index.clear();
}

void CibleModeleLP::Ligne(const std::string& nom, char type)
{
    LpAddRow(m_modele, nom, type);
}

void CibleModeleLP::Coefficient(const std::string& ligne, const std::string& colonne, double v)
{
    LpSetCoef(m_modele, ligne, colonne, v);
}

void CibleModeleLP::SecondMembre(const std::string& ligne, double v)
{
    LpSetRhs(m_modele, ligne, v);
}

void CibleModeleLP::Borne(const std::string& colonne, const std::string& type, double v)
{
    LpSetBound(m_modele, colonne, type, v);
}

void ConstructeurProgramme::Ligne(const std::string& nom, char type, RoleLigne role, const std::string& code)
{
    const TLpRowKind sorte = SorteDe(type);
    const BorneLigne borne = sorte == LpRowG ? BorneLigne::Min : sorte == LpRowL ? BorneLigne::Max : BorneLigne::Aucune;
    m_table.Ajouter({nom, role, code, borne, sorte});
    m_cible.Ligne(nom, type);
}

const std::vector<Critere>& CriteresProgramme()
{
    static const std::vector<Critere> v = [] {
        std::vector<Critere> c;
        for (sv s : CriteresOptimAbsolus)
            c.push_back({std::string(s), Traitement::Absolu});
        for (sv s : CriteresOptimRelatifs)
            c.push_back({std::string(s), Traitement::Relatif});
        for (sv s : CriteresOptimAcidesAmines)
            c.push_back({std::string(s), Traitement::AcideAmine});
        return c;
    }();
    return v;
}

bool BornesProgramme::AMin(const std::string& code) const
{
    return AValeur(Min, Prefixe + code);
}

bool BornesProgramme::AMax(const std::string& code) const
{
    return AValeur(Max, Prefixe + code);
}

double BornesProgramme::ValeurMin(const std::string& code) const
{
    return NombreOuZero(Min, Prefixe + code);
}

double BornesProgramme::ValeurMax(const std::string& code) const
{
    return NombreOuZero(Max, Prefixe + code);
}

LignesCriteres::LignesCriteres(ConstructeurProgramme& programme, const BornesProgramme& bornes,
                               const RegleCriteres& regle)
    : m_programme(programme), m_bornes(bornes), m_regle(regle)
{
    const std::vector<Critere>& criteres = CriteresProgramme();
    const std::size_t n = criteres.size();
    m_avecMin.resize(n);
    m_avecMax.resize(n);
    m_avecValeur.assign(n, 0);
    m_min.resize(n);
    m_max.resize(n);
    // Each bound read once.
    for (std::size_t k = 0; k < n; ++k) {
        const std::string& code = criteres[k].Code;
        m_avecMin[k] = bornes.AMin(code);
        m_avecMax[k] = bornes.AMax(code);
        m_min[k] = bornes.ValeurMin(code);
        m_max[k] = bornes.ValeurMax(code);
    }
}

void LignesCriteres::Declarer()
{
    const std::vector<Critere>& criteres = CriteresProgramme();
    for (std::size_t k = 0; k < criteres.size(); ++k) {
        m_programme.Ligne("MIN" + criteres[k].Code, 'G', RoleLigne::Critere, criteres[k].Code);
        if (m_avecMax[k])
            m_programme.Ligne("MAX" + criteres[k].Code, 'L', RoleLigne::Critere, criteres[k].Code);
    }
}

void LignesCriteres::Coefficients(const vx::Dataset& l, const std::string& j, double x,
                                  const std::vector<std::string>& exclus)
{
    const std::vector<Critere>& criteres = CriteresProgramme();
    const double pdie = NombreOuZero(l, "DRA_PDIE");
    for (std::size_t k = 0; k < criteres.size(); ++k) {
        const Critere& c = criteres[k];
        const std::string champ = "DRA_" + c.Code;
        if (!AValeur(l, champ))
            continue;
        m_avecValeur[k] = 1;
        if (std::find(exclus.begin(), exclus.end(), c.Code) != exclus.end())
            continue;
        const double valeur = NombreOuZero(l, champ);
        double v = valeur * x;
        if (c.Code == "CADIG")
            v *= m_regle.PoidsCaDig;
        else if (c.Code == "PDIG")
            v *= m_regle.PoidsPDig;
        else if (c.Code == "MGDIG")
            v *= m_regle.PoidsMgDig;
        else if (c.Code == "COUT1")
            v /= m_regle.KgPrix1;
        else if (c.Code == "COUT2")
            v /= m_regle.KgPrix2; // a currency-2 bound refers to currency 2's price basis
        double bas = v, haut = v;
        if (c.Sorte == Traitement::Relatif) {
            bas = v - m_min[k];
            haut = v - m_max[k];
        } else if (c.Sorte == Traitement::AcideAmine) {
            // A share of PDIE: weighted by the line's PDIE in the constraints' basis.
            const double w = pdie * x;
            bas = m_regle.PdieAvantBase ? (valeur - m_min[k]) * pdie * x : (valeur - m_min[k]) * w;
            haut = m_regle.PdieAvantBase ? (valeur - m_max[k]) * pdie * x : (valeur - m_max[k]) * w;
        }
        m_programme.Coefficient("MIN" + c.Code, j, bas);
        if (m_avecMax[k])
            m_programme.Coefficient("MAX" + c.Code, j, haut);
    }
}

void LignesCriteres::SecondsMembres()
{
    const std::vector<Critere>& criteres = CriteresProgramme();
    for (std::size_t k = 0; k < criteres.size(); ++k) {
        const Critere& c = criteres[k];
        const bool absolu = c.Sorte == Traitement::Absolu;
        double rhs = 0;
        if (m_avecMin[k])
            rhs = absolu ? m_min[k] : 0;
        else if (Dans(CriteresOptimSignes, c.Code))
            rhs = -9999999; // values may be negative: no floor at 0
        m_programme.SecondMembre("MIN" + c.Code, rhs);
        if (m_avecMax[k])
            m_programme.SecondMembre("MAX" + c.Code, absolu ? m_max[k] : 0);
    }
}

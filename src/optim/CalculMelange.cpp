// The mix calculator's linear programme: one column per component (its share of
// the mix, as fed or of the dry matter), one "MIN" row per criterion and a "MAX"
// row per typed maximum, the shares adding up to 1. Then the head values of the
// mix once validated into the ration.
#include "optim/CalculMelange.h"

#include "calc/solver/LpModel.h"
#include "optim/ProgrammeMoindreCout.h"
#include "optim/TableResultat.h"
#include "core/FieldAccess.h"
#include "core/ConstantTables.h"
#include "core/RatApplication.h"
#include "core/Routines.h"
#include "core/Traductor.h"
#include "feeds/FeedValues.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetScopes.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>

namespace {

// --- Table access: a field the table lacks is not written. ---

void Ecrire(vx::Dataset& t, const std::string& champ, double v)
{
    if (vx::Field* f = t.findField(champ))
        f->setAsFloat(v);
}

bool Commence(const std::string& s, const char* debut)
{
    return s.rfind(debut, 0) == 0;
}

// One calculation: the model and what the read-back needs of the build.
struct ModeleMelange {
    std::unique_ptr<TLpModel> Lp = std::make_unique<TLpModel>();
    TableLignesProgramme Table;
    std::map<std::string, vx::Bookmark> Lignes; // column name -> its component
    bool Solution = false;
    double S = 0; // the shares over the dry matter of each line, summed
    double DureeSolveur = 0;
};

std::string NomColonne(vx::Dataset& l)
{
    return "ALI_" + l.fieldByName("DRA_ORDRE").asString() + "_" + l.fieldByName("DRA_NOALI").asString() + "_" +
           l.fieldByName("DRA_TYPE1LIGNE").asString() + "_" + l.fieldByName("DRA_TYPE2LIGNE").asString();
}

// A line's values are per kg of dry matter when it carries a fill value.
bool Fourrage(vx::Dataset& l)
{
    return AValeur(l, "DRA_UEL");
}

// Factor from the line's own basis to the constraints' basis.
double FacteurBase(vx::Dataset& l, bool baseMS)
{
    const double pms = NombreOuZero(l, "DRA_PMS");
    if (baseMS)
        return Fourrage(l) ? 1.0 : DivisionSure(100, pms);
    return Fourrage(l) ? pms / 100 : 1.0;
}

// A line's price per kg of the constraints' basis: a forage's price is per kg of
// its dry matter and any other feed's per kg as fed, as the ration reads them, so
// that the objective is the true cost of a kg of the mix on that basis.
double PrixSurBase(vx::Dataset& l, const ReglagesMelange& r)
{
    const double prix = NombreOuZero(l, "DRA_COUT1");
    const double ms = NombreOuZero(l, "DRA_PMS") / 100;
    const bool parKgMS = NombreOuZero(l, "DRA_" + r.TypeUE) > 0;
    if (r.BaseMatiereSeche)
        return parKgMS ? prix : DivisionSure(prix, ms);
    return parKgMS ? prix * ms : prix;
}

// A price basis below one kilogram is read as one, as the ration optimiser reads it.
double BaseKg(double n)
{
    return n < 1 ? 1.0 : n;
}

std::string NomComposant(vx::Dataset& l)
{
    const std::string nom = l.fieldByName("DRA_NOM").asString();
    return !nom.empty() ? nom : l.fieldByName("DRA_NOALI").asString();
}

// Step 1: orders 10, 20 ...; shares and states back to 0. The walk goes by
// bookmarks since a table sorted on the order may move a renumbered line.
void PreparerComposants(vx::Dataset& l)
{
    std::vector<vx::Bookmark> ordre;
    for (l.first(); !l.eof(); l.next())
        ordre.push_back(l.bookmark());
    int n = 0;
    for (vx::Bookmark b : ordre) {
        if (!l.gotoBookmark(b))
            continue;
        n += 10;
        const bool renumeroter = l.fieldByName("DRA_ORDRE").isNull() || l.fieldByName("DRA_ORDRE").asInteger() != n;
        const bool part = AValeur(l, "DRA_PCTMEL") ? NombreOuZero(l, "DRA_PCTMEL") != 0 : true;
        const bool etat = AValeur(l, "DRA_OPTISTATE") ? NombreOuZero(l, "DRA_OPTISTATE") != 0 : true;
        if (!(renumeroter || part || etat) || !l.edit())
            continue;
        l.fieldByName("DRA_ORDRE").setAsInteger(n);
        l.fieldByName("DRA_PCTMEL").setAsFloat(0);
        l.fieldByName("DRA_OPTISTATE").setAsInteger(0);
        Poster(l);
    }
}

// Step 2: results cleared, states 0, a fresh model.
void InitialiserModeleMelange(const TablesMelange& t, ModeleMelange& m)
{
    t.Min->checkBrowseMode();
    t.Max->checkBrowseMode();
    // The first two fields (order and ration number) are the record's identity.
    if (EditerUnique(*t.Res)) {
        for (int i = 2; i < t.Res->fieldCount(); ++i)
            if (t.Res->field(i).kind() == vx::FieldKind::Data)
                t.Res->field(i).clear();
        Poster(*t.Res);
    }
    if (EditerUnique(*t.State)) {
        for (int i = 2; i < t.State->fieldCount(); ++i) {
            vx::Field& f = t.State->field(i);
            if (f.kind() == vx::FieldKind::Data && f.isNumeric())
                f.setAsInteger(0);
        }
        Poster(*t.State);
    }
    TLpModel& lp = *m.Lp;
    lp.LpTraceEnabled = false;
    LpInit(lp);
    lp.LpTraceEnabled = false;
    lp.ProblemName = "ZEPHRA";
}

// Step 3: rows, columns, coefficients, bounds and right-hand sides.
void BuildMixModel(const TablesMelange& t, const ReglagesMelange& r, ModeleMelange& m)
{
    vx::Dataset& l = *t.Lignes;
    t.Min->first();
    t.Max->first();
    CibleModeleLP cible(*m.Lp);
    ConstructeurProgramme prog(cible, m.Table);
    const BornesProgramme bornes{*t.Min, *t.Max, "DRA_"};
    RegleCriteres regle;
    regle.PoidsCaDig = r.PoidsCaDig;
    regle.PoidsPDig = r.PoidsPDig;
    regle.PoidsMgDig = r.PoidsMgDig;
    // The mix has one price basis; its currency-2 criterion is counted as the lines hold it.
    regle.KgPrix1 = BaseKg(r.NbKgPourPrix);
    regle.KgPrix2 = 1;
    regle.PdieAvantBase = true;
    LignesCriteres criteres(prog, bornes, regle);

    prog.Ligne("COUT", 'N', RoleLigne::Objectif);
    criteres.Declarer();
    prog.Ligne("_MINQTETOTALE", 'G', RoleLigne::Quantite);
    prog.Ligne("_MAXQTETOTALE", 'L', RoleLigne::Quantite);

    // On the dry-matter basis: each column's dry matter per kg as fed, and its as-fed share bounds.
    struct PartBrut {
        std::string Colonne;
        double MS = 0;
        bool AvecMin = false, AvecMax = false;
        double Min = 0, Max = 0;
    };
    std::vector<PartBrut> parts;
    for (l.first(); !l.eof(); l.next()) {
        if (!AValeur(l, "DRA_NOALI"))
            continue; // a line without a feed takes no part
        const std::string j = NomColonne(l);
        m.Lignes[j] = l.bookmark();
        if (r.BaseMatiereSeche)
            parts.push_back({j, NombreOuZero(l, "DRA_PMS") / 100, AValeur(l, "DRA_OPTIQTEMIN"), AValeur(l, "DRA_OPTIQTEMAX"),
                             NombreOuZero(l, "DRA_OPTIQTEMIN") / 100, NombreOuZero(l, "DRA_OPTIQTEMAX") / 100});
        const double f = FacteurBase(l, r.BaseMatiereSeche);
        prog.Coefficient("COUT", j, r.OptimiserCout ? PrixSurBase(l, r) : 1.0);
        criteres.Coefficients(l, j, f);
        prog.Coefficient("_MINQTETOTALE", j, 1);
        prog.Coefficient("_MAXQTETOTALE", j, 1);
        // The share bounds are as-fed percentages: on the as-fed basis they bound the
        // column itself; on the dry-matter basis the rows below hold them.
        if (!r.BaseMatiereSeche) {
            if (AValeur(l, "DRA_OPTIQTEMIN"))
                prog.Borne(j, "LO", NombreOuZero(l, "DRA_OPTIQTEMIN") / 100);
            if (AValeur(l, "DRA_OPTIQTEMAX"))
                prog.Borne(j, "UP", NombreOuZero(l, "DRA_OPTIQTEMAX") / 100);
        }
    }

    criteres.SecondsMembres();
    prog.SecondMembre("_MINQTETOTALE", 1);
    prog.SecondMembre("_MAXQTETOTALE", 1);

    // As-fed share p of line j over dry-matter shares x: x_j / ms_j >= p * sum(x_k / ms_k)
    // (<= for a maximum), written (1 - p) x_j / ms_j - p * sum over the others >= 0.
    const auto ligneBrut = [&](const PartBrut& b, const std::string& ligne, char type, double p) {
        prog.Ligne(ligne, type, RoleLigne::PartLigne, b.Colonne);
        for (const PartBrut& k : parts)
            prog.Coefficient(ligne, k.Colonne, DivisionSure(k.Colonne == b.Colonne ? 1 - p : -p, k.MS));
        prog.SecondMembre(ligne, 0);
    };
    for (const PartBrut& b : parts) {
        if (b.AvecMin)
            ligneBrut(b, "_MIN" + b.Colonne, 'G', b.Min);
        if (b.AvecMax)
            ligneBrut(b, "_MAX" + b.Colonne, 'L', b.Max);
    }
}

// Step 4.
void ResoudreMelange(ModeleMelange& m)
{
    TLpModel& lp = *m.Lp;
    const auto debut = std::chrono::steady_clock::now();
    const TLpStatus statut = LpPrepareAndSolve(lp, "COUT");
    m.DureeSolveur = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    m.Solution = LpSolutionFound(statut);
}

// Step 5: shares and line states, then the criteria's values and states.
void LireSolutionMelange(const TablesMelange& t, const ReglagesMelange& r, ModeleMelange& m)
{
    TLpModel& lp = *m.Lp;
    vx::Dataset& l = *t.Lignes;
    vx::Dataset& res = *t.Res;
    vx::Dataset& etat = *t.State;
    const bool ouvert = lp.SetupDone && lp.ColumnCount >= lp.RowCount;
    if (!EditerUnique(res) || !EditerUnique(etat))
        return;
    const int32_t base = ouvert ? lp.RowCount : 0;
    const int32_t colonnes = ouvert ? lp.ColumnCount : 0;

    // Shares.
    if (m.Solution) {
        for (int32_t p = 1; p <= colonnes; ++p) {
            const TLpColumn& c = lp.col(p);
            if (!LpIsStructural(c.Kind) || !Commence(c.Name, "ALI_") || c.Activity == 0)
                continue;
            const auto it = m.Lignes.find(c.Name);
            if (it == m.Lignes.end() || !l.gotoBookmark(it->second) || !l.edit())
                continue;
            l.fieldByName("DRA_PCTMEL").setAsFloat(c.Activity * 100);
            m.S += DivisionSure(NombreOuZero(l, "DRA_PCTMEL"), NombreOuZero(l, "DRA_PMS") / 100);
            if (!r.BaseMatiereSeche && p > base && c.Lower != c.Upper)
                l.fieldByName("DRA_OPTISTATE").setAsInteger(c.Status == LpAtUpper ? 1 : 2);
            Poster(l);
        }
    }

    const auto borne = [](vx::Dataset& t, const std::string& code) {
        t.first();
        return NombreOuZero(t, "DRA_" + code);
    };
    // Rows whose logical column is basic: the value reached, or the violation.
    int32_t objectif = 0;
    for (int32_t p = 1; p <= base; ++p) {
        const TLpColumn& c = lp.col(p);
        if (!LpIsLogical(c.Kind))
            continue;
        const int32_t i = LpFindRow(lp, c.Name);
        const LigneProgramme* ligne = m.Table.Trouver(c.Name);
        if (i == 0 || !ligne)
            continue;
        if (ligne->Role == RoleLigne::Objectif) {
            objectif = p;
            continue;
        }
        if (ligne->Role != RoleLigne::Critere || ligne->Borne == BorneLigne::Aucune)
            continue;
        const std::string& code = ligne->Code;
        const bool minimum = ligne->Borne == BorneLigne::Min;
        if (m.Solution) {
            if (minimum)
                Ecrire(res, "DRA_" + code, c.Activity + LpGetCoef(lp, i, 0));
        } else {
            const double g = LpGetRange(lp, i);
            if (c.Status != LpBasic || (g != 0 && g + 1e-11 < c.Activity))
                Ecrire(etat, "DRA_" + code, minimum ? 4 : 3);
        }
    }
    if (m.Solution) {
        double valeur = 0;
        if (objectif != 0) {
            valeur = -lp.col(objectif).Activity;
        } else if (const int32_t o = LpFindRow(lp, "COUT")) {
            // The objective's logical column left the basis: its value from the shares.
            for (int32_t p = 1; p <= colonnes; ++p)
                if (LpIsStructural(lp.col(p).Kind))
                    valeur += LpGetCoef(lp, o, p) * lp.col(p).Activity;
        }
        Ecrire(res, "DRA_COUT1", valeur);
    }

    // Rows whose logical column left the basis: their bound holds.
    for (int32_t p = base + 1; p <= colonnes; ++p) {
        const TLpColumn& c = lp.col(p);
        const LigneProgramme* ligne = LpIsLogical(c.Kind) ? m.Table.Trouver(c.Name) : nullptr;
        if (!ligne)
            continue;
        if (ligne->Role == RoleLigne::PartLigne) {
            // A share bound on the dry-matter basis marks its line as a column bound does.
            const auto it = m.Lignes.find(ligne->Code);
            if (m.Solution && it != m.Lignes.end() && l.gotoBookmark(it->second) && l.edit()) {
                l.fieldByName("DRA_OPTISTATE").setAsInteger(ligne->Borne == BorneLigne::Max ? 1 : 2);
                Poster(l);
            }
            continue;
        }
        if (ligne->Role != RoleLigne::Critere || LpFindRow(lp, c.Name) == 0)
            continue;
        const std::string& code = ligne->Code;
        if (ligne->Borne == BorneLigne::Max) {
            Ecrire(etat, "DRA_" + code, 1);
            Ecrire(res, "DRA_" + code, borne(*t.Max, code));
        } else if (ligne->Borne == BorneLigne::Min) {
            Ecrire(etat, "DRA_" + code, 2);
            Ecrire(res, "DRA_" + code, borne(*t.Min, code));
        }
    }

    // The relative rows hold value minus minimum, the amino acids' that times PDIE.
    if (m.Solution) {
        const auto libre = [&](sv code) { return NombreOuZero(etat, "DRA_" + std::string(code)) == 0; };
        for (sv s : CriteresOptimRelatifs) {
            const std::string code(s);
            if (libre(s))
                Ecrire(res, "DRA_" + code, NombreOuZero(res, "DRA_" + code) + borne(*t.Min, code));
        }
        const double pdie = NombreOuZero(res, "DRA_PDIE");
        for (sv s : CriteresOptimAcidesAmines) {
            const std::string code(s);
            if (libre(s))
                Ecrire(res, "DRA_" + code, borne(*t.Min, code) + DivisionSure(NombreOuZero(res, "DRA_" + code), pdie));
        }
    }
    Poster(res);
    Poster(etat);
}

// Step 6, on a solution in the dry-matter basis: the shares as percentages of the mix as fed.
void PartsEnBrut(vx::Dataset& l, double S)
{
    for (l.first(); !l.eof(); l.next()) {
        const double part = NombreOuZero(l, "DRA_PCTMEL");
        if (part == 0 || !l.edit())
            continue;
        l.fieldByName("DRA_PCTMEL").setAsFloat(DivisionSure(DivisionSure(part, NombreOuZero(l, "DRA_PMS") / 100), S) * 100);
        Poster(l);
    }
}

// Brings every table's grids back when the calculation ends, however it ends.
class GrillesSuspendues {
public:
    explicit GrillesSuspendues(const TablesMelange& t)
    {
        for (vx::Dataset* d : {t.Lignes, t.Res, t.State, t.Min, t.Max})
            m_gardes.push_back(std::make_unique<vx::ControlsDisabled>(*d, true));
    }

private:
    std::vector<std::unique_ptr<vx::ControlsDisabled>> m_gardes;
};

std::string TexteAvecNom(int id, const std::string& nom)
{
    std::string t = Texte(id);
    const auto p = t.find("%s");
    if (p != std::string::npos)
        t.replace(p, 2, nom);
    else
        t += " " + nom;
    return t;
}

} // namespace

std::string ComposantSansMatiereSeche(vx::Dataset& Lignes, bool AvecPart)
{
    if (!Lignes.active())
        return {};
    vx::ControlsDisabled garde(Lignes, true);
    for (Lignes.first(); !Lignes.eof(); Lignes.next())
        if (AValeur(Lignes, "DRA_NOALI") && NombreOuZero(Lignes, "DRA_PMS") == 0 &&
            (!AvecPart || NombreOuZero(Lignes, "DRA_PCTMEL") != 0))
            return NomComposant(Lignes);
    return {};
}

std::optional<ValeurRefusee> ValeurRefuseeMelange(const TablesMelange& Tables)
{
    std::vector<std::string> champs{"DRA_PMS", "DRA_OPTIQTEMIN", "DRA_OPTIQTEMAX", "DRA_PDIE"};
    std::vector<std::string> bornes;
    for (const Critere& c : CriteresProgramme()) {
        champs.push_back("DRA_" + c.Code);
        bornes.push_back("DRA_" + c.Code);
    }
    static const std::vector<std::string> prix{"DRA_COUT1"};
    vx::Dataset& l = *Tables.Lignes;
    vx::ControlsDisabled garde(l, true);
    for (l.first(); !l.eof(); l.next()) {
        if (!AValeur(l, "DRA_NOALI"))
            continue; // a line without a feed takes no part
        if (auto r = ValeurRefuseeLigne(l, champs, prix))
            return r;
    }
    for (vx::Dataset* t : {Tables.Min, Tables.Max}) {
        t->first();
        if (auto r = ValeurRefuseeContrainte(*t, t == Tables.Min ? "Min" : "Max", bornes))
            return r;
    }
    return std::nullopt;
}

std::string MessageComposantSansMatiereSeche(const std::string& Nom)
{
    return TexteAvecNom(TexteComposantSansMatiereSeche, Nom);
}

std::vector<std::string> AlimentsSansPrix(vx::Dataset& Lignes, bool AvecPart)
{
    std::vector<std::string> noms;
    if (!Lignes.active())
        return noms;
    vx::ControlsDisabled garde(Lignes, true);
    for (Lignes.first(); !Lignes.eof(); Lignes.next())
        if (AValeur(Lignes, "DRA_NOALI") && NombreOuZero(Lignes, "DRA_COUT1") == 0 &&
            (!AvecPart || NombreOuZero(Lignes, "DRA_PCTMEL") != 0))
            noms.push_back(NomComposant(Lignes));
    return noms;
}

std::string MessageAlimentsSansPrix(const std::vector<std::string>& Noms)
{
    if (Noms.empty())
        return {};
    std::string liste;
    for (const std::string& n : Noms)
        liste += "\n- " + n;
    return Texte(TexteAlimentsSansPrix) + liste;
}

ResultatMelange CalculerMelange(const TablesMelange& Tables, const ReglagesMelange& Reglages)
{
    ResultatMelange r;
    for (vx::Dataset* d : {Tables.Lignes, Tables.Res, Tables.State, Tables.Min, Tables.Max})
        if (!d || !d->active())
            return r;
    vx::Dataset& lignes = *Tables.Lignes;
    if (!lignes.checkBrowseMode())
        return r;
    // Such a line would be divided by its dry matter: nothing is calculated.
    const std::string sansMS = ComposantSansMatiereSeche(lignes);
    if (!sansMS.empty()) {
        r.Refuse = true;
        r.Message = MessageComposantSansMatiereSeche(sansMS);
        return r;
    }
    if (const auto refus = ValeurRefuseeMelange(Tables)) {
        r.Refuse = true;
        r.Message = MessageValeurRefusee(*refus);
        return r;
    }

    GrillesSuspendues suspendues(Tables);
    PreparerComposants(lignes);
    ModeleMelange m;
    InitialiserModeleMelange(Tables, m);
    try {
        BuildMixModel(Tables, Reglages, m);
        ResoudreMelange(m);
        LireSolutionMelange(Tables, Reglages, m);
    } catch (...) {
        LpFree(*m.Lp);
        throw;
    }
    LpFree(*m.Lp);
    if (m.Solution && Reglages.BaseMatiereSeche)
        PartsEnBrut(lignes, m.S);
    if (m.Solution && Reglages.OptimiserCout) {
        // The objective is a price on the constraints' basis; the mix shows the
        // price its head line will carry, on the basis the ration reads it.
        Tables.Res->first();
        r.CoutBase = NombreOuZero(*Tables.Res, "DRA_COUT1");
        const PrixMelange prix = PrixDuMelange(LignesComposants(lignes), Reglages.TypeUE, Reglages.TypeUF);
        if (EditerUnique(*Tables.Res)) {
            Ecrire(*Tables.Res, "DRA_COUT1", prix.Prix);
            Poster(*Tables.Res);
        }
    }
    r.Solution = m.Solution;
    r.DureeSolveur = m.DureeSolveur;
    if (!m.Solution)
        r.Message = Texte(TexteMelangeSansSolution);
    else
        r.Avertissement = MessageAlimentsSansPrix(AlimentsSansPrix(lignes, true));
    return r;
}

std::vector<LigneMelange> LignesComposants(vx::Dataset& Lignes)
{
    std::vector<LigneMelange> v;
    if (!Lignes.active())
        return v;
    vx::ControlsDisabled garde(Lignes, true);
    for (Lignes.first(); !Lignes.eof(); Lignes.next()) {
        LigneMelange l;
        for (int i = 0; i < Lignes.fieldCount(); ++i) {
            const vx::Field& f = Lignes.field(i);
            if (f.isNumeric() && !f.isNull())
                l.emplace(f.name(), f.asFloat());
        }
        v.push_back(std::move(l));
    }
    return v;
}

PrixMelange PrixDuMelange(const std::vector<LigneMelange>& Composants, const std::string& TypeUE,
                          const std::string& TypeUF)
{
    // The fill the concentrates bring changes the head's fill values, never
    // whether it has one: no substitution rate is needed here.
    struct SansSubstitution : ISubstitutionMelange {
        double TauxLaitDef(double, double) override { return 0; }
        double TauxCalcule(double, double) override { return 0; }
    } aucune;
    const CumulMelange cumul = CumulerMelange(Composants, TypeUE, TypeUF, ListeMelange::Tete);
    const ValeursMelange v = ValeursDuMelange(cumul, TypeUE, 0, aucune);
    const ItemMelange* cout = v.Critere("COUT1");
    return {cout ? cout->Valeur : 0, v.Fourrage};
}

bool EcrireValeursTeteMelange(vx::Dataset& Tete, const std::vector<LigneMelange>& Composants,
                              const ContexteTeteMelange& Contexte, ISubstitutionMelange& Substitution,
                              std::string* Erreur)
{
    if (Erreur)
        Erreur->clear();
    for (std::size_t k = 0; k < Composants.size(); ++k) {
        const LigneMelange& c = Composants[k];
        const auto part = c.find("DRA_PCTMEL");
        const auto pms = c.find("DRA_PMS");
        if (part == c.end() || part->second == 0 || (pms != c.end() && pms->second != 0))
            continue;
        if (Erreur) {
            std::string nom = k < Contexte.NomsComposants.size() ? Contexte.NomsComposants[k] : std::string();
            if (nom.empty()) {
                const auto no = c.find("DRA_NOALI");
                nom = no != c.end() ? std::to_string(int(no->second)) : std::string();
            }
            *Erreur = MessageComposantSansMatiereSeche(nom);
        }
        return false;
    }
    const CumulMelange cumul = CumulerMelange(Composants, Contexte.TypeUE, Contexte.TypeUF, ListeMelange::Tete);
    if (!cumul.TotalAccepte() || !Tete.active() || Tete.isEmpty() || !Tete.checkBrowseMode())
        return false;
    const ValeursMelange v = ValeursDuMelange(cumul, Contexte.TypeUE, Contexte.TypeCalcul, Substitution);
    if (!Tete.edit())
        return false;
    if (v.UEL > 0)
        Ecrire(Tete, "DRA_UEL", v.UEL);
    if (v.UEB > 0)
        Ecrire(Tete, "DRA_UEB", v.UEB);
    for (const ItemMelange& i : v.Criteres) {
        if (!CritereInconnu(i))
            Ecrire(Tete, "DRA_" + i.Code, i.Valeur);
        else if (vx::Field* f = Tete.findField("DRA_" + i.Code))
            f->clear();
    }
    Ecrire(Tete, "DRA_PMS", v.PMS);
    TRatMonnaie m1, m2;
    m1.NbKgPourPrix = int(Contexte.NbKgPourPrix1);
    m2.NbKgPourPrix = int(Contexte.NbKgPourPrix2);
    Ecrire(Tete, "DRA_COUT2",
           CoutMonnaie1VersMonnaie2(NombreOuZero(Tete, "DRA_COUT1"), m1, m2, Contexte.CoeffM1VersM2));
    if (!Tete.post()) {
        Tete.cancel();
        return false;
    }
    return true;
}

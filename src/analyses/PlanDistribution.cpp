/*
 * Lays out a feed distribution plan across milk levels: one grid column per level, from an
 * optional lower collective ration through the collective ration to a lactation ration, with
 * evenly spaced levels in between. ChargerCandidats lists the collective and lactation rations
 * with their milk levels. Once the caller has set Collective, Lactation and CollectiveBasse,
 * RemplirListePas and RemplirListePasBas offer step counts, and CalculerPlanDistribution reads the
 * chosen steps. The plan has one taPlanDistri row per feed, interpolates each feed's quantity
 * linearly on milk for the in-between columns, and writes totals, costs and, in the alternative
 * edition, margins as text rows of taCumuls, filtered by tab.
 */
#include "analyses/PlanDistribution.h"

#include "analyses/ParcoursRations.h"
#include "analyses/UnSeulMessage.h"
#include "calc/CalculRationEconomie.h"
#include "core/Edition.h"
#include "core/RatApplication.h"
#include "core/ReglagesIni.h"
#include "core/Routines.h"
#include "core/Traductor.h"
#include "platform/dataset/DatasetScopes.h"
#include "platform/text/NumberFormat.h"
#include "ration/DmRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace {

// Field names of the fifteen value columns; grid column k maps to entry k - 2, so column 2 is
// PLAN_PL1 and column 16 is PLAN_PL15.
const char* const NomsPL[15] = {"PLAN_PL1", "PLAN_PL2", "PLAN_PL3", "PLAN_PL4", "PLAN_PL5",
                                "PLAN_PL6", "PLAN_PL7", "PLAN_PL8", "PLAN_PL9", "PLAN_PL10",
                                "PLAN_PL11", "PLAN_PL12", "PLAN_PL13", "PLAN_PL14", "PLAN_PL15"};

// The field of grid column k (2 to 16).
const char* champ(int k) { return NomsPL[k - 2]; }

// Defines and opens both in-memory tables: taPlanDistri holds numeric quantities per feed with its
// price, dry-matter share, order and sort key; taCumuls holds the same fifteen columns as
// formatted text, plus PLAN_TYPE, the tab a synthesis row belongs to.
void creerTables(vx::Dataset& plan, vx::Dataset& cumuls)
{
    std::vector<vx::FieldDef> p{{"PLAN_NOALI", vx::FieldType::Integer}, {"PLAN_NOM", vx::FieldType::String, 30}};
    for (const char* n : NomsPL)
        p.push_back({n, vx::FieldType::Float, 0, "", vx::FieldKind::Data, 0, "0.00"});
    for (const char* n : {"PLAN_TYPEALI"})
        p.push_back({n, vx::FieldType::Integer});
    p.push_back({"PLAN_COUT", vx::FieldType::Float});
    p.push_back({"PLAN_REFLACT", vx::FieldType::Float});
    for (const char* n : {"PLAN_PMS", "PLAN_ORDRE", "PLAN_NORAT", "PLAN_TRI"})
        p.push_back({n, vx::FieldType::Integer});
    plan.setFieldDefs(p);
    plan.setName("taPlanDistri");
    plan.open();

    std::vector<vx::FieldDef> c{{"PLAN_NOALI", vx::FieldType::Integer}, {"PLAN_NOM", vx::FieldType::String, 30}};
    for (const char* n : NomsPL)
        c.push_back({n, vx::FieldType::String, 20});
    c.push_back({"PLAN_TYPEALI", vx::FieldType::Integer});
    c.push_back({"PLAN_TYPE", vx::FieldType::Integer});
    cumuls.setFieldDefs(c);
    cumuls.setName("taCumuls");
    cumuls.open();
}

// Accepts either decimal separator; text that does not parse counts as 0, so an empty milk level
// or fat rate reads as 0.
double nombre(const std::string& texte)
{
    double v = 0;
    return vx::tryStrToFloatAnySeparator(texte, v) ? v : 0;
}

// "n x s L": n before the first blank, s the three characters after " x ".
void lirePas(const std::string& item, int& n, double& pas)
{
    // Only the first character is read as the count, so a count is a single digit and a non-digit
    // gives 0; "4 x 1.5 L" gives n = 4 and pas = 1.5.
    n = item.empty() ? 0 : item[0] - '0';
    if (n < 0 || n > 9)
        n = 0;
    const auto x = item.find(" x ");
    // A missing " x " or a step not above zero makes the whole entry count as no step.
    pas = x == std::string::npos ? 0 : nombre(item.substr(x + 3, 3));
    if (pas <= 0)
        n = 0;
}

// The second currency when the application displays it, the first otherwise, and a default first
// currency when there is no application object.
const TRatMonnaie& monnaie()
{
    static const TRatMonnaie defaut = TRatApplication::Monnaie1ParDefaut();
    if (!RatApp)
        return defaut;
    return RatApp->AfficherM2 ? RatApp->Monnaie2 : RatApp->Monnaie1;
}

std::string texteMilk(double m) { return vx::formatFloat("0.0", m) + " L"; }

} // namespace

TPlanDistribution::TPlanDistribution(TDmRation& Dm) : m_dm(Dm)
{
    creerTables(taPlanDistri, taCumuls);
    // Each time the filter runs, a synthesis row passes only when its PLAN_TYPE equals the tab
    // last set by FiltrerCumuls.
    taCumuls.onFilterRecord = [this](vx::Dataset& t, bool& a) {
        a = t.fieldByName("PLAN_TYPE").asInteger() == m_onglet;
    };
}

TPlanDistribution::~TPlanDistribution() = default;

// Rebuilds both candidate lists and returns true only when each holds at least one ration; Message
// then names each missing kind, one line per empty list.
bool TPlanDistribution::ChargerCandidats()
{
    Collectives.clear();
    Lactations.clear();
    if (RatApp) {
        const TReglagesIni reglages = RatApp->Reglages();
        LaitObjectif = reglages.Interrupteur(ClePlanLaitObjectif);
        TypeAffichage = reglages.Interrupteur(ClePlanFourragesEnMB) ? 1 : 0;
    }
    auto& rat = *m_dm.RatFichierRation;
    auto& res = *m_dm.RatFichierResultatRation;
    if (rat.active() && res.active()) {
        TParcoursRations parcours(m_dm, {&res});
        // One pass over the result rows instead of a search per ration.
        std::unordered_map<int, double> permis;
        // Rows labelled "7" carry a ration's permitted milk; emplace keeps the first value when a
        // ration has several.
        for (res.first(); !res.eof(); res.next()) {
            if (res.fieldByName("RES_LIBELLE").asString() != "7")
                continue;
            const vx::Field& v = res.fieldByName("RES_VALEUR");
            // An empty permitted milk is no permitted milk.
            if (v.isNull())
                continue;
            permis.emplace(res.fieldByName("RES_NORAT").asInteger(), v.asFloat());
        }
        for (rat.first(); !rat.eof(); rat.next()) {
            const int type = rat.fieldByName("RAT_TYPERAT").asInteger();
            if (type != 10010 && type != 10020)
                continue;
            const int no = rat.fieldByName("RAT_NORAT").asInteger();
            const auto p = permis.find(no);
            // A ration with no permitted milk, or a permitted milk of 0, is left out even when it
            // has an objective.
            if (p == permis.end() || p->second == 0)
                continue;
            const double objectif = rat.fieldByName("RAT_PRODLAIT").asFloat();
            // With LaitObjectif set, a positive objective replaces the permitted milk: objective
            // 30 and permitted 27.4 give "30.0", while objective 0 keeps "27.4" and the text reads
            // "name (27.4 L)".
            const double m = LaitObjectif && objectif > 0 ? objectif : p->second;
            TCandidatPlan c;
            c.NoRation = no;
            c.Lait = vx::formatFloat("0.0", m);
            c.Texte = rat.fieldByName("RAT_LIBELLE").asString() + " (" + c.Lait + " L)";
            c.TB = rat.fieldByName("RAT_TB").asString();
            c.TP = rat.fieldByName("RAT_TP").asString();
            (type == 10010 ? Collectives : Lactations).push_back(std::move(c));
        }
    }
    // Collective and Lactation are 0-based indices and now point at each list's first entry;
    // CollectiveBasse is 1-based, so 0 means no lower ration.
    Collective = Lactation = CollectiveBasse = 0;
    // What is missing, by its production: a collective ration of another
    // production is no collective ration here.
    Message.clear();
    // Text 109864 gets its %s replaced by the text numbered 200000 plus the missing ration code.
    for (const auto& [liste, code] : {std::pair{&Collectives, 10010}, {&Lactations, 10020}}) {
        if (!liste->empty())
            continue;
        std::string ligne = Texte(109864);
        if (const auto p = ligne.find("%s"); p != std::string::npos)
            ligne.replace(p, 2, Texte(200000 + code));
        Message += (Message.empty() ? "" : "\n") + ligne;
    }
    return !Collectives.empty() && !Lactations.empty();
}

// Null for 0 or an index past the list, and the plan then has no low column.
const TCandidatPlan* TPlanDistribution::Basse() const
{
    if (CollectiveBasse < 1 || CollectiveBasse > int(Collectives.size()))
        return nullptr;
    return &Collectives[std::size_t(CollectiveBasse - 1)];
}

// Entry 0 of Pas is the empty choice. For steps of 0.5 to 5.0 L, n counts the levels mc + x, mc +
// 2x, … strictly below the lactation milk, and only counts 1 to 8 are offered: 20 and 25 L give "4
// x 1.0 L" and "2 x 2.0 L", but 0.5 L (nine levels) and 5.0 L (none) are left out.
void TPlanDistribution::RemplirListePas()
{
    Pas.assign(1, std::string());
    ChoixPas = 0;
    if (Collective >= int(Collectives.size()) || Lactation >= int(Lactations.size()))
        return;
    const double mc = nombre(Collectives[std::size_t(Collective)].Lait);
    const double ml = nombre(Lactations[std::size_t(Lactation)].Lait);
    for (int i = 1; i <= 10; ++i) {
        const double x = i * 0.5;
        int n = 0;
        // The n <= 8 test stops the count at 9, which the check below rejects.
        for (double somme = mc + x; somme < ml && n <= 8; somme += x)
            ++n;
        if (n >= 1 && n <= 8)
            Pas.push_back(std::to_string(n) + " x " + vx::formatFloat("0.0", x) + " L");
    }
    // Preselects the first real step when there is one.
    ChoixPas = Pas.size() < 2 ? 0 : 1;
}

// Mirrors RemplirListePas downward from the collective milk, counting levels strictly above the
// lower ration's milk, at most three: 20 and 15 L give "2 x 2.0 L" but not 1.0 L, whose four
// levels exceed the cap.
void TPlanDistribution::RemplirListePasBas()
{
    PasBas.assign(1, std::string());
    ChoixPasBas = 0;
    const TCandidatPlan* basse = Basse();
    if (!basse || Collective >= int(Collectives.size()))
        return;
    const double mc = nombre(Collectives[std::size_t(Collective)].Lait);
    const double mb = nombre(basse->Lait);
    for (int i = 1; i <= 10; ++i) {
        const double x = i * 0.5;
        int n = 0;
        for (double reste = mc - x; reste > mb && n <= 3; reste -= x)
            ++n;
        if (n >= 1 && n <= 3)
            PasBas.push_back(std::to_string(n) + " x " + vx::formatFloat("0.0", x) + " L");
    }
    ChoixPasBas = PasBas.size() < 2 ? 0 : 1;
}

// Writes one ration's lines into grid column Colonne. The test given to TrouverLigneIdentique
// accepts an existing row only while that column is still empty or zero; otherwise a new row is
// appended with the feed's identity, price and sort key.
void TPlanDistribution::AjouterRationAuPlan(int NoRation, int Colonne)
{
    auto& lignes = *m_dm.RatFichierDetailRation;
    const char* cible = champ(Colonne);
    const bool m2 = RatApp && RatApp->AfficherM2;
    // NbKgPourPrix kilograms per price, 1000 without an application object, so PLAN_COUT holds the
    // price of one kilogram.
    const int kgPrix = RatApp ? (m2 ? RatApp->Monnaie2 : RatApp->Monnaie1).NbKgPourPrix : 1000;
    ParcourirLignesPrises(lignes, NoRation, [&] {
        auto& plan = taPlanDistri;
        const bool trouve = TrouverLigneIdentique(m_dm, plan, lignes, "PLAN_NOALI", "PLAN_NORAT", "PLAN_ORDRE", [&] {
            const vx::Field& f = plan.fieldByName(cible);
            return f.isNull() || f.asFloat() == 0;
        });
        const int classe = ClasseAliment(lignes);
        if (trouve) {
            plan.edit();
        } else {
            plan.append();
            plan.fieldByName("PLAN_NOALI").setAsInteger(lignes.fieldByName("DRA_NOALI").asInteger());
            plan.fieldByName("PLAN_NOM").setAsString(lignes.fieldByName("DRA_NOM").asString());
            // A new row starts at 0 in each ration column in use, so a feed absent from another
            // ration reads 0 there when interpolating; ColLow is -1 without a lower ration and is
            // skipped.
            for (int k : {ColLact, ColColl, ColLow})
                if (k >= 2)
                    plan.fieldByName(champ(k)).setAsFloat(0);
            plan.fieldByName("PLAN_TYPEALI").setAsInteger(classe);
            const double prix = lignes.fieldByName(m2 ? "DRA_COUT2" : "DRA_COUT1").asFloat();
            plan.fieldByName("PLAN_COUT").setAsFloat(DivisionSure(prix, kgPrix));
            plan.fieldByName("PLAN_PMS").setAsFloat(lignes.fieldByName("DRA_PMS").asFloat());
            plan.fieldByName("PLAN_ORDRE").setAsInteger(lignes.fieldByName("DRA_ORDRE").asInteger());
            plan.fieldByName("PLAN_NORAT").setAsInteger(lignes.fieldByName("DRA_NORAT").asInteger());
            plan.fieldByName("PLAN_TRI").setAsInteger(m_cles.Suivante(classe));
        }
        // Class 0 feeds are the forages: in display mode 0 they are entered as kg of dry matter,
        // every other feed and mode as kg as fed.
        const bool ms = classe == 0 && TypeAffichage == 0;
        plan.fieldByName(cible).setAsFloat(lignes.fieldByName(ms ? "DRA_KGMS" : "DRA_KGMB").asFloat());
        plan.post();
    });
}

// A value of -1 leaves its cell empty, and only columns 2 to ColLact are written; Type is the tab
// the row shows in.
void TPlanDistribution::AjouterLigneCumul(const std::string& Libelle, const std::array<double, 21>& Valeurs,
                                          const std::string& Format, int NoAli, int TypeAli, int Type)
{
    taCumuls.append();
    taCumuls.fieldByName("PLAN_NOM").setAsString(Libelle);
    for (int k = 2; k <= ColLact; ++k)
        if (Valeurs[std::size_t(k)] != -1)
            taCumuls.fieldByName(champ(k)).setAsString(vx::formatFloat(Format, Valeurs[std::size_t(k)]));
    taCumuls.fieldByName("PLAN_NOALI").setAsInteger(NoAli);
    taCumuls.fieldByName("PLAN_TYPEALI").setAsInteger(TypeAli);
    taCumuls.fieldByName("PLAN_TYPE").setAsInteger(Type);
    taCumuls.post();
}

void TPlanDistribution::FiltrerCumuls(int Onglet)
{
    m_onglet = Onglet;
    // Switching the filter off and on makes it run again with the new tab.
    taCumuls.setFiltered(false);
    taCumuls.setFiltered(true);
}

// Rebuilds the whole plan from the current choices and returns Valide; Message holds the reason
// when the milk levels are rejected.
bool TPlanDistribution::CalculerPlanDistribution()
{
    Valide = false;
    Message.clear();
    if (Collective >= int(Collectives.size()) || Lactation >= int(Lactations.size()))
        return false;
    const TCandidatPlan& coll = Collectives[std::size_t(Collective)];
    const TCandidatPlan& lact = Lactations[std::size_t(Lactation)];
    const TCandidatPlan* basse = Basse();

    // 1. Levels and steps.
    int nH = 0, nL = 0;
    double sH = 0, sL = 0;
    // Index 0 in either step list means no steps: nH or nL stays 0 and that side has no in-between
    // columns.
    if (ChoixPas >= 1 && ChoixPas < int(Pas.size()))
        lirePas(Pas[std::size_t(ChoixPas)], nH, sH);
    if (basse && ChoixPasBas >= 1 && ChoixPasBas < int(PasBas.size()))
        lirePas(PasBas[std::size_t(ChoixPasBas)], nL, sL);
    // These caps keep the last column within range: with a lower ration, nL = 3 and nH = 8 put the
    // lactation ration in column 15.
    nH = std::min(nH, 8);
    nL = std::min(nL, 3);

    // 2. Columns and accumulators.
    ColLow = basse ? 2 : -1;
    // Milk rises left to right: low ration at 2, its nL steps at 3 to nL + 2, the collective at nL
    // + 3, its nH steps, then the lactation ration. A lower ration with nL = 2 and nH = 4 gives
    // columns 2, 5 and 10; without one the collective sits at 2.
    ColColl = basse ? nL + 3 : 2;
    ColLact = ColColl + nH + 1;
    Milk.fill(0);
    TB.fill(0);
    TP.fill(0);
    // C, FMS and MS total concentrates, forage dry matter and all dry matter per column; CF, CC
    // and CT are forage, concentrate and total cost; -1 marks a cell left empty.
    std::array<double, 21> C, FMS, MS, CF{}, CC{}, CT{};
    C.fill(-1);
    FMS.fill(-1);
    MS.fill(-1);
    for (int k = 2; k <= ColLact; ++k)
        C[std::size_t(k)] = FMS[std::size_t(k)] = MS[std::size_t(k)] = 0;

    // 3. Titles.
    for (int k = 2; k <= 16; ++k) {
        TTitrePlan& t = Titres[std::size_t(k)];
        t = TTitrePlan{};
        t.Visible = k <= ColLact;
        t.Indice = Texte(100111);
        // Colour 1 marks the collective, 2 the lactation and 3 the lower ration; only these are
        // bold.
        if (k == ColColl)
            t.Couleur = 1;
        else if (k == ColLact)
            t.Couleur = 2;
        else if (k == ColLow)
            t.Couleur = 3;
        t.Gras = t.Couleur != 0;
    }

    // 4. The rations' lines.
    m_cles.Reinitialiser();
    taPlanDistri.removeSort();
    taPlanDistri.emptyTable();
    taCumuls.emptyTable();
    vx::ControlsDisabled plan(taPlanDistri);
    vx::ControlsDisabled cumuls(taCumuls);
    {
        TParcoursRations parcours(m_dm, {m_dm.RatFichierDetailRation.get()});
        // The lower ration goes in first, then the collective, then the lactation ration, so a new
        // row takes its ration number and order from the first ration holding the feed.
        if (basse)
            AjouterRationAuPlan(basse->NoRation, ColLow);
        AjouterRationAuPlan(coll.NoRation, ColColl);
        AjouterRationAuPlan(lact.NoRation, ColLact);
    }

    // 5. The rations' own levels.
    auto poser = [&](int k, const TCandidatPlan& c) {
        Milk[std::size_t(k)] = nombre(c.Lait);
        TB[std::size_t(k)] = nombre(c.TB);
        TP[std::size_t(k)] = nombre(c.TP);
    };
    poser(ColColl, coll);
    poser(ColLact, lact);
    if (basse)
        poser(ColLow, *basse);

    // 6. Validity.
    const double mc = Milk[std::size_t(ColColl)], ml = Milk[std::size_t(ColLact)];
    // Levels must rise from low to collective to lactation and none may be 0; equal levels pass.
    // On failure the rows stay in taPlanDistri but Valide stays false.
    bool ok = mc != 0 && ml != 0 && mc <= ml;
    if (basse)
        ok = ok && Milk[std::size_t(ColLow)] != 0 && Milk[std::size_t(ColLow)] <= mc;
    if (!ok) {
        Message = Texte(100098);
        return false;
    }

    // 7. Titles of the plan's columns.
    const std::string cr = "\r";
    auto titrer = [&](int k, const std::string& indice) {
        TTitrePlan& t = Titres[std::size_t(k)];
        t.Titre = texteMilk(Milk[std::size_t(k)]);
        t.Indice = indice;
        t.Entete.clear();
    };
    titrer(ColColl, coll.Texte);
    titrer(ColLact, lact.Texte);
    if (basse)
        titrer(ColLow, basse->Texte);
    // Columns above the collective get mc + j * sH: 20 L with "4 x 1.0 L" gives 21 to 24 L. Their
    // tooltip joins both rations' names and the step with carriage returns.
    const std::string pas = nH > 0 ? Pas[std::size_t(ChoixPas)] : std::string();
    for (int j = 1; j <= nH; ++j) {
        const int k = ColColl + j;
        Milk[std::size_t(k)] = mc + j * sH;
        TTitrePlan& t = Titres[std::size_t(k)];
        t.Titre = texteMilk(Milk[std::size_t(k)]);
        t.Entete = " -- " + pas + " -->";
        t.IndiceEntete = coll.Texte + cr + " -- " + pas + " --> " + cr + lact.Texte;
    }
    const std::string pasBas = nL > 0 ? PasBas[std::size_t(ChoixPasBas)] : std::string();
    // Column ColColl - j gets mc - j * sL, so milk still rises left to right.
    for (int j = 1; j <= nL; ++j) {
        const int k = ColColl - j;
        Milk[std::size_t(k)] = mc - j * sL;
        TTitrePlan& t = Titres[std::size_t(k)];
        t.Titre = texteMilk(Milk[std::size_t(k)]);
        t.Entete = "<-- " + pasBas + " -- ";
        t.IndiceEntete = basse->Texte + cr + " <-- " + pasBas + " -- " + cr + coll.Texte;
    }

    // 8. Quantities between the rations, and the column totals.
    const double f1 = TypeAffichage == 1 ? 1 : 0;
    for (taPlanDistri.first(); !taPlanDistri.eof(); taPlanDistri.next()) {
        std::array<double, 17> q{};
        for (int k = 2; k <= 16; ++k)
            q[std::size_t(k)] = taPlanDistri.fieldByName(champ(k)).asFloat();
        const double qc = q[std::size_t(ColColl)];
        if (nH > 0) {
            // r is kg per litre between collective and lactation: 2 kg at 20 L and 6 kg at 25 L
            // give r = 0.8, so the 22 L column gets 3.6 kg.
            const double r = (q[std::size_t(ColLact)] - qc) / (ml - mc);
            for (int j = 1; j <= nH; ++j)
                q[std::size_t(ColColl + j)] = qc + (Milk[std::size_t(ColColl + j)] - mc) * r;
        }
        if (nL > 0) {
            const double mb = Milk[std::size_t(ColLow)];
            const double r = (qc - q[std::size_t(ColLow)]) / (mc - mb);
            for (int j = 1; j <= nL; ++j)
                q[std::size_t(ColColl - j)] = qc - (mc - Milk[std::size_t(ColColl - j)]) * r;
        }
        taPlanDistri.edit();
        for (int j = 1; j <= nH; ++j)
            taPlanDistri.fieldByName(champ(ColColl + j)).setAsFloat(q[std::size_t(ColColl + j)]);
        for (int j = 1; j <= nL; ++j)
            taPlanDistri.fieldByName(champ(ColColl - j)).setAsFloat(q[std::size_t(ColColl - j)]);
        taPlanDistri.post();
        const int classe = taPlanDistri.fieldByName("PLAN_TYPEALI").asInteger();
        // PLAN_PMS is read as a percentage: 35 gives a dry-matter fraction of 0.35.
        const double pms = taPlanDistri.fieldByName("PLAN_PMS").asInteger() / 100.0;
        const double prix = taPlanDistri.fieldByName("PLAN_COUT").asFloat();
        for (int k = 2; k <= ColLact; ++k) {
            const double v = q[std::size_t(k)];
            const auto i = std::size_t(k);
            // Non-forage feeds are always in kg as fed: dry matter uses the fraction, cost the
            // price per kg.
            if (classe != 0) {
                C[i] += v;
                MS[i] += v * pms;
                CC[i] += v * prix;
                CT[i] += v * prix;
            } else {
                // In mode 1 a forage's quantity is as fed.
                const double f = f1 != 0 ? pms : 1;
                // In mode 1, 10 kg as fed at 35 % adds 3.5 kg of dry matter and 3.5 times the
                // price to the costs; in mode 0 quantity and cost are taken as they are.
                FMS[i] += v * f;
                MS[i] += v * f;
                CF[i] += v * prix * f;
                CT[i] += v * prix * f;
            }
        }
    }

    // 9.
    taPlanDistri.sortOn("PLAN_TRI");
    // Rows now show in the order of the sort keys given as each feed was added.
    taPlanDistri.first();

    // 10. Fat and protein between the rations.
    auto interpoler = [&](std::array<double, 21>& a) {
        // Fat and protein follow milk linearly between neighbouring rations: 40 at 20 L and 38 at
        // 25 L give 39.2 at 22 L.
        for (int j = 1; j <= nH; ++j) {
            const int k = ColColl + j;
            a[std::size_t(k)] = a[std::size_t(ColColl)] + (Milk[std::size_t(k)] - mc)
                                * (a[std::size_t(ColLact)] - a[std::size_t(ColColl)]) / (ml - mc);
        }
        for (int j = 1; j <= nL; ++j) {
            const int k = ColColl - j;
            const double mb = Milk[std::size_t(ColLow)];
            a[std::size_t(k)] = a[std::size_t(ColLow)] + (Milk[std::size_t(k)] - mb)
                                * (a[std::size_t(ColColl)] - a[std::size_t(ColLow)]) / (mc - mb);
        }
    };
    interpoler(TB);
    interpoler(TP);

    // 12. Synthesis rows.
    const TRatMonnaie& m = monnaie();
    const std::string sym = m.Symbole;
    // F1 has as many decimals as the currency ("0.00" for two, "0" for none); F2 one more, for
    // amounts per litre.
    const std::string F1 = m.NbDecimales > 0 ? "0." + std::string(std::size_t(m.NbDecimales), '0') : "0";
    const std::string F2 = "0.0" + std::string(std::size_t(std::max(m.NbDecimales, 0)), '0');
    const std::string parJour = " (" + sym + Texte(8069) + ")";
    // The quantity rows go to tab 0 and the daily feed cost to tab 1.
    AjouterLigneCumul(Texte(17001), FMS, "0.00", 0, 0, 0);
    AjouterLigneCumul(Texte(17002), C, "0.00", 0, 1, 0);
    AjouterLigneCumul(Texte(17003), MS, "0.00", 0, -1, 0);
    AjouterLigneCumul(Texte(17004) + parJour, CT, F1, 1, 0, 1);

    // 11. The economics show only in the other edition: computed only there,
    // telling at most once of a parameter they cannot use.
    if (EstEditionAlternative()) {
        std::array<double, 21> Lait{}, Marge{}, MargeL{}, CTL{};
        TUnSeulMessage unSeul;
        auto& par = *m_dm.RatFichierParamRation;
        const int no = coll.NoRation;
        // Every column is valued with the collective ration's parameters, at that column's own
        // milk, fat and protein.
        for (int k = 2; k <= ColLact; ++k) {
            const auto i = std::size_t(k);
            if (Milk[i] != 0) {
                Lait[i] = ProduitLait(par, no, Milk[i], TB[i], TP[i]);
                // Margin per day is meat plus milk product, less feed, veterinary, rearing and
                // renewal costs; the per-litre rows divide by milk, and CF and CC become per-litre
                // costs in place.
                Marge[i] = ProduitViande(par, no, 0) + Lait[i] - CT[i] - FraisVeto(par, no)
                           - FraisElevage(par, no, Milk[i]) - CoutRenouvellement(par, no, Milk[i]);
                MargeL[i] = Marge[i] / Milk[i];
                CTL[i] = CT[i] / Milk[i];
                CF[i] = CF[i] / Milk[i];
                CC[i] = CC[i] / Milk[i];
            } else {
                // A column without milk leaves its per-litre cells empty.
                CTL[i] = CF[i] = CC[i] = CT[i] = -1;
            }
        }
        const std::string parLitre = " (" + sym + "/L)";
        AjouterLigneCumul(Texte(17005) + parJour, Lait, F1, 1, 0, 1);
        AjouterLigneCumul(Texte(17006) + parJour, Marge, F1, 1, 0, 1);
        AjouterLigneCumul(Texte(17004) + parLitre, CTL, F2, 1, 2, 1);
        AjouterLigneCumul("- " + Texte(17007) + parLitre, CF, F2, 1, 2, 1);
        AjouterLigneCumul("- " + Texte(17008) + parLitre, CC, F2, 1, 2, 1);
        AjouterLigneCumul(Texte(17006) + parLitre, MargeL, F2, 1, 2, 1);
    }
    // Reapplies the current tab's filter to the new rows.
    FiltrerCumuls(m_onglet);
    Valide = true;
    return true;
}

#include "analyses/PlanDebLactation.h"

#include "analyses/ParcoursRations.h"
#include "core/RatApplication.h"
#include "core/ReglagesIni.h"
#include "core/Routines.h"
#include "core/Traductor.h"
#include "platform/dataset/DatasetScopes.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/UiPort.h"
#include "ration/DmRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace {

constexpr double Vide = -999;

const char* const NomsPL[14] = {"PLAN_PL1", "PLAN_PL2", "PLAN_PL3",  "PLAN_PL4",  "PLAN_PL5",
                                "PLAN_PL6", "PLAN_PL7", "PLAN_PL8",  "PLAN_PL9",  "PLAN_PL10",
                                "PLAN_PL11", "PLAN_PL12", "PLAN_PL13", "PLAN_PL14"};

double nombre(const std::string& texte)
{
    double v = 0;
    return vx::tryStrToFloatAnySeparator(texte, v) ? v : 0;
}

void creerTables(vx::Dataset& plan, vx::Dataset& collective, vx::Dataset& cumuls)
{
    using vx::FieldType;
    std::vector<vx::FieldDef> p{{"PLAN_NOALI", FieldType::Integer}, {"PLAN_NOM", FieldType::String, 30}};
    for (const char* n : NomsPL)
        p.push_back({n, FieldType::Float, 0, "", vx::FieldKind::Data, 0, "0.00"});
    p.push_back({"PLAN_TYPEALI", FieldType::Integer});
    p.push_back({"PLAN_COUT", FieldType::Float});
    p.push_back({"PLAN_REFLACT", FieldType::Float});
    for (const char* n : {"PLAN_PMS", "PLAN_ORDRE", "PLAN_NORAT", "PLAN_TYPERATION", "PLAN_TRI"})
        p.push_back({n, FieldType::Integer});
    p.push_back({"PLAN_TYPECC", FieldType::String, 20});
    p.push_back({"PLAN_CCTARIE", FieldType::String, 10});
    plan.setFieldDefs(p);
    plan.setName("taPlanTrans");
    plan.open();

    const vx::FieldDef c[] = {{"PLAN_NOALI", FieldType::Integer},
                              {"PLAN_ORDRE", FieldType::Integer},
                              {"PLAN_NORAT", FieldType::Integer},
                              {"PLAN_QTE", FieldType::Float},
                              {"PLAN_VUDANSDEB", FieldType::Integer}};
    collective.setFieldDefs(c);
    collective.setName("taCollective");
    collective.open();

    std::vector<vx::FieldDef> s{{"PLAN_NOALI", FieldType::Integer}, {"PLAN_NOM", FieldType::String, 30}};
    for (const char* n : NomsPL)
        s.push_back({n, FieldType::String, 20});
    s.push_back({"PLAN_TYPEALI", FieldType::Integer});
    s.push_back({"PLAN_TYPE", FieldType::Integer});
    cumuls.setFieldDefs(s);
    cumuls.setName("taCumuls");
    cumuls.open();
}

double q(vx::Dataset& t, int c) { return t.fieldByName(NomsPL[c - 2]).asFloat(); }
void poser(vx::Dataset& t, int c, double v) { t.fieldByName(NomsPL[c - 2]).setAsFloat(v); }

// Values of columns from + 1 .. to - 1 on the straight line between both ends.
void droite(std::array<double, 16>& a, int from, int to)
{
    for (int c = from + 1; c < to; ++c)
        a[std::size_t(c)] = a[std::size_t(from)] + (c - from) * (a[std::size_t(to)] - a[std::size_t(from)]) / (to - from);
}

} // namespace

const char* TPlanDebLactation::Champ(int c) { return c >= 2 && c <= 15 ? NomsPL[c - 2] : ""; }

TPlanDebLactation::TPlanDebLactation(TDmRation& Dm) : m_dm(Dm)
{
    creerTables(taPlanTrans, taCollective, taCumuls);
    taCumuls.onFilterRecord = [this](vx::Dataset& t, bool& a) {
        a = m_impression || t.fieldByName("PLAN_TYPE").asInteger() == m_onglet;
    };
}

TPlanDebLactation::~TPlanDebLactation() = default;

void TPlanDebLactation::ChargerChoix()
{
    Taries.clear();
    DebLacts.clear();
    PleineLacts.clear();
    Collectives.clear();
    if (RatApp) {
        const TReglagesIni reglages = RatApp->Reglages();
        LaitObjectif = reglages.Interrupteur(ClePlanLaitObjectif);
        TypeAffichage = reglages.Interrupteur(ClePlanFourragesEnMB) ? 1 : 0;
    }
    auto& rat = *m_dm.RatFichierRation;
    auto& res = *m_dm.RatFichierResultatRation;
    if (rat.active() && res.active()) {
        TParcoursRations parcours(m_dm, {&res});
        std::unordered_map<int, double> permis;
        for (res.first(); !res.eof(); res.next())
            if (res.fieldByName("RES_LIBELLE").asString() == "7" && !res.fieldByName("RES_VALEUR").isNull())
                permis.emplace(res.fieldByName("RES_NORAT").asInteger(), res.fieldByName("RES_VALEUR").asFloat());
        for (rat.first(); !rat.eof(); rat.next()) {
            const int type = rat.fieldByName("RAT_TYPERAT").asInteger();
            const int no = rat.fieldByName("RAT_NORAT").asInteger();
            const std::string libelle = rat.fieldByName("RAT_LIBELLE").asString();
            if (type == 10040) {
                Taries.push_back({no, libelle, {}});
                continue;
            }
            if (type != 10010 && type != 10020 && type != 10030)
                continue;
            const double objectif = rat.fieldByName("RAT_PRODLAIT").asFloat();
            double m = 0;
            if (LaitObjectif && objectif > 0)
                m = objectif;
            else if (const auto p = permis.find(no); p != permis.end())
                m = p->second;
            if (m == 0)
                continue;
            TChoixDebLact c{no, libelle + " (" + vx::formatFloat("0.0", m) + " L)", {}};
            if (type != 10010)
                c.Lait = vx::floatToStr(m);
            (type == 10010 ? Collectives : type == 10020 ? PleineLacts : DebLacts).push_back(std::move(c));
        }
    }
    ChoixTarie = Taries.empty() ? 0 : 1;
    ChoixDebLact = DebLacts.empty() ? 0 : 1;
    ChoixPleineLact = PleineLacts.empty() ? 0 : 1;
    ChoixCollective = Collectives.empty() ? 0 : 1;
}

int TPlanDebLactation::NoChoisi(const std::vector<TChoixDebLact>& Liste, int Choix) const
{
    return Choix >= 1 && Choix <= int(Liste.size()) ? Liste[std::size_t(Choix - 1)].NoRation : 0;
}

std::vector<int> TPlanDebLactation::RationsChoisies() const
{
    return {NoChoisi(Taries, ChoixTarie), NoChoisi(DebLacts, ChoixDebLact), NoChoisi(PleineLacts, ChoixPleineLact),
            NoChoisi(Collectives, ChoixCollective)};
}

void TPlanDebLactation::ReprendreChoix(const std::vector<int>& Rations)
{
    const std::pair<const std::vector<TChoixDebLact>*, int*> choix[] = {
        {&Taries, &ChoixTarie}, {&DebLacts, &ChoixDebLact}, {&PleineLacts, &ChoixPleineLact},
        {&Collectives, &ChoixCollective}};
    for (std::size_t i = 0; i < std::size(choix) && i < Rations.size(); ++i) {
        const auto& liste = *choix[i].first;
        for (std::size_t j = 0; j < liste.size(); ++j)
            if (Rations[i] != 0 && liste[j].NoRation == Rations[i])
                *choix[i].second = int(j) + 1;
    }
}

bool TPlanDebLactation::LireStadeLactation(int NoRation)
{
    auto& rat = *m_dm.RatFichierRation;
    TParcoursRations parcours(m_dm, {});
    if (!parcours.AllerRation(NoRation))
        return false;
    // The stage is typed in weeks, as its input says and the requirement
    // equations read it: the early ration's week is that stage, rounded.
    s = int(vx::roundToIntegerHalfEven(rat.fieldByName("RAT_STADE_LACT").asFloat()));
    W = s + 5;
    b0 = int(vx::roundToIntegerHalfEven(s * s * 0.8333 - 12.5 * s + 111.67));
    Pente = s > 1 ? (100.0 - b0) / (s - 1) : 0;
    return true;
}

void TPlanDebLactation::ChargerConcentresCollective(int NoRation)
{
    auto& lignes = *m_dm.RatFichierDetailRation;
    ParcourirLignesPrises(lignes, NoRation, [&] {
        if (!EstConcentre(lignes))
            return;
        taCollective.append();
        taCollective.fieldByName("PLAN_NOALI").setAsInteger(lignes.fieldByName("DRA_NOALI").asInteger());
        taCollective.fieldByName("PLAN_ORDRE").setAsInteger(lignes.fieldByName("DRA_ORDRE").asInteger());
        taCollective.fieldByName("PLAN_NORAT").setAsInteger(lignes.fieldByName("DRA_NORAT").asInteger());
        taCollective.fieldByName("PLAN_QTE").setAsFloat(lignes.fieldByName("DRA_KGMB").asFloat());
        taCollective.fieldByName("PLAN_VUDANSDEB").setAsInteger(0);
        taCollective.post();
    });
}

void TPlanDebLactation::AjouterLigneTransition(int k)
{
    auto& lignes = *m_dm.RatFichierDetailRation;
    auto& t = taPlanTrans;
    const bool m2 = RatApp && RatApp->AfficherM2;
    const int kgPrix = RatApp ? (m2 ? RatApp->Monnaie2 : RatApp->Monnaie1).NbKgPourPrix : 1000;
    const int classe = ClasseAliment(lignes);
    t.append();
    t.fieldByName("PLAN_NOALI").setAsInteger(lignes.fieldByName("DRA_NOALI").asInteger());
    t.fieldByName("PLAN_NOM").setAsString(lignes.fieldByName("DRA_NOM").asString());
    t.fieldByName("PLAN_COUT").setAsFloat(DivisionSure(lignes.fieldByName(m2 ? "DRA_COUT2" : "DRA_COUT1").asFloat(), kgPrix));
    t.fieldByName("PLAN_PMS").setAsFloat(lignes.fieldByName("DRA_PMS").asFloat());
    poser(t, W, 0);
    poser(t, 15, 0);
    t.fieldByName("PLAN_TYPEALI").setAsInteger(classe);
    t.fieldByName("PLAN_TRI").setAsInteger(m_cles.Suivante(classe));
    t.fieldByName("PLAN_ORDRE").setAsInteger(lignes.fieldByName("DRA_ORDRE").asInteger());
    t.fieldByName("PLAN_NORAT").setAsInteger(lignes.fieldByName("DRA_NORAT").asInteger());
    t.fieldByName("PLAN_TYPERATION").setAsInteger(k);
}

void TPlanDebLactation::AjouterRationTransition(int NoRation, int C, int k)
{
    auto& lignes = *m_dm.RatFichierDetailRation;
    auto& t = taPlanTrans;
    ParcourirLignesPrises(lignes, NoRation, [&] {
        const bool concentre = EstConcentre(lignes);
        double d = 0;
        if (concentre) {
            auto& coll = taCollective;
            const bool trouve = TrouverLigneIdentique(m_dm, coll, lignes, "PLAN_NOALI", "PLAN_NORAT", "PLAN_ORDRE", [&] {
                return k != 1 || coll.fieldByName("PLAN_VUDANSDEB").asInteger() == 0;
            });
            if (trouve) {
                d = coll.fieldByName("PLAN_QTE").asFloat();
                if (k == 1) {
                    coll.edit();
                    coll.fieldByName("PLAN_VUDANSDEB").setAsInteger(1);
                    coll.post();
                }
            }
        }
        const bool trouve = TrouverLigneIdentique(m_dm, t, lignes, "PLAN_NOALI", "PLAN_NORAT", "PLAN_ORDRE", [&] {
            const vx::Field& f = t.fieldByName(Champ(C));
            return f.isNull() || f.asFloat() == 0;
        });
        if (trouve)
            t.edit();
        else
            AjouterLigneTransition(k);
        if (concentre) {
            if (d == 0 && k == 1)
                t.fieldByName("PLAN_TYPECC").setAsString(lignes.fieldByName("DRA_MAT").asFloat() > 30 ? "ConcN" : "ConcP");
            if (d == 0 && k == 3) {
                if (!t.fieldByName("PLAN_TYPECC").asString().empty()) {
                    t.cancel();
                    AjouterLigneTransition(3);
                }
                t.fieldByName("PLAN_CCTARIE").setAsString("Conc");
            }
            poser(t, C, lignes.fieldByName("DRA_KGMB").asFloat());
        } else {
            const bool ms = ClasseAliment(lignes) == 0 && TypeAffichage == 0;
            poser(t, C, lignes.fieldByName(ms ? "DRA_KGMS" : "DRA_KGMB").asFloat());
        }
        if (k == 3)
            for (int c = 3; c <= 5; ++c)
                poser(t, c, q(t, 2));
        if (t.fieldByName("PLAN_TYPECC").asString().empty() && k == 1 && s > 1) {
            const double qw = q(t, W);
            for (int c = 6; c <= W; ++c)
                poser(t, c, qw * ((c - 6) * Pente + b0) / 100);
        }
        t.post();
    });
}

void TPlanDebLactation::InterpolerPleineLactation()
{
    auto& t = taPlanTrans;
    for (t.first(); !t.eof(); t.next()) {
        const double a = q(t, W);
        const double pas = (q(t, 15) - a) / (10 - s);
        double v = a;
        t.edit();
        for (int c = W + 1; c <= 14; ++c) {
            v += pas;
            poser(t, c, v);
        }
        t.post();
    }
}

void TPlanDebLactation::CompleterZeros()
{
    auto& t = taPlanTrans;
    for (t.first(); !t.eof(); t.next()) {
        t.edit();
        for (int c = 2; c <= W; ++c)
            if (t.fieldByName(Champ(c)).isNull())
                poser(t, c, 0);
        t.post();
    }
}

TPlanDebLactation::TConcentres TPlanDebLactation::SommesConcentres()
{
    TConcentres k;
    if (!PlanCalcule || W < 7 || W > 14)
        return k;
    auto& t = taPlanTrans;
    bool avecP = false, avecN = false;
    for (t.first(); !t.eof(); t.next()) {
        const std::string type = t.fieldByName("PLAN_TYPECC").asString();
        if (type == "ConcP") {
            k.P += q(t, W);
            avecP = true;
        } else if (type == "ConcN") {
            k.N += q(t, W);
            avecN = true;
        }
        if (t.fieldByName("PLAN_CCTARIE").asString() == "Conc")
            k.T += q(t, 5);
    }
    // Without production concentrate, or with ones that add up to nothing,
    // there is nothing to spread.
    k.Presents = (avecP || avecN) && k.P + k.N > 0;
    if (k.Presents) {
        // The least rate, in 10 g steps, that climbs from week -1's
        // concentrates to the early ration's in s weekly steps.
        const double f = std::max((k.P + k.N - (k.T + nombre(ConcDeb))) / s, 0.0);
        k.RythmeMini = static_cast<long long>(std::ceil(f / 7 * 100 - 1e-9)) * 10;
    }
    return k;
}

void TPlanDebLactation::ProgressionConcentres()
{
    const TConcentres k = SommesConcentres();
    if (!k.Presents)
        return;
    auto& t = taPlanTrans;
    const double c0 = nombre(ConcDeb);
    const double P = k.P, N = k.N;
    // The rate shown is the rate the rows climb by: never slower than the
    // least one, which the automatic rate is, so that week s holds the early
    // ration's quantities without a larger step before it.
    const long long rythme = RythmeAuto ? k.RythmeMini : std::max(vx::roundToIntegerHalfEven(nombre(Rythme)), k.RythmeMini);
    Rythme = std::to_string(rythme);
    const double f = double(rythme) * 7 / 1000;

    // Week -1's concentrates g, shared at calving in proportion to the early
    // quantities; the nitrogen ones climb in four weeks when the rate leaves
    // room for it, the others take the rest of the week's rate.
    const double g = k.T + c0;
    double n = std::min(g * N / (P + N), N);
    double p = std::min(g * P / (P + N), P);
    const double r = (N - n) / 4;
    std::array<double, 16> cumN{}, cumP{};
    for (int c = 6; c <= W - 1; ++c) {
        const double dn = std::max(std::min({N - n, std::max(r, f - (P - p)), f}), 0.0);
        const double dp = std::max(std::min(P - p, f - dn), 0.0);
        n += dn;
        p += dp;
        cumN[std::size_t(c)] = n;
        cumP[std::size_t(c)] = p;
    }
    // The extra concentrate before calving goes to the energy concentrates,
    // to the nitrogen ones when the early ration has no other.
    const char* avantVelage = P > 0 ? "ConcP" : "ConcN";
    const double X = P > 0 ? P : N;
    for (t.first(); !t.eof(); t.next()) {
        const std::string type = t.fieldByName("PLAN_TYPECC").asString();
        if (type != "ConcN" && type != "ConcP")
            continue;
        const double E = q(t, W);
        const bool azote = type == "ConcN";
        const double total = azote ? N : P;
        if (total <= 0)
            continue;
        t.edit();
        if (type == avantVelage) {
            poser(t, 5, c0 * E / X);
            poser(t, 4, std::max((c0 - 1) * E / X, 0.0));
            poser(t, 3, std::max((c0 - 2) * E / X, 0.0));
        }
        for (int c = 6; c <= W - 1; ++c)
            poser(t, c, (azote ? cumN : cumP)[std::size_t(c)] * E / total);
        t.post();
    }
}

bool TPlanDebLactation::LireEtatsRations(std::array<double, 16>& NEC, std::array<double, 16>& dNEC,
                                         std::array<double, 16>& R9, std::array<double, 16>& U,
                                         std::array<double, 16>& TB, std::array<double, 16>& TP, bool& R9Manque,
                                         bool& UManque)
{
    auto& rat = *m_dm.RatFichierRation;
    auto& res = *m_dm.RatFichierResultatRation;
    auto& cra = *m_dm.RatFichierCumulRation;
    TParcoursRations parcours(m_dm, {&res, &cra});
    const std::pair<int, int> rations[] = {{NoChoisi(Taries, ChoixTarie), 2},
                                           {NoChoisi(DebLacts, ChoixDebLact), W},
                                           {NoChoisi(PleineLacts, ChoixPleineLact), 15}};
    for (auto [no, c] : rations) {
        if (!parcours.AllerRation(no))
            return false;
        const auto i = std::size_t(c);
        const double duree = rat.fieldByName("RAT_DUREE").asFloat();
        NEC[i] = rat.fieldByName("RAT_ETATCORP").asFloat();
        dNEC[i] = rat.fieldByName("RAT_ECARTETAT").asFloat() / duree;
        const vx::Variant cleRes[] = {vx::Variant(std::int32_t(no)), vx::Variant(std::string("9"))};
        if (res.locate("RES_NORAT;RES_LIBELLE", std::span<const vx::Variant>(cleRes)) && !res.fieldByName("RES_VALEUR").isNull())
            R9[i] = res.fieldByName("RES_VALEUR").asFloat() / duree;
        else
            R9Manque = true;
        const vx::Variant cleCra[] = {vx::Variant(std::int32_t(no)), vx::Variant(std::string("5"))};
        if (cra.locate("CRA_NORAT;CRA_NOMCUMUL", std::span<const vx::Variant>(cleCra)))
            U[i] = cra.fieldByName("CRA_UFL").asFloat();
        else
            UManque = true;
        if (c != 2) {
            TB[i] = rat.fieldByName("RAT_TB").asFloat();
            TP[i] = rat.fieldByName("RAT_TP").asFloat();
        }
    }
    return true;
}

void TPlanDebLactation::AjouterLigneCumulTransition(const std::string& Libelle, const std::array<double, 16>& V,
                                                    const std::string& Format, int TypeAli, int Type)
{
    taCumuls.append();
    taCumuls.fieldByName("PLAN_NOM").setAsString(Libelle);
    for (int c = 2; c <= 15; ++c)
        if (V[std::size_t(c)] != Vide)
            taCumuls.fieldByName(Champ(c)).setAsString(vx::formatFloat(Format, V[std::size_t(c)]));
    taCumuls.fieldByName("PLAN_TYPEALI").setAsInteger(TypeAli);
    taCumuls.fieldByName("PLAN_TYPE").setAsInteger(Type);
    taCumuls.post();
}

void TPlanDebLactation::CalculerCumulsTransition()
{
    if (!PlanCalcule || W < 7 || W > 14 || ChoixDebLact < 1 || ChoixPleineLact < 1)
        return;
    // 1. Dry matter and concentrates per column.
    std::array<double, 16> FMS{}, C{}, MS{};
    const bool brut = TypeAffichage == 1;
    auto& t = taPlanTrans;
    t.disableControls();
    for (t.first(); !t.eof(); t.next()) {
        const int classe = t.fieldByName("PLAN_TYPEALI").asInteger();
        const double pms = t.fieldByName("PLAN_PMS").asInteger() / 100.0;
        for (int c = 2; c <= 15; ++c) {
            const double v = q(t, c);
            const auto i = std::size_t(c);
            if (classe != 0) {
                C[i] += v;
                MS[i] += v * pms;
            } else {
                const double f = brut ? pms : 1;
                FMS[i] += v * f;
                MS[i] += v * f;
            }
        }
    }
    t.sortOn("PLAN_TRI");
    t.first();
    t.enableControls();

    // 2.-4. The animal figures of the three rations.
    std::array<double, 16> L, TB, TP, NEC, dNEC, R9, U;
    for (auto* a : {&L, &TB, &TP, &NEC, &dNEC, &R9, &U})
        for (int c = 0; c <= 15; ++c)
            (*a)[std::size_t(c)] = c < W ? Vide : 0;
    const auto w = std::size_t(W);
    L[w] = nombre(DebLacts[std::size_t(ChoixDebLact - 1)].Lait);
    L[15] = nombre(PleineLacts[std::size_t(ChoixPleineLact - 1)].Lait);
    bool r9Manque = false, uManque = false;
    LireEtatsRations(NEC, dNEC, R9, U, TB, TP, r9Manque, uManque);

    // 5. Milk: a curve rising from week 1 to week s, then straight to week 10.
    L[6] = (L[w] + 1.4) / 1.47;
    const int n = W - 6;
    const double pas = (L[6] - L[w]) / (n * (n + 1) / 2.0);
    for (int k = 1; k <= W - 7; ++k)
        L[w - std::size_t(k)] = L[w] + pas * k * (k + 1) / 2;
    droite(L, W, 15);
    // 6.
    for (auto* a : {&TB, &TP}) {
        droite(*a, W, 15);
        for (int c = 6; c < W; ++c)
            (*a)[std::size_t(c)] = (*a)[w];
    }
    // 7.
    for (auto* a : {&NEC, &dNEC, &R9, &U}) {
        droite(*a, W, 15);
        for (int c = 3; c <= 5; ++c)
            (*a)[std::size_t(c)] = (*a)[2];
        droite(*a, 5, W);
    }
    // 8.
    std::array<double, 16> X1{}, X2{};
    X1.fill(Vide);
    X2.fill(Vide);
    for (int c = 2; c <= 15; ++c) {
        X1[std::size_t(c)] = dNEC[std::size_t(c)] * 40 * 1000;
        if (!r9Manque)
            X2[std::size_t(c)] = R9[std::size_t(c)] * 40 * 1000;
    }
    // 9. Losses over the ten weeks; a figure without its result stays empty.
    double sNEC = 0, sPoids = 0, sUFL = 0;
    for (int c = 6; c <= 15; ++c) {
        sNEC += R9[std::size_t(c)] * 7;
        sPoids += X2[std::size_t(c)] * 7 / 1000;
        sUFL += U[std::size_t(c)] * 7;
    }
    PerteNEC = r9Manque ? std::string() : vx::formatFloat("0.0", sNEC);
    PertePoids = r9Manque ? std::string() : vx::formatFloat("0.0", sPoids);
    PerteUFL = uManque ? std::string() : vx::formatFloat("0.0", sUFL);
    PerteLait = uManque ? std::string() : vx::formatFloat("0.0", sUFL * 3.5 / 0.44);

    // 10. Synthesis rows.
    taCumuls.disableControls();
    taCumuls.emptyTable();
    AjouterLigneCumulTransition(Texte(17028), L, "0.0", 1, 0);
    AjouterLigneCumulTransition(Texte(17032), TB, "0.0", 1, 0);
    AjouterLigneCumulTransition(Texte(17033), TP, "0.0", 1, 0);
    AjouterLigneCumulTransition(Texte(17050), NEC, "0.0", 0, 0);
    AjouterLigneCumulTransition(Texte(17031), X1, "0", 0, 0);
    AjouterLigneCumulTransition(Texte(17029), X2, "0", 0, 0);
    AjouterLigneCumulTransition(Texte(17001), FMS, "0.00", 0, 1);
    AjouterLigneCumulTransition(Texte(17002), C, "0.00", 1, 1);
    AjouterLigneCumulTransition(Texte(17003), MS, "0.00", 2, 1);
    taCumuls.setFiltered(false);
    taCumuls.setFiltered(true);
    taCumuls.enableControls();
}

bool TPlanDebLactation::CalculerPlanTransition()
{
    Raison.clear();
    const int tarie = NoChoisi(Taries, ChoixTarie), deb = NoChoisi(DebLacts, ChoixDebLact),
              pleine = NoChoisi(PleineLacts, ChoixPleineLact), coll = NoChoisi(Collectives, ChoixCollective);
    if (tarie == 0 || deb == 0 || pleine == 0 || coll == 0) {
        PlanCalcule = false;
        // What is missing, by name, in the dialog's order.
        std::string manque;
        for (const auto& [no, texte] : {std::pair{tarie, 100323}, {deb, 100324}, {pleine, 100325}, {coll, 100326}})
            if (no == 0)
                manque += (manque.empty() ? "" : ", ") + Texte(texte);
        Raison = Texte(100322);
        if (const auto p = Raison.find("%s"); p != std::string::npos)
            Raison.replace(p, 2, manque);
        return false;
    }
    // The plan places the early ration between weeks 2 and 9 and spreads the
    // rations' changes over their durations: elsewhere there is no plan.
    if (!LireStadeLactation(deb) || s < 2 || s > 9) {
        PlanCalcule = false;
        W = 0;
        Raison = Texte(100320);
        return false;
    }
    {
        // The rations without a duration, and only those, by their names.
        auto& rat = *m_dm.RatFichierRation;
        TParcoursRations parcours(m_dm, {});
        std::string sansDuree;
        for (const auto& [no, role] : {std::pair{tarie, 109861}, {deb, 109862}, {pleine, 109863}}) {
            const bool trouvee = parcours.AllerRation(no);
            if (trouvee && rat.fieldByName("RAT_DUREE").asInteger() != 0)
                continue;
            std::string nom = Texte(role);
            if (const auto p = nom.find("%s"); p != std::string::npos)
                nom.replace(p, 2, trouvee ? rat.fieldByName("RAT_LIBELLE").asString() : std::string());
            sansDuree += (sansDuree.empty() ? "" : ", ") + nom;
        }
        if (!sansDuree.empty()) {
            PlanCalcule = false;
            W = 0;
            Raison = Texte(109860);
            if (const auto p = Raison.find("%s"); p != std::string::npos)
                Raison.replace(p, 2, sansDuree);
            return false;
        }
    }

    vx::ui::BusyCursor sablier;
    struct Statut {
        ~Statut() { vx::ui::ui().setStatusText(2, {}); }
    } statut;
    m_cles.Reinitialiser();
    vx::ui::ui().setStatusText(2, Texte(100009));
    vx::ui::ui().processEvents();

    vx::ControlsDisabled controles(taPlanTrans);
    taPlanTrans.removeSort();
    taPlanTrans.emptyTable();
    taCollective.emptyTable();
    {
        TParcoursRations parcours(m_dm, {m_dm.RatFichierDetailRation.get()});
        ChargerConcentresCollective(coll);
        AjouterRationTransition(deb, W, 1);
        AjouterRationTransition(pleine, 15, 2);
        AjouterRationTransition(tarie, 2, 3);
        InterpolerPleineLactation();
        PlanCalcule = true;
        ProgressionConcentres();
        CompleterZeros();
    }
    CalculerCumulsTransition();
    return true;
}

void TPlanDebLactation::PlusConcDeb()
{
    const double v = nombre(ConcDeb);
    if (v < 2.0 - 1e-9)
        ConcDeb = vx::formatFloat("0.0", std::min(v + 0.1, 2.0));
    ProgressionConcentres();
    CalculerCumulsTransition();
}

void TPlanDebLactation::MoinsConcDeb()
{
    const double v = nombre(ConcDeb);
    if (v > 1e-9)
        ConcDeb = vx::formatFloat("0.0", std::max(v - 0.1, 0.0));
    ProgressionConcentres();
    CalculerCumulsTransition();
}

void TPlanDebLactation::PlusRythme()
{
    // Without a production concentrate there is no climb to pace.
    const TConcentres k = SommesConcentres();
    if (!k.Presents)
        return;
    const long long v = vx::roundToIntegerHalfEven(nombre(Rythme));
    if (v < 250)
        Rythme = std::to_string(v + 10);
    RythmeAuto = false;
    ProgressionConcentres();
    CalculerCumulsTransition();
}

void TPlanDebLactation::MoinsRythme()
{
    const TConcentres k = SommesConcentres();
    if (!k.Presents)
        return;
    // Slower than the least rate, week s would need a larger step.
    const long long v = vx::roundToIntegerHalfEven(nombre(Rythme));
    if (v > 10 && v - 10 >= k.RythmeMini)
        Rythme = std::to_string(v - 10);
    RythmeAuto = false;
    ProgressionConcentres();
    CalculerCumulsTransition();
}

void TPlanDebLactation::FiltrerCumuls(int Onglet)
{
    m_onglet = Onglet;
    taCumuls.setFiltered(false);
    taCumuls.setFiltered(true);
}

void TPlanDebLactation::Impression(bool Active)
{
    m_impression = Active;
    taCumuls.setFiltered(false);
    taCumuls.setFiltered(true);
}

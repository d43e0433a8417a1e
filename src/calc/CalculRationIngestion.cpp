// Intake step: the forage quantity that fills the intake capacity and the
// concentrate quantities that bring energy and protein between percentages of
// the requirements, found by a small feasibility programme inside a search that
// widens the percentage windows until a programme has a solution.
#include "calc/CalculRation.h"

#include "calc/EquationsBesoins.h"
#include "calc/solver/LpModel.h"
#include "core/RatApplication.h"
#include "core/TypesCalcul.h"
#include "platform/text/NumberFormat.h"

#include <cmath>
#include <stdexcept>

namespace {

int typeCalcul()
{
    return RatApp ? RatApp->TypeCalcul : 0;
}

bool estTypeLait()
{
    return typecalcul::Lait(typeCalcul());
}

double divisionSure(double a, double b)
{
    return b == 0 ? 0 : a / b;
}

double positif(double v)
{
    return v < 0 ? 0 : v;
}

// The percentage a schedule step changes.
enum Pourcentage { UFMin, UFMax, PDIMin, PDIMax };

struct Pas {
    Pourcentage Quoi;
    int Ecart;
};

struct Calendrier {
    int Depart[4]; // UF min, UF max, PDI min, PDI max
    std::vector<Pas> Etapes;
};

Calendrier calendrierConcentres(int type)
{
    if (type >= 9 && type <= 14) {
        Calendrier c{{100, 102, 100, 105},
                     {{PDIMax, 5}, {UFMax, 3}, {PDIMin, -2}, {UFMin, -2}, {PDIMax, 2}, {UFMax, 2}, {PDIMax, 3},
                      {UFMax, 3}, {PDIMax, 5}, {UFMax, 5}}};
        for (int k = 0; k < 4; ++k) {
            c.Etapes.push_back({PDIMax, 10});
            c.Etapes.push_back({UFMax, 10});
        }
        return c;
    }
    if (typecalcul::Caprin(type))
        return {{100, 105, 100, 105},
                {{PDIMax, 5}, {UFMax, 5}, {UFMin, -5}, {PDIMin, -5}, {PDIMax, 5}, {UFMax, 5}, {UFMin, -5},
                 {PDIMin, -5}, {UFMin, -5}, {PDIMin, -5}}};
    if (typecalcul::VacheLaitiere(type)) {
        const int typeRation = RatApp ? RatApp->TypeRation : 0;
        const bool debut = typeRation == 10020 || typeRation == 10030;
        return {{debut ? 90 : 100, debut ? 100 : 110, 100, 105},
                {{UFMin, -5}, {PDIMax, 5}, {UFMin, -5}, {PDIMax, 5}, {UFMax, 5}, {UFMin, -5}, {PDIMax, 5},
                 {UFMax, 10}, {UFMax, 10}, {PDIMin, -10}, {PDIMin, -10}}};
    }
    if (typecalcul::Velage(type))
        return {{100, 110, 100, 110},
                {{UFMin, -5}, {PDIMax, 5}, {UFMin, -5}, {PDIMax, 10}, {UFMin, -5}, {PDIMax, 10}, {UFMax, 5},
                 {UFMax, 5}, {UFMax, 10}, {PDIMin, -10}, {PDIMax, 10}, {PDIMin, -10}, {PDIMax, 10}}};
    if (typecalcul::Croissance(type))
        return {{100, 105, 100, 105},
                {{PDIMax, 5}, {UFMax, 5}, {PDIMax, 10}, {UFMax, 5}, {PDIMax, 10}, {UFMax, 10}, {PDIMax, 5},
                 {PDIMin, -5}, {UFMax, 5}, {UFMin, -5}, {PDIMin, -5}, {PDIMax, 10}, {PDIMax, 10}, {PDIMin, -10},
                 {UFMin, -10}}};
    return {{0, 0, 0, 0}, {}};
}

// Frees the solver model on every way out.
struct ModeleLibere {
    TLpModel& Modele;
    ~ModeleLibere() { LpFree(Modele); }
};

} // namespace

bool TCalculRation::ModeleLPIngestion(const MatriceIngestion& Matrice, std::array<double, 8>& Solution, int n, int m)
{
    if (n < 0 || n > 8 || m < 0 || m > 10)
        throw std::invalid_argument("intake programme larger than 8 columns or 10 rows");
    TLpModel modele;
    modele.LpTraceEnabled = false;
    LpInit(modele);
    ModeleLibere libere{modele};
    modele.LpTraceEnabled = false;
    modele.ProblemName = "ZEPHRA";
    // Diagnostic files go to a named folder; the process's current folder is left alone.
    modele.LogDirectory = !DossierDiagnosticsLP.empty() ? DossierDiagnosticsLP
                          : RatApp                     ? RatApp->RepertoireApplication
                                                       : std::string();
    Solution.fill(0);
    // A value the solver cannot use (a feed value of 1e308, an infinite requirement)
    // fails the step before any solve, as a programme without solution does.
    for (int k = 1; k <= m; ++k)
        for (int j = 0; j <= n + 1; ++j)
            if (!LpUsableValue(Matrice[size_t(k - 1)][size_t(j)]))
                return false;

    const auto colonne = [](int j) { return "ALI" + std::to_string(j); };
    LpAddRow(modele, "COUT", 'N');
    for (int j = 1; j <= n; ++j)
        LpSetCoef(modele, "COUT", colonne(j), 0);
    for (int k = 1; k <= m; ++k) {
        const std::string min = "MINNUTRI" + std::to_string(k), max = "MAXNUTRI" + std::to_string(k);
        LpAddRow(modele, min, 'G');
        LpAddRow(modele, max, 'L');
        const auto& ligne = Matrice[size_t(k - 1)];
        for (int j = 1; j <= n; ++j) {
            LpSetCoef(modele, min, colonne(j), ligne[size_t(j - 1)]);
            LpSetCoef(modele, max, colonne(j), ligne[size_t(j - 1)]);
        }
        LpSetRhs(modele, min, ligne[size_t(n)]);
        LpSetRhs(modele, max, ligne[size_t(n + 1)]);
    }
    const TLpStatus statut = LpPrepareAndSolve(modele, "COUT");
    ++ProgrammesIngestionResolus;
    const bool resolu = LpSolutionFound(statut);
    if (resolu) {
        for (int32_t p = 1; p <= modele.ColumnCount; ++p) {
            const TLpColumn& c = modele.col(p);
            if (!LpIsStructural(c.Kind) || c.Name.size() < 4 || c.Name.compare(0, 3, "ALI") != 0)
                continue;
            // One digit names the column: the programmes have at most 8.
            const int j = c.Name[3] - '0';
            if (j >= 1 && j <= n)
                Solution[size_t(j - 1)] = c.Activity;
        }
    }
    return resolu;
}

bool TCalculRation::CalculerIngestion()
{
    // A failed step changes nothing: the groups, the totals it fills and the
    // permitted milk are put back as they stood, also when a formula fault ends it.
    struct Quantites {
        double MS, MB;
    };
    std::array<Quantites, 10> avant{};
    for (int i = 0; i < 10; ++i)
        avant[size_t(i)] = {Groupes[i].QteMS, Groupes[i].QteMB};
    const TotalLignes totalAvant = TotalRation;
    const double laitAvant = LaitPermis;
    const auto remettre = [&] {
        for (int i = 0; i < 10; ++i) {
            Groupes[i].QteMS = avant[size_t(i)].MS;
            Groupes[i].QteMB = avant[size_t(i)].MB;
        }
        TotalRation = totalAvant;
        LaitPermis = laitAvant;
    };

    CoefficientsNeutres = false;
    Ingestion.EchecFourrageConcentres = false;
    Ingestion.EchecMineraux = false;
    Ingestion.MotifEchec = EtatIngestion::Motif::Aucun;
    try {
        if (Groupes[0].Actif && !Groupes[1].Actif)
            CalculerFourrageSeul();
        if (Groupes[1].Actif)
            RechercherConcentres();
        if (!Ingestion.EchecFourrageConcentres && Groupes[5].Actif)
            RechercherMineraux();
        const auto sansEchec = [this] { return !Ingestion.EchecFourrageConcentres && !Ingestion.EchecMineraux; };
        if (sansEchec() && Groupes[8].Actif)
            CalculerMagnesium();
        if (sansEchec() && Groupes[9].Actif)
            CalculerSodium();
    } catch (...) {
        remettre();
        throw;
    }
    if (Ingestion.EchecFourrageConcentres || Ingestion.EchecMineraux) {
        remettre();
        return false;
    }
    return true;
}

void TCalculRation::CalculerFourrageCapacite(double Ratio)
{
    GroupeCalcul& f = Groupes[0];
    if (f.Nombre != 1)
        return;
    IEquationsBesoins& eq = Eq();
    for (int passe = 1;; ++passe) {
        const double avant = f.QteMS;
        if (estTypeLait() && !LaitSaisi)
            LaitPermisProvisoire();
        double msConcentres = TotalConcentres.MS;
        for (int i = 1; i <= 4; ++i)
            msConcentres += Groupes[i].QteMS;
        const double substitue = eq.TauxSubstitution() * msConcentres;
        double capacite = eq.CapaciteIngestion(Ratio);
        f.QteMS = divisionSure(capacite - TotalFourrages.UE - UEMoyenFourrage() * substitue, f.UE);
        if (f.QteMS < 0 || !std::isfinite(f.QteMS)) {
            f.QteMS = 0;
            f.QteMB = 0;
            return;
        }
        f.QteMB = divisionSure(f.QteMS, f.PMS) * 100;
        capacite = eq.CapaciteIngestion(Ratio);
        const double remplissage = vx::roundHalfEven(
            divisionSure(f.UE * f.QteMS + TotalFourrages.UE + UEMoyenFourrage() * substitue, capacite) * 100, 0);
        if (remplissage == 100 || passe >= 26 || std::fabs(f.QteMS - avant) < 0.0001)
            return;
    }
}

void TCalculRation::CalculerFourrageSeul()
{
    GroupeCalcul& f = Groupes[0];
    const int t = typeCalcul();
    for (int passe = 1; passe <= 26; ++passe) {
        const double avant = f.QteMS;
        double ratio = 100;
        if (typecalcul::VacheLaitiere(t)) {
            ratio = divisionSure(TotalFourrages.PDIE + TotalConcentres.PDIE + TotalAutres.PDIE + f.QteMS * f.PDIE,
                                 TotalFourrages.UF + TotalConcentres.UF + TotalAutres.UF + f.QteMS * f.UF);
            if (ratio == 0)
                ratio = 100;
        }
        CalculerFourrageCapacite(ratio);
        // Settled, on whichever pass: the quantity found stands.
        if (std::fabs(f.QteMS - avant) < 0.0001)
            return;
    }
    Ingestion.EchecFourrageConcentres = true;
    Ingestion.MotifEchec = EtatIngestion::Motif::Fourrage;
}

void TCalculRation::RechercherConcentres()
{
    IEquationsBesoins& eq = Eq();
    EtatIngestion& s = Ingestion;
    const int t = typeCalcul();
    const bool croissance = typecalcul::Croissance(t);
    s.LaitAEquilibrer = estTypeLait() && !LaitSaisi;
    s.BesoinPDIN = eq.BesoinPDIN(false);
    s.BesoinPDIE = eq.BesoinPDIE(false);
    if (croissance)
        s.BesoinUF = eq.BesoinUF(true, true, true);
    s.BesoinProdPDIN = LaitSaisi ? eq.BesoinPDIN(true) - s.BesoinPDIN : 0;
    s.BesoinProdPDIE = LaitSaisi ? eq.BesoinPDIE(true) - s.BesoinPDIE : 0;
    if (s.LaitAEquilibrer) {
        s.UFparLitre = eq.UFparLitre();
        s.PDINparLitre = eq.PDINparLitre();
        s.PDIEparLitre = eq.PDIEparLitre();
    }

    const Calendrier c = calendrierConcentres(t);
    int* pourcentages[4] = {&s.UFMin, &s.UFMax, &s.PDIMin, &s.PDIMax};
    for (int k = 0; k < 4; ++k)
        *pourcentages[k] = c.Depart[k];
    if (c.Depart[1] == 0)
        return; // a calculation type without a schedule calculates no concentrate
    const auto depart = [this] {
        for (int i = 0; i <= 4; ++i) {
            Groupes[i].QteMS = 0;
            Groupes[i].QteMB = 0;
        }
        ResoudreConcentres(0, 0);
    };
    depart();
    for (const Pas& p : c.Etapes) {
        if (!s.EchecFourrageConcentres)
            break;
        *pourcentages[p.Quoi] += p.Ecart;
        depart();
    }
}

void TCalculRation::ResoudreConcentres(int Niveau, int Mode)
{
    EtatIngestion& s = Ingestion;
    if (Niveau > 25) {
        s.EchecFourrageConcentres = true;
        s.MotifEchec = EtatIngestion::Motif::ConcentresInstables;
        return;
    }
    IEquationsBesoins& eq = Eq();
    const int t = typeCalcul();
    const bool croissance = typecalcul::Croissance(t);
    const bool laitiere = typecalcul::VacheLaitiere(t);
    const bool caprin = typecalcul::Caprin(t);
    const GroupeCalcul& f = Groupes[0];

    double avant[5];
    for (int i = 0; i <= 4; ++i)
        avant[i] = Groupes[i].QteMB;

    if (Niveau == 0) {
        CalculerFourrageCapacite(100);
    } else {
        double pdie = TotalFourrages.PDIE + TotalConcentres.PDIE + TotalAutres.PDIE + f.QteMS * f.PDIE;
        double uf = TotalFourrages.UF + TotalConcentres.UF + TotalAutres.UF + f.QteMS * f.UF;
        for (int i = 1; i <= 4; ++i) {
            pdie += Groupes[i].QteMB * Groupes[i].PDIE;
            uf += Groupes[i].QteMB * Groupes[i].UF;
        }
        double ratio = divisionSure(pdie, uf);
        if (ratio == 0)
            ratio = 100;
        CalculerFourrageCapacite(ratio);
    }

    // Supplies without the concentrate groups.
    const double apportUF = TotalFourrages.UF + TotalConcentres.UF + TotalAutres.UF + f.QteMS * f.UF;
    const double apportPDIN = TotalFourrages.PDIN + TotalConcentres.PDIN + TotalAutres.PDIN + f.QteMS * f.PDIN;
    const double apportPDIE = TotalFourrages.PDIE + TotalConcentres.PDIE + TotalAutres.PDIE + f.QteMS * f.PDIE;

    double besoinUFAvant = 0, besoinProdUF = 0;
    if (!croissance) {
        s.BesoinUF = eq.BesoinUF(false, false, Niveau == 0);
        besoinUFAvant = s.BesoinUF;
        besoinProdUF = LaitSaisi ? eq.BesoinUF(true, false, Niveau == 0) - s.BesoinUF : 0;
    }

    double ufMin, ufMax, pdinMin, pdinMax, pdieMin, pdieMax;
    if (s.LaitAEquilibrer && !croissance) {
        const double laitPDIN = positif(divisionSure(apportPDIN - s.BesoinPDIN, s.PDINparLitre));
        const double laitPDIE = positif(divisionSure(apportPDIE - s.BesoinPDIE, s.PDIEparLitre));
        const double laitUF = positif(divisionSure(apportUF - s.BesoinUF, s.UFparLitre));
        if (laitUF > laitPDIN && laitUF > laitPDIE) {
            ufMin = 0;
            pdinMin = (laitUF - laitPDIN) * s.PDINparLitre;
            pdieMin = (laitUF - laitPDIE) * s.PDIEparLitre;
        } else if (laitPDIE > laitUF && laitPDIE > laitPDIN) {
            pdieMin = 0;
            ufMin = (laitPDIE - laitUF) * s.UFparLitre;
            pdinMin = (laitPDIE - laitPDIN) * s.PDINparLitre;
        } else {
            pdinMin = 0;
            ufMin = (laitPDIN - laitUF) * s.UFparLitre;
            pdieMin = (laitPDIN - laitPDIE) * s.PDIEparLitre;
        }
        ufMax = pdinMax = pdieMax = 10000;
    } else if (LaitSaisi && !croissance) {
        ufMin = s.BesoinUF + s.UFMin / 100.0 * besoinProdUF - apportUF;
        ufMax = s.BesoinUF + s.UFMax / 100.0 * besoinProdUF - apportUF;
        pdinMin = s.BesoinPDIN + s.PDIMin / 100.0 * s.BesoinProdPDIN - apportPDIN;
        pdinMax = s.BesoinPDIN + s.PDIMax / 100.0 * s.BesoinProdPDIN - apportPDIN;
        pdieMin = s.BesoinPDIE + s.PDIMin / 100.0 * s.BesoinProdPDIE - apportPDIE;
        pdieMax = s.BesoinPDIE + s.PDIMax / 100.0 * s.BesoinProdPDIE - apportPDIE;
    } else {
        ufMin = s.UFMin / 100.0 * s.BesoinUF - apportUF;
        ufMax = s.UFMax / 100.0 * s.BesoinUF - apportUF;
        pdinMin = s.PDIMin / 100.0 * s.BesoinPDIN - apportPDIN;
        pdinMax = s.PDIMax / 100.0 * s.BesoinPDIN - apportPDIN;
        pdieMin = s.PDIMin / 100.0 * s.BesoinPDIE - apportPDIE;
        pdieMax = s.PDIMax / 100.0 * s.BesoinPDIE - apportPDIE;
    }
    if (pdinMin < 5)
        pdinMin = 0;
    if (pdieMin < 5)
        pdieMin = 0;
    if (ufMin < 0.1)
        ufMin = 0;
    ufMax = positif(ufMax);
    pdinMax = positif(pdinMax);
    pdieMax = positif(pdieMax);

    MatriceIngestion matrice{};
    for (int j = 0; j < 4; ++j) {
        const GroupeCalcul& g = Groupes[j + 1];
        matrice[0][size_t(j)] = g.PDIN;
        matrice[1][size_t(j)] = g.PDIE;
        matrice[2][size_t(j)] = g.UF;
        matrice[3][size_t(j)] = g.PDIN - g.PDIE;
    }
    matrice[0][4] = pdinMin;
    matrice[0][5] = pdinMax;
    matrice[1][4] = pdieMin;
    matrice[1][5] = pdieMax;
    matrice[2][4] = ufMin;
    matrice[2][5] = ufMax;
    // Goats: the ration's PDIN total must reach its PDIE total.
    matrice[3][4] = apportPDIE - apportPDIN;
    matrice[3][5] = 99999999;
    const int lignes = caprin && Mode == 1 ? 4 : 3;

    std::array<double, 8> solution{};
    const bool resolu = ModeleLPIngestion(matrice, solution, 4, lignes);
    s.EchecFourrageConcentres = !resolu;
    if (!resolu)
        s.MotifEchec = EtatIngestion::Motif::Concentres;
    double besoinUFApres = besoinUFAvant;
    if (resolu) {
        for (int i = 1; i <= 4; ++i) {
            GroupeCalcul& g = Groupes[i];
            g.QteMB = solution[size_t(i - 1)];
            g.QteMS = g.QteMB * g.PMS / 100;
        }
        if (laitiere)
            besoinUFApres = eq.BesoinUF(false, false, false);
    }
    if (caprin && !resolu && Mode == 1) {
        ResoudreConcentres(Niveau, 2);
        return;
    }
    if (resolu && Mode != 1) {
        bool change = laitiere && std::fabs(besoinUFApres - besoinUFAvant) > 0.1;
        for (int i = 0; i <= 4; ++i)
            change = change || std::fabs(Groupes[i].QteMB - avant[i]) > 0.0001;
        if (change) {
            ResoudreConcentres(Niveau + 1, Mode);
            return;
        }
    }
    if (caprin && resolu && Mode == 0)
        ResoudreConcentres(Niveau, 1);
}

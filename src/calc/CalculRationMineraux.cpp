// Intake step after the forage and concentrates: up to three Ca/P minerals chosen
// by the small feasibility programme so that digestible Ca and P fall between
// percentages of their requirements, then the magnesium and sodium sources in
// closed form from the shortfall of their element.
#include "calc/CalculRation.h"

#include "calc/EquationsBesoins.h"
#include "calc/ParseCritere.h"
#include "core/RatApplication.h"
#include "core/TypesCalcul.h"
#include "platform/text/NumberFormat.h"
#include "ration/RatParametres.h"

#include <cmath>
#include <exception>

namespace {

int typeCalcul()
{
    return RatApp ? RatApp->TypeCalcul : 0;
}

double divisionSure(double a, double b)
{
    return b == 0 ? 0 : a / b;
}

} // namespace

void TCalculRation::RechercherMineraux()
{
    const int t = typeCalcul();
    if (typecalcul::Lait(t) && !LaitSaisi)
        LaitPermisProvisoire();
    IEquationsBesoins& eq = Eq();
    EtatIngestion& s = Ingestion;
    s.BesoinCa = eq.BesoinCaDig(false);
    s.BesoinProdCa = LaitSaisi ? eq.BesoinCaDig(true) - s.BesoinCa : 0;

    int &caMin = s.CaMin, &caMax = s.CaMax, &pMin = s.PMin, &pMax = s.PMax;
    caMin = 100;
    caMax = 105;
    pMin = 100;
    pMax = 105;
    const auto tentative = [&] {
        for (int i = 5; i <= 7; ++i) {
            Groupes[i].QteMS = 0;
            Groupes[i].QteMB = 0;
        }
        ResoudreMineraux(0, caMin, caMax, pMin, pMax);
    };
    tentative();
    // Ca max to 170, then P max to 170, P min down to 85, Ca min down to 90.
    struct Pas {
        int* Pourcentage;
        int Ecart;
    };
    std::vector<Pas> pas{{&caMax, 5}};
    for (int k = 0; k < 6; ++k)
        pas.push_back({&caMax, 10});
    pas.push_back({&pMax, 5});
    for (int k = 0; k < 6; ++k)
        pas.push_back({&pMax, 10});
    for (int k = 0; k < 3; ++k)
        pas.push_back({&pMin, -5});
    for (int k = 0; k < 2; ++k)
        pas.push_back({&caMin, -5});
    for (const Pas& p : pas) {
        if (!s.EchecMineraux)
            break;
        *p.Pourcentage += p.Ecart;
        tentative();
    }
}

void TCalculRation::ResoudreMineraux(int Niveau, int CaMin, int CaMax, int PMin, int PMax)
{
    EtatIngestion& s = Ingestion;
    if (Niveau > 25) {
        s.EchecMineraux = true;
        s.MotifEchec = EtatIngestion::Motif::MinerauxInstables;
        return;
    }
    double avant[3];
    for (int i = 5; i <= 7; ++i)
        avant[i - 5] = Groupes[i].QteMB;

    // Supplies without the mineral groups; every group counts as fed here.
    double apportCa = TotalFourrages.CaDig + TotalConcentres.CaDig + TotalAutres.CaDig;
    double apportP = TotalFourrages.PDig + TotalConcentres.PDig + TotalAutres.PDig;
    for (int i = 0; i <= 4; ++i) {
        apportCa += Groupes[i].QteMB * Groupes[i].CaDig;
        apportP += Groupes[i].QteMB * Groupes[i].PDig;
    }
    IEquationsBesoins& eq = Eq();
    const double besoinP = eq.BesoinPDigCalcPRumen(false);
    const double besoinProdP = LaitSaisi ? eq.BesoinPDigCalcPRumen(true) - besoinP : 0;

    MatriceIngestion matrice{};
    for (int j = 0; j < 3; ++j) {
        matrice[0][size_t(j)] = Groupes[5 + j].CaDig;
        matrice[1][size_t(j)] = Groupes[5 + j].PDig;
    }
    if (LaitSaisi) {
        matrice[0][3] = s.BesoinCa + CaMin / 100.0 * s.BesoinProdCa - apportCa;
        matrice[0][4] = s.BesoinCa + CaMax / 100.0 * s.BesoinProdCa - apportCa;
        matrice[1][3] = besoinP + PMin / 100.0 * besoinProdP - apportP;
        matrice[1][4] = besoinP + PMax / 100.0 * besoinProdP - apportP;
    } else {
        matrice[0][3] = CaMin / 100.0 * s.BesoinCa - apportCa;
        matrice[0][4] = CaMax / 100.0 * s.BesoinCa - apportCa;
        matrice[1][3] = PMin / 100.0 * besoinP - apportP;
        matrice[1][4] = PMax / 100.0 * besoinP - apportP;
    }

    std::array<double, 8> solution{};
    const bool resolu = ModeleLPIngestion(matrice, solution, 3, 2);
    s.EchecMineraux = !resolu;
    if (!resolu)
        s.MotifEchec = EtatIngestion::Motif::Mineraux;
    if (resolu) {
        for (int i = 5; i <= 7; ++i) {
            GroupeCalcul& g = Groupes[i];
            g.QteMB = solution[size_t(i - 5)];
            g.QteMS = g.QteMB * g.PMS / 100;
        }
    }
    bool change = false;
    for (int i = 5; i <= 7; ++i)
        change = change || std::fabs(Groupes[i].QteMB - avant[i - 5]) > 0.0001;
    if (change)
        ResoudreMineraux(Niveau + 1, CaMin, CaMax, PMin, PMax);
}

void TCalculRation::CalculerMagnesium()
{
    double apport = TotalFourrages.MgDig + TotalConcentres.MgDig + TotalAutres.MgDig;
    for (int i = 0; i <= 7; ++i)
        apport += Groupes[i].QteMB * Groupes[i].MgDig;
    TotalRation.MgDig = apport;

    double besoin = 0;
    if (RatApp)
        Critere->SetParametres(RatApp->ParametresCourants);
    try {
        Critere->EvaluerFormule("EqMgDig", besoin);
    } catch (const std::exception&) {
        // An unreadable magnesium requirement counts as none.
        besoin = 0;
    }
    GroupeCalcul& g = Groupes[8];
    if (besoin - apport > 0) {
        g.QteMB = divisionSure(besoin - apport, g.MgDig);
        g.QteMS = g.PMS / 100 * g.QteMB;
    }
}

void TCalculRation::CalculerSodium()
{
    GroupeCalcul& g = Groupes[9];
    const int t = typeCalcul();
    if (RatApp)
        Critere->SetParametres(RatApp->ParametresCourants);
    if (typecalcul::Croissance(t)) {
        double apport = TotalFourrages.NaDig + TotalConcentres.NaDig + TotalAutres.NaDig;
        for (int i = 0; i <= 8; ++i)
            apport += Groupes[i].QteMB * Groupes[i].NaDig;
        TotalRation.NaDig = apport;
        double besoin = 0;
        Critere->EvaluerFormule("EqNaDig", besoin);
        if (besoin > apport) {
            g.QteMB = divisionSure(besoin - apport, g.NaDig);
            g.QteMS = g.PMS / 100 * g.QteMB;
        }
        return;
    }
    double apport = TotalFourrages.NaTot + TotalConcentres.NaTot + TotalAutres.NaTot;
    double ms = TotalFourrages.MS + TotalConcentres.MS + TotalAutres.MS;
    for (int i = 0; i <= 8; ++i) {
        apport += Groupes[i].QteMB * Groupes[i].NaTot;
        ms += Groupes[i].QteMS;
    }
    TotalRation.NaTot = apport;
    double teneur = 0;
    if (!RatApp || !vx::tryStrToFloat(GetParamField(RatApp->ParametresCourants, "Na", "PAR_RECOM"), teneur))
        teneur = 0;
    const double cible = teneur * ms;
    if (apport < cible) {
        g.QteMB = divisionSure(cible - apport, g.NaTot);
        g.QteMS = g.PMS / 100 * g.QteMB;
    }
}

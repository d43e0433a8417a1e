// The fattening plan's run on a young bull's workbook, offscreen: 20 rations
// copied from the reference, written, shown as tabs and each calculated by the
// main window's calculate action, then the tabs rebuilt. The workbook is
// opened again, untimed, before each run.
#include "SessionFenetre.h"

#include "analyses/CreationRations.h"
#include "analyses/GenerationRations.h"
#include "platform/text/Dates.h"

#include <QTabBar>

namespace {

// One young bull ration with three feed lines.
bool ecrireTaurillon(const std::string& chemin)
{
    bench::ClasseurBench c;
    auto& r = c.rations;
    r.append();
    r.fieldByName("RAT_NORAT").setAsInteger(10);
    r.fieldByName("RAT_LIBELLE").setAsString("Taurillons");
    r.fieldByName("RAT_ESPECE").setAsInteger(20);
    r.fieldByName("RAT_TYPERAT").setAsInteger(20470);
    r.fieldByName("RAT_GROUPNUMBER").setAsInteger(0);
    r.fieldByName("RAT_GROUPLIBELLE").setAsString("Lot");
    r.fieldByName("RAT_PDSVIF").setAsFloat(450);
    r.fieldByName("RAT_GMQ").setAsInteger(1400);
    r.post();
    struct Aliment {
        int no;
        const char* nom;
        double pms, ufv, pdie, kgms;
    } aliments[] = {{1, "Ensilage de mais", 33, 0.85, 65, 6}, {2, "Ble", 87, 1.1, 100, 2}, {3, "Tourteau", 88, 1.0, 250, 1}};
    int ordre = 10;
    for (const Aliment& a : aliments) {
        auto& l = c.lignes;
        l.append();
        l.fieldByName("DRA_NORAT").setAsInteger(10);
        l.fieldByName("DRA_ORDRE").setAsInteger(ordre);
        l.fieldByName("DRA_NOALI").setAsInteger(a.no);
        l.fieldByName("DRA_TYPE1LIGNE").setAsInteger(1);
        l.fieldByName("DRA_NOM").setAsString(a.nom);
        l.fieldByName("DRA_KGMS").setAsFloat(a.kgms);
        l.fieldByName("DRA_KGMB").setAsFloat(a.kgms * 100 / a.pms);
        l.fieldByName("DRA_PMS").setAsFloat(a.pms);
        l.fieldByName("DRA_UFV").setAsFloat(a.ufv);
        l.fieldByName("DRA_PDIE").setAsFloat(a.pdie);
        l.post();
        ordre += 10;
    }
    return c.enregistrer(chemin);
}

struct Session : bench::SessionFenetre {
    std::string chemin;
    bool pret = false;
    Session()
        : SessionFenetre("generer_rations_gui_bench", "vx-bench-generer", ecrireTaurillon),
          chemin(programme.racine.string() + "/Bench.rat")
    {
        pret = ouverte;
    }
    // The workbook as written, the bull ration current.
    bool rouvrir()
    {
        if (!fenetre || !DmRation)
            return false;
        DmRation->RatFichierRation->ModifiedFlag = false;
        if (!fenetre->acClasseurFermerExecute())
            return false;
        fenetre->OpenClasseur(chemin);
        QCoreApplication::processEvents();
        return DmRation && DmRation->RatFichierRation->recordCount() == 1;
    }
};

void BM_PlanEngraissement20Rations(benchmark::State& state)
{
    Session* s = bench::sessionPrete<Session>(state, "the screen did not open on the workbook");
    if (!s)
        return;
    TEntreesPlan e;
    e.PoidsDebut = 300;
    e.PoidsFin = 700;
    e.Gmq = 1400;
    e.NbRations = 20;
    e.NbAnimaux = 30;
    e.Date = vx::encodeDate(2026, 3, 1);
    for (auto _ : state) {
        state.PauseTiming();
        if (!s->rouvrir()) {
            state.SkipWithError("the workbook did not open again");
            return;
        }
        const TCourbeCroissance courbe(RatApp->ParametresCourants, RatApp->TypeCalcul, "CC");
        state.ResumeTiming();
        const TPlanEngraissement plan = CalculerPlan(courbe, e);
        TCreationRations creation(*DmRation, *s->fenetre);
        GenererRationsEngraissement(creation, plan, e, "Taurillons");
        benchmark::DoNotOptimize(DmRation->RatFichierRation->recordCount());
    }
    if (DmRation->RatFichierRation->recordCount() != 20)
        state.SkipWithError("the plan did not make 20 rations");
}
BENCHMARK(BM_PlanEngraissement20Rations)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

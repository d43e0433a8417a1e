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

// One young bull ration with three feed lines (values of the calculation test
// workbook): maize silage and wheat calculated, soybean meal as given.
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
        int type;
        double pms, ueb, ufv, pdin, pdie, mat, kgms;
        bool calc;
        double autres[14];
    } aliments[] = {
        {3, "Ensilage de mais", 33000, 32, 1.05, 0.81, 44, 66, 7.5, 6, true,
         {0.9, 17, 19, 42, 30, 2.5, 0.8, 2.2, 1.21, 1.2, 0.3, 0.1, 11, 3}},
        {16, "Ble tendre", 33001, 87, 0, 1.02, 72, 88, 10.5, 2, true,
         {1.03, 22, 2.2, 11, 60, 0.5, 0.275, 3.1, 1.705, 1, 0.25, 0.1, 4, 0.6}},
        {20, "Tourteau de soja 48", 33001, 88, 0, 1.05, 343, 240, 46, 1, false,
         {1.06, 160, 5, 12, 1, 3.3, 1.815, 6.3, 3.465, 2.7, 0.675, 0.1, 21, 0.3}}};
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
        l.fieldByName("DRA_TYPE").setAsInteger(a.type);
        l.fieldByName("DRA_CALC").setAsBoolean(a.calc);
        if (a.ueb > 0)
            l.fieldByName("DRA_UEB").setAsFloat(a.ueb);
        l.fieldByName("DRA_UFV").setAsFloat(a.ufv);
        l.fieldByName("DRA_PDIN").setAsFloat(a.pdin);
        l.fieldByName("DRA_PDIE").setAsFloat(a.pdie);
        l.fieldByName("DRA_MAT").setAsFloat(a.mat);
        const char* mineraux[] = {"DRA_UFL", "DRA_PDIA", "DRA_CELLBRUTE", "DRA_NDF", "DRA_AMIDTOT", "DRA_CATOT",
                                  "DRA_CADIG", "DRA_PTOT", "DRA_PDIG", "DRA_MGTOT", "DRA_MGDIG", "DRA_NATOT",
                                  "DRA_KTOT", "DRA_CLTOT"};
        for (std::size_t k = 0; k < std::size(mineraux); ++k)
            l.fieldByName(mineraux[k]).setAsFloat(a.autres[k]);
        // Every other feed value given as 0, as a feed card with its columns filled.
        for (int k = l.fieldIndex("DRA_UEL"), fin = l.fieldIndex("DRA_VAL1"); k < fin; ++k)
            if (vx::Field& f = l.field(k); f.isNull() && f.type() == vx::FieldType::Float)
                f.setAsFloat(0);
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
    // The engine's own messages, if any ration could not be calculated.
    state.counters["messages"] = double(s->ui.messages().size());
}
BENCHMARK(BM_PlanEngraissement20Rations)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

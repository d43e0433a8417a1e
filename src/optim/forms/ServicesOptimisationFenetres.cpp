#include "optim/forms/ServicesOptimisationFenetres.h"

#include "core/RatApplication.h"
#include "optim/OptimisationRation.h"
#include "optim/forms/FmAbortOptim.h"
#include "optim/forms/FmListeAlimentsCarte.h"
#include "optim/forms/FmListeAlimentsOptim.h"
#include "optim/forms/FmSelectFichierAliCarte.h"

#include <QApplication>

ServicesOptimisationFenetres::ServicesOptimisationFenetres(TDmRation& Dm, TCalculRation& Calcul,
                                                           const std::string& DossierProgramme)
    : m_dm(Dm), m_dossierProgramme(DossierProgramme),
      m_optimisation(std::make_unique<TOptimisationRation>(Dm, Calcul))
{
    m_optimisation->DossierDiagnostic = DossierProgramme;
    // Made without owner, shown modeless, freed at the end of the study or scan.
    m_optimisation->CreerProgression = [] { return std::unique_ptr<IProgressionOptim>(new TFmAbortOptim); };
}

ServicesOptimisationFenetres::~ServicesOptimisationFenetres() = default;

void ServicesOptimisationFenetres::OptimiserRation(double PoidsCaDig, double PoidsPDig, double PoidsMgDig)
{
    SolutionTrouvee = false;
    ModeChoix = false;
    AlimentCarteTrouve = false;
    TexteSolutions.clear();
    MeilleureCombinaison = -1;
    MotifEchec.clear();
    m_optimisation->OptimiserRation(PoidsCaDig, PoidsPDig, PoidsMgDig);
    const ContexteOptimisation& ctx = m_optimisation->Ctx;
    SolutionTrouvee = ctx.SolutionTrouvee;
    ModeChoix = ctx.ModeChoix;
    TexteSolutions = ctx.TexteSolutions;
    MeilleureCombinaison = int(ctx.MeilleureCombinaison);
    AlimentCarteTrouve = ctx.AlimentCarteTrouve;
    MotifEchec = ctx.MotifEchec;
}

void ServicesOptimisationFenetres::ReporterCalculRation()
{
    m_optimisation->ReporterEncombrementRation();
}

void ServicesOptimisationFenetres::ProposerListeAliments()
{
    ProposerListeAlimentsOptim(m_dm, QApplication::activeWindow());
}

void ServicesOptimisationFenetres::CreateCarte(const std::string& FichierAliments, const std::string& TypeAliment,
                                               const std::string& NomTarif, double Tarif)
{
    TFmListeAlimentsCarte::CreateCarte(m_dm, QApplication::activeWindow(), TypeAliment, FichierAliments, NomTarif,
                                       Tarif);
}

IServicesOptimisation::ChoixAlimentCarte ServicesOptimisationFenetres::ChoisirFichierAliCarte()
{
    const std::string donnees = RatApp ? RatApp->RepertoireData : m_dossierProgramme + "Data/";
    TFmSelectFichierAliCarte choix(donnees, m_dossierProgramme, QApplication::activeWindow());
    if (choix.ChoixNecessaire && choix.exec() != QDialog::Accepted)
        return {};
    return {choix.FichierAliments, choix.NomTarif, choix.TypeAliment, choix.Tarif};
}

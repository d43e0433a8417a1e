#pragma once
// The optimisation as the program's windows offer it: the command over the
// main window's ration data module and engine, with the progress window of
// the long modes, its results copied for the calculate action.
#include "optim/ServicesOptimisation.h"

#include <memory>

class TDmRation;
class TCalculRation;
class TOptimisationRation;

class ServicesOptimisationFenetres : public IServicesOptimisation {
public:
    // The diagnostic files go to the program folder.
    ServicesOptimisationFenetres(TDmRation& Dm, TCalculRation& Calcul, const std::string& DossierProgramme);
    ~ServicesOptimisationFenetres() override;

    void OptimiserRation(double PoidsCaDig, double PoidsPDig, double PoidsMgDig) override;
    void ReporterCalculRation() override;

    // The candidate-feed list of the current line.
    void ProposerListeAliments() override;
    // The types and tariffs of Expert.ini in the data folder; the dialog opens
    // only when the user has a choice to make.
    ChoixAlimentCarte ChoisirFichierAliCarte() override;
    // The custom compound feed of the current line.
    void CreateCarte(const std::string& FichierAliments, const std::string& TypeAliment, const std::string& NomTarif,
                     double Tarif) override;

    TOptimisationRation& Optimisation() { return *m_optimisation; }

private:
    TDmRation& m_dm;
    std::string m_dossierProgramme;
    std::unique_ptr<TOptimisationRation> m_optimisation;
};

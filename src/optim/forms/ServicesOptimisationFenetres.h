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

    // The candidate-feed list of the current line.
    void ProposerListeAliments() override;
    // The custom-feed type and tariff and the custom compound feed come with
    // their own dialogs, not built yet: nothing opens.
    ChoixAlimentCarte ChoisirFichierAliCarte() override { return {}; }
    // The custom compound feed of the current line.
    void CreateCarte(const std::string& FichierAliments, const std::string& TypeAliment, const std::string& NomTarif,
                     double Tarif) override;

    TOptimisationRation& Optimisation() { return *m_optimisation; }

private:
    TDmRation& m_dm;
    std::unique_ptr<TOptimisationRation> m_optimisation;
};

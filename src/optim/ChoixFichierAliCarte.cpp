#include "optim/ChoixFichierAliCarte.h"

ChoixFichierAliCarte ChoixInitialAliCarte(const std::vector<TypeExpert>& Types)
{
    ChoixFichierAliCarte choix;
    if (Types.empty())
        return choix;
    const TypeExpert& premier = Types.front();
    choix.FichierAliments = premier.Fichier;
    choix.TypeAliment = premier.Nom;
    choix.ChoixNecessaire = Types.size() > 1 || premier.Tarifs.size() > 1;
    if (Types.size() == 1 && premier.Tarifs.size() == 1) {
        // A single configured tariff is the manufacturer's price: it applies.
        if (const auto montant = MontantTarifExpert(premier.Tarifs.front().Montant)) {
            choix.NomTarif = premier.Tarifs.front().Nom;
            choix.Tarif = *montant;
        } else {
            choix.ChoixNecessaire = true;
        }
    }
    return choix;
}

#pragma once
// The window benchmarks' calculable workbook: the engine benchmark's twenty-line
// dairy-cow ration, its lines calculated, alone in one group, written as the
// program writes a workbook.
#include "RationLaitiere.h"
#include "SessionFenetre.h"

#include "ration/ParametresCache.h"

#include <string>

namespace bench {

inline bool ecrireClasseurLaitier(const std::string& chemin)
{
    TParametresCache cache(dossierDonnees() + "/");
    TRatParametres* table = nullptr;
    int type = 0;
    if (!cache.Choisir(10020, table, type))
        return false;
    ClasseurBench classeur;
    auto& [rations, lignes, cumuls, res, min, max, state, cout, resultats, parametres] = classeur;
    RemplirRationLaitiere(table, rations, cumuls, lignes, resultats, parametres, true);
    rations.first();
    rations.edit();
    rations.fieldByName("RAT_LIBELLE").setAsString("Vache laitière");
    rations.fieldByName("RAT_ESPECE").setAsInteger(10);
    rations.fieldByName("RAT_GROUPNUMBER").setAsInteger(0);
    rations.fieldByName("RAT_GROUPLIBELLE").setAsString("Troupeau");
    rations.post();
    for (auto* t : {&res, &min, &max, &state, &cout}) {
        t->append();
        t->fieldByName("CRA_NORAT").setAsInteger(10);
        t->post();
    }
    return classeur.enregistrer(chemin);
}

} // namespace bench

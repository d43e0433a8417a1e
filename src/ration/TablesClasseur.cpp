#include "ration/TablesClasseur.h"

#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"

std::array<TMvrRatMemTable*, 10> TablesClasseur::Toutes() const
{
    return {Rations, Lignes, Cumuls, RatRes, RatMin, RatMax, RatState, RatCout, Resultats, Parametres};
}

std::array<TRatFichierCumulRation*, 5> TablesClasseur::Optimisation() const
{
    return {RatRes, RatMin, RatMax, RatState, RatCout};
}

std::array<TMvrRatMemTable*, 8> TablesClasseur::ParRation() const
{
    return {Lignes, Cumuls, RatRes, RatMin, RatMax, RatState, RatCout, Resultats};
}

struct JeuTablesClasseur::Proprietes {
    TRatFichierRation rations;
    TRatFichierDetailRation lignes;
    TRatFichierCumulRation cumuls, res, min, max, state, cout;
    TRatFichierResultatRation resultats;
    TRatFichierParamRation parametres;
};

JeuTablesClasseur::JeuTablesClasseur() : m_proprietes(std::make_unique<Proprietes>())
{
    Proprietes& p = *m_proprietes;
    m_tables = {&p.rations, &p.lignes, &p.cumuls, &p.res, &p.min, &p.max, &p.state, &p.cout, &p.resultats,
                &p.parametres};
    for (TMvrRatMemTable* t : Toutes())
        t->open();
}

JeuTablesClasseur::~JeuTablesClasseur() = default;

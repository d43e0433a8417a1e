// The main calculation sequence: once the fixed lines are totalled and the groups
// hold their quantities, every total row, the results, the penalty indicators and
// the distribution quantities of the current ration.
#include "calc/CalculRation.h"

#include "core/RatApplication.h"
#include "core/TypesCalcul.h"
#include "ration/RatFichierCumulRation.h"

namespace {

// The steps reach order-0 rows too; the screens see only rows of order above 0
// again, whichever way the sequence ends.
class FiltreToutesLignes {
public:
    explicit FiltreToutesLignes(TRatFichierCumulRation* Table)
        : m_table(Table)
    {
        if (m_table)
            m_table->SetRationFilter(false);
    }
    ~FiltreToutesLignes()
    {
        if (m_table)
            m_table->SetRationFilter(true);
    }
    FiltreToutesLignes(const FiltreToutesLignes&) = delete;
    FiltreToutesLignes& operator=(const FiltreToutesLignes&) = delete;

private:
    TRatFichierCumulRation* m_table;
};

} // namespace

void TCalculRation::SequenceCalcul()
{
    const int type = RatApp ? RatApp->TypeCalcul : 0;
    if (typecalcul::Lait(type))
        LaitPermisProvisoire();

    // Group 0 (the calculated forage) counts by dry matter, the others as fed.
    const TotalLignes* fixes[] = {&TotalFourrages, &TotalConcentres, &TotalAutres};
    double ms = 0, mb = 0, uf = 0;
    for (const TotalLignes* t : fixes) {
        ms += t->MS;
        mb += t->MB;
        uf += t->UF;
    }
    for (int g = 0; g < 10; ++g) {
        ms += Groupes[g].QteMS;
        mb += Groupes[g].QteMB;
        uf += (g == 0 ? Groupes[g].QteMS : Groupes[g].QteMB) * Groupes[g].UF;
    }
    TotalRation.MS = ms;
    TotalRation.MB = mb;
    TotalRation.UF = uf;

    {
        FiltreToutesLignes filtre(RatFichierCumulRation);
        CumulerApports();
        ApportsParKgMS();
        CalculerBesoins();
        CalculerRecommandations();
        CalculerEcarts("kg");
        CalculerEcarts("Jour");
        if (typecalcul::Lait(type))
            CalculerLaitPermis();
        else if (typecalcul::Croissance(type))
            CalculerGMQPermis();
        else if (type == 13)
            CalculerGMQPermisType13();
        CalculerResultats();
        CalculerIndicateurs();
    }
    CalculerQuantitesDistribuees();
}

/*
 * Shows four read-only grids over the parameter set, the ration lines, the per-ration parameters
 * and the results, with the per-ration row count below them. Creation switches off the filters of
 * the active ration tables and sorts the per-ration parameters by code type, id and ration number.
 * It first notes the earlier filter states and sort. The destructor detaches the grids first, then
 * restores the sort and the filters.
 */
#include "settings/forms/FmParamCourants.h"

#include "core/RatApplication.h"
#include "platform/qt/DbGrid.h"
#include "ration/DmRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatParametres.h"

#include <QGridLayout>
#include <QLabel>

#include <cstdlib>

using vx::qt::DbGrid;
using vx::qt::DbGridColumn;

namespace {

// Every column of the table, as it stands.
void lier(DbGrid& g, vx::Dataset* t)
{
    // One column 90 wide per field, titled with the field name; a null table gives an empty grid
    // with no dataset.
    std::vector<DbGridColumn> colonnes;
    if (t)
        for (int i = 0; i < t->fieldCount(); ++i) {
            DbGridColumn c;
            c.fieldName = t->field(i).name();
            c.title = QString::fromStdString(t->field(i).name());
            c.width = 90;
            colonnes.push_back(std::move(c));
        }
    g.setColumns(std::move(colonnes));
    g.setDataset(t);
    g.setGridReadOnly(true);
}

} // namespace

// True for any non-empty value other than exactly "0": "1" and "00" count, while "" and "0" do
// not.
bool TFmParamCourants::ModeDeveloppeur()
{
    const char* v = std::getenv(VariableDeveloppeur);
    return v && *v && std::string(v) != "0";
}

TFmParamCourants::TFmParamCourants(QWidget* parent) : TFmModale(parent)
{
    setObjectName(QStringLiteral("FmParamCourants"));
    auto* grille = new QGridLayout(this);
    auto creer = [this](const char* nom) {
        auto* g = new DbGrid(this);
        g->setObjectName(QString::fromLatin1(nom));
        return g;
    };
    dbgParametres = creer("dbgParametres");
    dbgLignes = creer("dbgLignes");
    dbgParamRation = creer("dbgParamRation");
    dbgResultats = creer("dbgResultats");
    lbNombre = new QLabel(this);
    lbNombre->setObjectName(QStringLiteral("lbNombre"));
    grille->addWidget(dbgParametres, 0, 0);
    grille->addWidget(dbgLignes, 0, 1);
    grille->addWidget(dbgParamRation, 1, 0);
    grille->addWidget(dbgResultats, 1, 1);
    grille->addWidget(lbNombre, 2, 0, 1, 2);
    FormCreate();
    resize(1200, 800);
}

void TFmParamCourants::FormCreate()
{
    TFmModale::FormCreate();
    setWindowTitle(QStringLiteral("ParametresCourants"));
    TDmRation* dm = DmRation;
    vx::Dataset* parametres = RatApp ? RatApp->ParametresCourants : nullptr;
    m_paramRation = dm ? dm->RatFichierParamRation.get() : nullptr;
    if (dm) {
        for (vx::Dataset* t : {static_cast<vx::Dataset*>(dm->RatFichierParamRation.get()),
                               static_cast<vx::Dataset*>(dm->RatMin.get()),
                               static_cast<vx::Dataset*>(dm->RatFichierDetailRation.get()), dm->RatFichierAliment})
            if (t && t->active()) {
                // Only active tables are touched, and each one's earlier filter state is kept for
                // the destructor.
                m_filtres.push_back({t, t->filtered()});
                t->setFiltered(false);
            }
        m_triAvant = m_paramRation->sortFields();
        if (m_paramRation->active())
            m_paramRation->sortOn("PAR_CODETYPE;PAR_ID;PAR_NORAT");
    }
    // When the application has no current parameter set, the first grid shows the per-ration
    // parameters instead.
    lier(*dbgParametres, parametres ? parametres : m_paramRation);
    lier(*dbgLignes, dm ? dm->RatFichierDetailRation.get() : nullptr);
    lier(*dbgParamRation, m_paramRation);
    lier(*dbgResultats, dm ? dm->RatRes.get() : nullptr);
    // Zero when the per-ration table is missing or closed.
    lbNombre->setText(QString::number(m_paramRation && m_paramRation->active() ? m_paramRation->recordCount() : 0));
}

TFmParamCourants::~TFmParamCourants()
{
    // The grids are detached before the tables are refiltered and resorted.
    for (DbGrid* g : {dbgParametres, dbgLignes, dbgParamRation, dbgResultats})
        g->setDataset(nullptr);
    // The owners of these tables filter them from their own state; they are
    // given back as they were, order included.
    if (m_paramRation && m_paramRation->active() && DmRation && m_paramRation == DmRation->RatFichierParamRation.get()) {
        // An empty saved sort means there was none, so the sort is removed rather than set to
        // nothing.
        if (m_triAvant.empty())
            m_paramRation->removeSort();
        else
            m_paramRation->sortOn(m_triAvant);
    }
    // A filter is switched back on only if it was on before and the table is still open.
    for (const Filtre& f : m_filtres)
        if (f.actif && f.table->active())
            f.table->setFiltered(true);
}

/*
 * Helpers shared by the plan windows. MonterGrillesPlan ties a plan grid and a synthesis grid to
 * their tables and gives both one cell painter. That painter reads PLAN_NOM and PLAN_TYPEALI from
 * whichever grid it paints. The other helpers build the synthesis panel, the foot's buttons and
 * the cover label, size the synthesis grid, and set the captions of a print. The cover is made
 * last and placed over the union of the plan and synthesis rectangles.
 */
#include "analyses/forms/GrillesPlan.h"

#include "core/forms/Fenetres.h"
#include "core/forms/TexteQt.h"
#include "platform/dataset/Dataset.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "platform/report/Report.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

void MonterGrillesPlan(vx::qt::DbGrid& Plan, vx::Dataset& TablePlan, vx::qt::DbGrid& Synthese,
                       vx::Dataset& TableSynthese, const std::vector<vx::qt::DbGridColumn>& Colonnes,
                       const QColor& Texte, std::function<std::optional<QColor>(int Colonne)> FondColonne)
{
    // The copy keeps the same number of columns as the plan but leaves the first one without a
    // field, so the synthesis shows that column empty while staying aligned.
    std::vector<vx::qt::DbGridColumn> synthese = Colonnes;
    if (!synthese.empty())
        synthese.front().fieldName.clear();
    Plan.setDataset(&TablePlan);
    Plan.setColumns(Colonnes);
    Plan.setGridReadOnly(true);
    Plan.setRowSelect(true);
    Plan.setSharedTitleLine(true);
    Plan.setRowHeight(HauteurLigneGrille());
    Synthese.setDataset(&TableSynthese);
    Synthese.setColumns(synthese);
    Synthese.setGridReadOnly(true);
    Synthese.setTitleRowVisible(false);
    Synthese.setRowHeight(HauteurLigneGrille());
    Synthese.setMasterGrid(&Plan);

    // The painter is copied into both grids, each copy holding its own FondColonne.
    auto peindre = [Texte, FondColonne = std::move(FondColonne)](vx::qt::DbGrid& g, vx::qt::DbGridCellPaint& p) {
        p.foreground = Texte;
        const vx::Variant nom = g.gridModel().value(p.row, "PLAN_NOM");
        // Unnamed rows are made white before FondColonne is asked, so a column colour never
        // reaches them.
        if (nom.isNull() || nom.string().empty()) {
            p.background = Qt::white;
            return;
        }
        if (const std::optional<QColor> fond = FondColonne(p.column)) {
            p.background = *fond;
            return;
        }
        const vx::Variant t = g.gridModel().value(p.row, "PLAN_TYPEALI");
        // A null type counts as 0; types 0 and 1 have their own colours and any other type is
        // white.
        const int type = t.isNull() ? 0 : int(t.integer());
        p.background = type == 0 ? QColor(205, 253, 193) : type == 1 ? QColor(206, 227, 231) : QColor(Qt::white);
    };
    Plan.onPaintCell = peindre;
    Synthese.onPaintCell = peindre;
}

int HauteurSynthesePlan(int Lignes, int HauteurOnglets)
{
    // With a row height of 20, 3 rows and normal fonts: 3*20+28-5 = 83; under tabs 22 high,
    // 83-22+8 = 69, which is above the floor of 20+4 = 24.
    const int hauteur = Lignes * HauteurLigneGrille() + 28 - (EstEcranGrandesPolices() ? 0 : 5);
    return std::max(hauteur - HauteurOnglets + 8, HauteurLigneGrille() + 4);
}

void PoserTexteEdition(vx::report::Report& Rapport, const std::string& Nom, const QString& Texte)
{
    if (vx::report::ReportComponent* c = Rapport.component(Nom))
        c->caption = Texte.toStdString();
}

void PoserTitresPlan(vx::report::Report& Rapport, const QString& Titre)
{
    PoserTexteEdition(Rapport, "ppLbTitre", Titre);
    PoserTexteEdition(Rapport, "ppLbAliments", TexteQt(35000));
    PoserTexteEdition(Rapport, "ppLbResultats", TexteQt(35010));
    PoserTexteEdition(Rapport, "ppLbNum", TexteQt(24002));
    PoserTexteEdition(Rapport, "ppLbLib", TexteQt(24003));
}

QWidget* CreerSynthesePlan(QWidget* Fenetre, QTabBar*& Onglets, std::initializer_list<int> Textes)
{
    auto* panneau = new QWidget(Fenetre);
    panneau->setObjectName("pnCumuls");
    auto* l = new QVBoxLayout(panneau);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    Onglets = new QTabBar(panneau);
    Onglets->setObjectName("tcCumuls");
    for (int id : Textes)
        Onglets->addTab(TexteQt(id));
    l->addWidget(Onglets);
    return panneau;
}

QHBoxLayout* CreerPiedPlan(QDialog* Fenetre, QPushButton*& Imprimer, QPushButton*& Fermer)
{
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    Imprimer = new QPushButton(TexteQt(100131), Fenetre);
    Imprimer->setObjectName("btImprimer");
    Fermer = new QPushButton(TexteQt(100127), Fenetre);
    Fermer->setObjectName("btFermer");
    boutons->addWidget(Imprimer);
    boutons->addWidget(Fermer);
    // Only Close is connected here; the window connects Print itself.
    QObject::connect(Fermer, &QPushButton::clicked, Fenetre, &QDialog::reject);
    return boutons;
}

QLabel* CreerCachePlan(QWidget* Fenetre)
{
    auto* cache = new QLabel(TexteQt(17012), Fenetre);
    cache->setObjectName("pnCache");
    cache->setAlignment(Qt::AlignCenter);
    cache->setWordWrap(true);
    // The filled background hides the grids beneath the cover.
    cache->setAutoFillBackground(true);
    QFont gras = cache->font();
    gras.setBold(true);
    cache->setFont(gras);
    return cache;
}

void MontrerCachePlan(QLabel& Cache, const QString& Texte, const QWidget& Plan, const QWidget& Synthese)
{
    Cache.setText(Texte);
    Cache.show();
    // Raising keeps the cover above the grids.
    Cache.raise();
    PlacerCachePlan(Cache, Plan, Synthese);
}

void PlacerCachePlan(QLabel& Cache, const QWidget& Plan, const QWidget& Synthese)
{
    // The layout is activated first so that the two geometries are up to date before they are
    // joined.
    if (QWidget* fenetre = Cache.parentWidget(); fenetre && fenetre->layout())
        fenetre->layout()->activate();
    Cache.setGeometry(Plan.geometry().united(Synthese.geometry()));
}

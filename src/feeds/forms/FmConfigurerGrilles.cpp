#include "feeds/forms/FmConfigurerGrilles.h"

#include "core/forms/TexteQt.h"
#include "feeds/forms/GrilleAliments.h"
#include "platform/dataset/Field.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"

#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using vx::qt::DbGrid;

TFmConfigurerGrilles::TFmConfigurerGrilles(DbGrid& grille, DbGrid* grille2, QWidget* parent)
    : TFmModale(parent), m_grille(grille), m_grille2(grille2)
{
    setObjectName("FmConfigurerGrilles");
    auto* racine = new QHBoxLayout(this);
    clbColonnes = new QListWidget(this);
    clbColonnes->setObjectName("clbColonnes");
    racine->addWidget(clbColonnes, 1);
    auto* boutons = new QVBoxLayout;
    auto bouton = [this, boutons](const char* nom, int id) {
        auto* b = new QPushButton(TexteSansRaccourci(id), this);
        b->setObjectName(nom);
        boutons->addWidget(b);
        return b;
    };
    btTous = bouton("btTous", 28000);
    btAucun = bouton("btAucun", 28001);
    btVersHaut = bouton("btVersHaut", 28002);
    btVersBas = bouton("btVersBas", 28003);
    boutons->addStretch();
    btFermer = bouton("btFermer", 100127);
    racine->addLayout(boutons);
    connect(btTous, &QPushButton::clicked, this, &TFmConfigurerGrilles::btTousClick);
    connect(btAucun, &QPushButton::clicked, this, &TFmConfigurerGrilles::btAucunClick);
    connect(btVersHaut, &QPushButton::clicked, this, &TFmConfigurerGrilles::btVersHautClick);
    connect(btVersBas, &QPushButton::clicked, this, &TFmConfigurerGrilles::btVersBasClick);
    connect(btFermer, &QPushButton::clicked, this, &QDialog::accept);
    connect(clbColonnes, &QListWidget::itemChanged, this, &TFmConfigurerGrilles::clbColonnesClickCheck);

    FormCreate();
    setWindowTitle(TexteQt(5029));
    m_enCours = true;
    for (int v = 0; v < m_grille.columnCount(); ++v) {
        const vx::qt::DbGridColumn& c = m_grille.column(m_grille.columnAtVisual(v));
        if (c.minWidth == 99)
            continue;
        auto* item = new QListWidgetItem(QString(c.title).replace('\n', ' '), clbColonnes);
        if (Fixe(v)) {
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::PartiallyChecked);
        } else {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(c.visible ? Qt::Checked : Qt::Unchecked);
        }
        m_colonnes.push_back(v);
    }
    m_enCours = false;
}

bool TFmConfigurerGrilles::Fixe(int visuel) const
{
    const vx::Field* f = m_grille.gridModel().field(m_grille.columnAtVisual(visuel));
    return f && f->tag() > 0;
}

void TFmConfigurerGrilles::Montrer(int visuel, bool visible)
{
    const int i = m_grille.columnAtVisual(visuel);
    m_grille.setColumnVisible(i, visible);
    if (visible)
        m_grille.setColumnWidth(i, 60);
    if (m_grille2 && visuel < m_grille2->columnCount()) {
        const int j = m_grille2->columnAtVisual(visuel);
        m_grille2->setColumnVisible(j, visible);
        m_grille2->setColumnWidth(j, m_grille.columnWidth(i));
    }
}

void TFmConfigurerGrilles::clbColonnesClickCheck(QListWidgetItem* item)
{
    if (m_enCours)
        return;
    const int row = clbColonnes->row(item);
    if (row < 0 || row >= int(m_colonnes.size()))
        return;
    const int v = m_colonnes[std::size_t(row)];
    m_enCours = true;
    if (Fixe(v))
        item->setCheckState(Qt::PartiallyChecked);
    else
        Montrer(v, item->checkState() == Qt::Checked);
    m_enCours = false;
}

void TFmConfigurerGrilles::btTousClick()
{
    m_enCours = true;
    for (int row = 0; row < clbColonnes->count(); ++row) {
        const int v = m_colonnes[std::size_t(row)];
        if (Fixe(v))
            continue;
        clbColonnes->item(row)->setCheckState(Qt::Checked);
        Montrer(v, true);
    }
    m_enCours = false;
}

void TFmConfigurerGrilles::btAucunClick()
{
    m_enCours = true;
    for (int row = 0; row < clbColonnes->count(); ++row) {
        const int v = m_colonnes[std::size_t(row)];
        if (Fixe(v))
            continue;
        clbColonnes->item(row)->setCheckState(Qt::Unchecked);
        Montrer(v, false);
    }
    m_enCours = false;
}

// Items i and j (j = i - 1 or i + 1) change places, and their columns with them,
// in both grids; a column never offered between them stays where it is.
void TFmConfigurerGrilles::Echanger(int i, int j)
{
    const int haut = std::min(i, j);
    const int bas = std::max(i, j);
    const int p = m_colonnes[std::size_t(bas)];
    const int q = m_colonnes[std::size_t(haut)];
    for (DbGrid* g : {&m_grille, m_grille2}) {
        if (!g || p >= g->columnCount())
            continue;
        g->moveColumn(p, q);
        g->moveColumn(q + 1, p);
    }
    m_enCours = true;
    QListWidgetItem* item = clbColonnes->takeItem(bas);
    clbColonnes->insertItem(haut, item);
    m_enCours = false;
    clbColonnes->setCurrentRow(j);
}

void TFmConfigurerGrilles::btVersHautClick()
{
    const int i = clbColonnes->currentRow();
    if (i <= 0)
        return;
    // The first three columns of the feed table stay first.
    if (m_grille.objectName() == "dbgListeAliments" && i <= 2)
        return;
    Echanger(i, i - 1);
}

void TFmConfigurerGrilles::btVersBasClick()
{
    const int i = clbColonnes->currentRow();
    if (i < 0 || i >= clbColonnes->count() - 1)
        return;
    Echanger(i, i + 1);
}

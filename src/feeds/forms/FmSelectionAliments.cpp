#include "feeds/forms/FmSelectionAliments.h"

#include "core/RatApplication.h"
#include "core/forms/TexteQt.h"
#include "feeds/DmAliments.h"
#include "feeds/RatFichierAliment.h"
#include "feeds/forms/FmRechercherAliment.h"
#include "platform/qt/DbGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>

using vx::qt::DbGrid;

TFmSelectionAliments* FmSelectionAliments = nullptr;

TFmSelectionAliments::TFmSelectionAliments(QWidget* parent)
    : TFmModale(parent), m_dm(DmAliments), m_filtrePrecedent(FiltreAlimentsActif)
{
    setObjectName("FmSelectionAliments");
    auto* racine = new QVBoxLayout(this);
    auto* haut = new QHBoxLayout;
    Filtres.Creer(this);
    auto* filtres = new QGridLayout;
    filtres->addWidget(new QLabel(TexteQt(10012), this), 0, 0);
    const int ids[] = {10005, 10006, 10007};
    QComboBox* boites[] = {Filtres.cbCategorie, Filtres.cbType, Filtres.cbFichier};
    for (int i = 0; i < 3; ++i) {
        filtres->addWidget(new QLabel(TexteQt(ids[i]), this), 1, i);
        filtres->addWidget(boites[i], 2, i);
        boites[i]->setMinimumWidth(150);
        connect(boites[i], &QComboBox::currentIndexChanged, this, [this] { cbFiltreChange(); });
    }
    haut->addLayout(filtres);
    haut->addWidget(new QLabel(TexteQt(10011), this));
    BtRechercheAliment = new QPushButton(TexteQt(10002), this);
    BtRechercheAliment->setObjectName("BtRechercheAliment");
    haut->addWidget(BtRechercheAliment);
    haut->addStretch();
    racine->addLayout(haut);

    auto* split = new QSplitter(this);
    dbgSelected = new DbGrid(split);
    dbgSelected->setObjectName("dbgSelected");
    dbgTitresAliments = new DbGrid(split);
    dbgTitresAliments->setObjectName("dbgTitresAliments");
    dbgListeAliments = new DbGrid(split);
    dbgListeAliments->setObjectName("dbgListeAliments");
    split->setStretchFactor(2, 1);
    racine->addWidget(split, 1);

    auto* bas = new QHBoxLayout;
    bas->addStretch();
    btAjouter = new QPushButton(TexteSansRaccourci(100135), this);
    btAjouter->setObjectName("btAjouter");
    btAjouter->setDefault(true);
    btAnnuler = new QPushButton(TexteSansRaccourci(100126), this);
    btAnnuler->setObjectName("btAnnuler");
    bas->addWidget(btAjouter);
    bas->addWidget(btAnnuler);
    racine->addLayout(bas);
    connect(btAjouter, &QPushButton::clicked, this, &TFmSelectionAliments::btAjouterClick);
    connect(btAnnuler, &QPushButton::clicked, this, &TFmSelectionAliments::reject);
    connect(BtRechercheAliment, &QPushButton::clicked, this, [this] { Rechercher(QString()); });

    // From here on every way out ends the selection.
    if (m_dm)
        m_dm->BeginSelectionAliments();
    FiltreAlimentsActif = &Filtres.Selecteurs();
    vx::Dataset* t = m_dm ? m_dm->RatFichierAliment.get() : nullptr;
    if (t && t->active())
        Filtres.Remplir(*t);

    vx::qt::DbGridColumn marque;
    marque.fieldName = "ALI_SELECTED";
    marque.checkBox = true;
    marque.width = 24;
    marque.title = QStringLiteral("\u2713");
    dbgSelected->setColumns({marque});
    dbgSelected->setMaximumWidth(40);
    dbgTitresAliments->setColumns(ColonnesTitresAliments());
    if (t)
        dbgListeAliments->setColumns(ColonnesValeursAliments(*t));
    for (DbGrid* g : {dbgSelected, dbgTitresAliments, dbgListeAliments}) {
        g->setTitleLines(3);
        g->setEditing(false);
        g->setProperty("ligneCourante", true);
        g->onDblClick = [this](DbGrid& grille, int, int) {
            // The check box takes its clicks as any check box does.
            if (&grille != dbgSelected)
                Marquer();
        };
        g->onKeyPress = [this](DbGrid&, QChar& ch) {
            if (ch == u' ') {
                Marquer();
                ch = QChar();
            } else if (ch.isLetterOrNumber()) {
                const QString texte(ch);
                ch = QChar();
                Rechercher(texte);
            }
        };
    }
    // The check box is ticked by a single click, as any check box; the double
    // click and the space bar stay, in every grid.
    dbgSelected->setEditing(true);
    dbgSelected->onPaintCell = &PeindreTitreAliment;
    dbgTitresAliments->onPaintCell = &PeindreTitreAliment;
    dbgListeAliments->onPaintCell = &PeindreValeurAliment;
    TexteTypesAliment(*dbgListeAliments);
    if (t) {
        for (DbGrid* g : {dbgSelected, dbgTitresAliments, dbgListeAliments})
            g->setDataset(t);
        dbgTitresAliments->linkScrolling(*dbgListeAliments);
        dbgSelected->linkScrolling(*dbgTitresAliments);
        LierTriAliments(*dbgTitresAliments, *dbgListeAliments);
    }
    FormCreate();
    setWindowTitle(TexteQt(5011));
    if (QScreen* ecran = QApplication::primaryScreen()) {
        const QRect r = ecran->availableGeometry();
        resize(std::max(400, r.width() - 50), std::max(300, r.height() - 50));
    }
}

TFmSelectionAliments::~TFmSelectionAliments()
{
    Terminer(false);
}

void TFmSelectionAliments::Terminer(bool transfert)
{
    if (m_termine)
        return;
    m_termine = true;
    if (FiltreAlimentsActif == &Filtres.Selecteurs())
        FiltreAlimentsActif = m_filtrePrecedent;
    for (DbGrid* g : {dbgSelected, dbgTitresAliments, dbgListeAliments})
        g->setDataset(nullptr);
    if (!m_dm)
        return;
    m_dm->EndSelectionAliments(RatDetailCible, transfert, RemplirLigne, Occupe);
}

void TFmSelectionAliments::btAjouterClick()
{
    vx::Dataset* t = m_dm ? m_dm->RatFichierAliment.get() : nullptr;
    if (t && t->active() && !t->isEmpty()) {
        vx::Field& f = t->fieldByName("ALI_SELECTED");
        if ((f.isNull() || !f.asBoolean()) && t->edit()) {
            f.setAsBoolean(true);
            t->post();
        }
    }
    Terminer(true);
    accept();
}

void TFmSelectionAliments::reject()
{
    Terminer(false);
    TFmModale::reject();
}

void TFmSelectionAliments::Marquer()
{
    vx::Dataset* t = m_dm ? m_dm->RatFichierAliment.get() : nullptr;
    if (!t || !t->active() || t->isEmpty() || !t->edit())
        return;
    vx::Field& f = t->fieldByName("ALI_SELECTED");
    f.setAsBoolean(f.isNull() || !f.asBoolean());
    t->post();
}

void TFmSelectionAliments::cbFiltreChange()
{
    if (!m_dm)
        return;
    Filtres.Selecteurs();
    AppliquerFiltreAliments(*m_dm->RatFichierAliment, Filtres);
    dbgTitresAliments->setFocus();
}

void TFmSelectionAliments::Rechercher(const QString& texte)
{
    if (!m_dm)
        return;
    TFmRechercherAliment dlg(*m_dm->RatFichierAliment, this);
    // On the stack: exec must not free it.
    dlg.setAttribute(Qt::WA_DeleteOnClose, false);
    if (!texte.isEmpty()) {
        dlg.edValeur->setText(texte);
        if (texte.front().isDigit())
            dlg.cbChamps->setCurrentIndex(0);
    }
    dlg.exec();
}

int AfficherSelectionAliments(vx::Dataset& cible, QWidget* parent,
                              std::function<void(vx::Dataset&, vx::Dataset&)> remplir,
                              std::function<void(bool)> occupe)
{
    auto* dlg = new TFmSelectionAliments(parent);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->RatDetailCible = &cible;
    dlg->RemplirLigne = std::move(remplir);
    dlg->Occupe = std::move(occupe);
    FmSelectionAliments = dlg;
    int r = 0;
    try {
        r = dlg->exec();
    } catch (...) {
        FmSelectionAliments = nullptr;
        throw;
    }
    FmSelectionAliments = nullptr;
    return r;
}

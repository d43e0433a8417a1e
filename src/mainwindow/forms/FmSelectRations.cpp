#include "mainwindow/forms/FmSelectRations.h"

#include "core/RatApplication.h"
#include "core/TypesCalcul.h"
#include "core/forms/TexteQt.h"
#include "mainwindow/ReglesRations.h"
#include "mainwindow/forms/FmQuantite.h"
#include "platform/dataset/DatasetScopes.h"
#include "platform/ui/UiPort.h"
#include "ration/DmRation.h"
#include "ration/ParametresCache.h"
#include "ration/RatFichierRation.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <optional>

namespace {

// A list of rations whose drags and drops the dialog decides.
class ListeRations : public QListWidget {
public:
    using QListWidget::QListWidget;
    std::function<bool(const QListWidget* Source)> Accepter;
    std::function<void(QListWidget* Source, const QPoint& Position)> Deposer;

protected:
    void dragEnterEvent(QDragEnterEvent* e) override { accepter(e); }
    void dragMoveEvent(QDragMoveEvent* e) override { accepter(e); }
    void dropEvent(QDropEvent* e) override
    {
        auto* source = qobject_cast<QListWidget*>(e->source());
        e->setDropAction(Qt::IgnoreAction);
        e->accept();
        if (source && Deposer)
            Deposer(source, e->position().toPoint());
    }

private:
    void accepter(QDropEvent* e)
    {
        if (Accepter && Accepter(qobject_cast<const QListWidget*>(e->source())))
            e->acceptProposedAction();
        else
            e->ignore();
    }
};

constexpr int RoleNumero = Qt::UserRole;

std::optional<double> valeur(TRatFichierRation& rat, const char* champ)
{
    const vx::Field& f = rat.fieldByName(champ);
    return f.isNull() ? std::nullopt : std::optional<double>(f.asFloat());
}

} // namespace

TFmSelectRations::TFmSelectRations(bool Stock, QWidget* parent) : QDialog(parent), m_stock(Stock)
{
    setObjectName("FmSelectRations");
    lbDispo = new QLabel(this);
    lbSelect = new QLabel(this);
    auto liste = [this](const char* nom) {
        auto* l = new ListeRations(this);
        l->setObjectName(nom);
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->setDragEnabled(true);
        l->setAcceptDrops(true);
        l->setDragDropMode(QAbstractItemView::DragDrop);
        l->setDefaultDropAction(Qt::MoveAction);
        l->Accepter = [this, l](const QListWidget* source) { return lbDragOver(l, source); };
        return l;
    };
    auto* source = liste("lbSource");
    auto* dest = liste("lbDest");
    lbSource = source;
    lbDest = dest;
    source->Deposer = [this](QListWidget* s, const QPoint& p) { lbSourceDragDrop(s, p); };
    dest->Deposer = [this](QListWidget* s, const QPoint& p) { lbDestDragDrop(s, p); };
    sbAdd = new QToolButton(this);
    sbAdd->setObjectName("sbAdd");
    sbAdd->setArrowType(Qt::RightArrow);
    sbDel = new QToolButton(this);
    sbDel->setObjectName("sbDel");
    sbDel->setArrowType(Qt::LeftArrow);
    sbDel->setEnabled(false);
    btValider = new QPushButton(this);
    btValider->setObjectName("btValider");
    btValider->setDefault(true);
    btValider->setEnabled(false);
    btAnnuler = new QPushButton(this);
    btAnnuler->setObjectName("btAnnuler");

    auto* grille = new QGridLayout(this);
    grille->addWidget(lbDispo, 0, 0);
    grille->addWidget(lbSelect, 0, 2);
    grille->addWidget(lbSource, 1, 0);
    auto* fleches = new QVBoxLayout;
    fleches->addStretch();
    fleches->addWidget(sbAdd);
    fleches->addWidget(sbDel);
    fleches->addStretch();
    grille->addLayout(fleches, 1, 1);
    grille->addWidget(lbDest, 1, 2);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(btValider);
    boutons->addWidget(btAnnuler);
    grille->addLayout(boutons, 2, 0, 1, 3);

    connect(sbAdd, &QToolButton::clicked, this, [this] { sbAddClick(); });
    connect(sbDel, &QToolButton::clicked, this, [this] { sbDelClick(); });
    connect(lbSource, &QListWidget::itemDoubleClicked, this, [this] { sbAddClick(); });
    connect(lbDest, &QListWidget::itemDoubleClicked, this, [this] { sbDelClick(); });
    connect(btValider, &QPushButton::clicked, this, [this] { btValiderClick(); });
    connect(btAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    resize(520, 340);
}

void TFmSelectRations::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_montre) {
        m_montre = true;
        FormShow();
    }
}

void TFmSelectRations::FormShow()
{
    setWindowTitle(TexteQt(100147));
    lbDispo->setText(TexteQt(100148));
    lbSelect->setText(TexteQt(100149));
    btValider->setText(TexteQt(100135));
    btAnnuler->setText(TexteQt(100126));
    lbSource->clear();
    lbDest->clear();
    if (!DmRation || !DmRation->RatFichierRation->active() || DmRation->RatFichierRation->isEmpty() || !RatApp) {
        MettreAJourBoutons();
        return;
    }
    auto& rat = *DmRation->RatFichierRation;
    const int a = RatApp->TypeCalcul;
    const int g = rat.fieldByName("RAT_GROUPNUMBER").asInteger();
    {
        // The walk changes no current ration; each ration's production is read
        // from its own parameters, those of the current one come back after.
        vx::DetachedEvents defilement{&rat.MemBeforeScroll, &rat.MemAfterScroll};
        struct Reprise {
            TMvrRatMemTable& rat;
            ~Reprise()
            {
                if (!rat.isEmpty())
                    ChoisirParametresTypeRation(rat.fieldByName("RAT_TYPERAT").asInteger());
            }
        } reprise{rat};
        vx::ControlsDisabled position(rat, true); // back on the row first
        for (rat.first(); !rat.eof(); rat.next()) {
            ChoisirParametresTypeRation(rat.fieldByName("RAT_TYPERAT").asInteger());
            if (!RationProposee(m_stock, a, RatApp->TypeCalcul))
                continue;
            auto* item = new QListWidgetItem(QString::fromStdString(
                TexteRationSelection(rat.fieldByName("RAT_LIBELLE").asString(), valeur(rat, "RAT_PRODLAIT"),
                                     valeur(rat, "RAT_GMQ"))));
            item->setData(RoleNumero, QString::number(rat.fieldByName("RAT_NORAT").asInteger()));
            if (rat.fieldByName("RAT_GROUPNUMBER").asInteger() == g && lbDest->count() < MaxRations)
                lbDest->addItem(item);
            else
                lbSource->addItem(item);
        }
    }
    if (lbSource->count() > 0)
        lbSource->setCurrentRow(0);
    MettreAJourBoutons();
}

std::vector<std::string> TFmSelectRations::Numeros(const QListWidget* Liste) const
{
    std::vector<std::string> v;
    for (int i = 0; i < Liste->count(); ++i)
        v.push_back(Liste->item(i)->data(RoleNumero).toString().toStdString());
    return v;
}

void TFmSelectRations::MettreAJourBoutons()
{
    sbAdd->setEnabled(lbSource->count() > 0);
    sbDel->setEnabled(lbDest->count() > 0);
    btValider->setEnabled(lbDest->count() >= 2);
}

void TFmSelectRations::DeplacerSelection(QListWidget* De, QListWidget* Vers)
{
    for (int i = 0; i < De->count();) {
        if (!De->item(i)->isSelected()) {
            ++i;
            continue;
        }
        QListWidgetItem* item = De->takeItem(i);
        item->setSelected(false);
        Vers->addItem(item);
    }
    MettreAJourBoutons();
}

void TFmSelectRations::sbAddClick()
{
    if (lbDest->count() + int(lbSource->selectedItems().size()) > MaxRations) {
        vx::ui::ui().message(TexteQt(100080).toStdString(), vx::ui::Information, vx::ui::ButtonOk);
        return;
    }
    DeplacerSelection(lbSource, lbDest);
    if (lbSource->count() > 0)
        lbSource->setCurrentRow(0);
}

void TFmSelectRations::sbDelClick()
{
    DeplacerSelection(lbDest, lbSource);
    if (lbDest->count() > 0)
        lbDest->setCurrentRow(0);
}

bool TFmSelectRations::lbDragOver(const QListWidget* Cible, const QListWidget* Source) const
{
    if (!Source || (Source != lbSource && Source != lbDest))
        return false;
    return Source != Cible || Source->selectedItems().size() == 1;
}

void TFmSelectRations::ReordonnerListe(QListWidget* Liste, const QPoint& Position)
{
    const int de = Liste->currentRow();
    if (de < 0)
        return;
    const QListWidgetItem* sous = Liste->itemAt(Position);
    int vers = sous ? Liste->row(sous) : Liste->count() - 1;
    if (vers == de)
        return;
    QListWidgetItem* item = Liste->takeItem(de);
    Liste->insertItem(vers, item);
    Liste->setCurrentItem(item);
}

void TFmSelectRations::lbSourceDragDrop(QListWidget* Source, const QPoint& Position)
{
    if (!lbDragOver(lbSource, Source))
        return;
    if (Source == lbDest)
        sbDelClick();
    else
        ReordonnerListe(lbSource, Position);
}

void TFmSelectRations::lbDestDragDrop(QListWidget* Source, const QPoint& Position)
{
    if (!lbDragOver(lbDest, Source))
        return;
    if (Source == lbSource)
        sbAddClick();
    else
        ReordonnerListe(lbDest, Position);
}

void TFmSelectRations::btValiderClick()
{
    if (lbDest->count() < 2)
        return;
    hide();
    const std::vector<std::string> numeros = Numeros(lbDest);
    if (!m_stock && RatApp && DmRation
        && typecalcul::Croissance(RatApp->TypeCalcul)) {
        // The successive rations start from the first one chosen: it becomes
        // current, and the quantities screen shows it.
        DmRation->RatFichierRation->locate("RAT_NORAT", vx::Variant(std::int32_t(std::stoi(numeros.front()))));
        if (FmQuantite)
            FmQuantite->RebuildTabs();
    }
    if (OuvrirDestinataire)
        OuvrirDestinataire(m_stock, numeros);
    accept();
}

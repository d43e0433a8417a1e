#include "settings/forms/ArbreDroitsVue.h"

#include "settings/ArbreDroits.h"
#include "settings/forms/IconesUtilisateurs.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace {

const QString kFormat = QStringLiteral("application/x-velantix-droits");

int idDroit(const QTreeWidgetItem* item)
{
    return item->data(0, Qt::UserRole).toInt();
}

void ajouterItems(QTreeWidgetItem* parent, QTreeWidget* vue, const std::vector<std::unique_ptr<NoeudDroit>>& noeuds)
{
    for (const auto& n : noeuds) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(vue);
        item->setText(0, QString::fromStdString(n->Texte));
        item->setIcon(0, IconeDroit(n->Image));
        item->setData(0, Qt::UserRole, n->Donnee);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        ajouterItems(item, vue, n->Enfants);
        item->setExpanded(n->Deplie);
    }
}

} // namespace

TArbreDroitsVue::TArbreDroitsVue(TArbreDroits& arbre, QWidget* parent) : QTreeWidget(parent), m_arbre(arbre)
{
    setHeaderHidden(true);
    setColumnCount(1);
    // Neither lines nor expand buttons: a group opens with a double click.
    setRootIsDecorated(false);
    setIndentation(16);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    // The drop moves the rights itself; the view never removes what was dragged.
    setDefaultDropAction(Qt::CopyAction);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &TArbreDroitsVue::selectionChangee);
    auto deplie = [this](QTreeWidgetItem* item, bool ouvert) {
        if (NoeudDroit* n = m_arbre.Chercher(idDroit(item)))
            n->Deplie = ouvert;
    };
    connect(this, &QTreeWidget::itemExpanded, this, [deplie](QTreeWidgetItem* i) { deplie(i, true); });
    connect(this, &QTreeWidget::itemCollapsed, this, [deplie](QTreeWidgetItem* i) { deplie(i, false); });
}

void TArbreDroitsVue::Afficher()
{
    m_enAffichage = true;
    setUpdatesEnabled(false);
    clear();
    ajouterItems(nullptr, this, m_arbre.Racines);
    m_arbre.Selection.clear();
    setUpdatesEnabled(true);
    m_enAffichage = false;
}

QTreeWidgetItem* TArbreDroitsVue::Item(int id) const
{
    for (QTreeWidgetItemIterator it(const_cast<TArbreDroitsVue*>(this)); *it; ++it)
        if (idDroit(*it) == id)
            return *it;
    return nullptr;
}

void TArbreDroitsVue::selectionChangee()
{
    if (m_enAffichage)
        return;
    // The plain tree keeps the order of picking: those still selected stay in
    // place, those just picked follow.
    std::vector<NoeudDroit*> choisis;
    for (QTreeWidgetItem* item : selectedItems())
        if (NoeudDroit* n = m_arbre.Chercher(idDroit(item)))
            choisis.push_back(n);
    std::vector<NoeudDroit*> ordre;
    for (NoeudDroit* n : m_arbre.Selection)
        if (std::find(choisis.begin(), choisis.end(), n) != choisis.end())
            ordre.push_back(n);
    for (NoeudDroit* n : choisis)
        if (std::find(ordre.begin(), ordre.end(), n) == ordre.end())
            ordre.push_back(n);
    m_arbre.Selection = ordre;
}

QStringList TArbreDroitsVue::mimeTypes() const
{
    return {kFormat};
}

QMimeData* TArbreDroitsVue::mimeData(const QList<QTreeWidgetItem*>&) const
{
    return DonneesGlisser();
}

QMimeData* TArbreDroitsVue::DonneesGlisser() const
{
    auto* d = new QMimeData;
    d->setData(kFormat, objectName().toUtf8());
    return d;
}

Qt::DropActions TArbreDroitsVue::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

bool TArbreDroitsVue::AccepteDepot(const QMimeData* donnees, const QObject* source) const
{
    if (!Partenaire || !isEnabled() || !donnees || !donnees->hasFormat(kFormat))
        return false;
    if (source && source != Partenaire)
        return false;
    return QString::fromUtf8(donnees->data(kFormat)) == Partenaire->objectName();
}

void TArbreDroitsVue::dragEnterEvent(QDragEnterEvent* event)
{
    if (AccepteDepot(event->mimeData(), event->source())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TArbreDroitsVue::dragMoveEvent(QDragMoveEvent* event)
{
    if (AccepteDepot(event->mimeData(), event->source())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TArbreDroitsVue::dropEvent(QDropEvent* event)
{
    if (!AccepteDepot(event->mimeData(), event->source())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Once the drag is over: the source view still holds its dragged items until then.
    QMetaObject::invokeMethod(this, &TArbreDroitsVue::depotRecu, Qt::QueuedConnection);
}

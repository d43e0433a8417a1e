#pragma once
// One rights tree of the user editor on screen: the plain tree shown as it
// stands, read-only, several nodes selected with Control and Shift in the order
// they were picked, dragged only onto its partner tree.
#include <QTreeWidget>

class QMimeData;
class TArbreDroits;

class TArbreDroitsVue : public QTreeWidget {
    Q_OBJECT
public:
    TArbreDroitsVue(TArbreDroits& arbre, QWidget* parent = nullptr);

    // The tree a drag may come from (and go to).
    TArbreDroitsVue* Partenaire = nullptr;
    TArbreDroits& Arbre() { return m_arbre; }

    // Shows the plain tree again: its nodes, their opened state; nothing selected.
    void Afficher();
    // The node shown for that right; null when the tree has none.
    QTreeWidgetItem* Item(int idDroit) const;
    // What a drag of the selection carries.
    QMimeData* DonneesGlisser() const;
    // Whether a drop of these data is taken: only from the partner.
    bool AccepteDepot(const QMimeData* donnees, const QObject* source) const;

signals:
    // The partner's selection was dropped here.
    void depotRecu();

protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    Qt::DropActions supportedDropActions() const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Neither lines nor expand buttons at any level.
    void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}

private:
    void selectionChangee();

    TArbreDroits& m_arbre;
    bool m_enAffichage = false;
};

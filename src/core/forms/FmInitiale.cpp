#include "core/forms/FmInitiale.h"

#include "core/Routines.h"

#include <QAbstractItemView>
#include <QLabel>

void InitialiserFormulaire(QWidget* fiche)
{
    AdapterLibellesMonnaie(fiche);
}

void AdapterLibellesMonnaie(QWidget* fiche)
{
    if (!fiche)
        return;
    for (QLabel* libelle : fiche->findChildren<QLabel*>())
        AdapterLibelle(fiche, libelle);
    for (QAbstractItemView* grille : fiche->findChildren<QAbstractItemView*>())
        AdapterTitresGrille(fiche, grille);
}

void AdapterLibelle(QWidget*, QLabel* libelle)
{
    if (!libelle)
        return;
    const QString avant = libelle->text();
    if (!avant.contains(u'%'))
        return;
    libelle->setText(QString::fromStdString(RemplacerSymbolesMonnaie(avant.toStdString())));
}

void AdapterTitresGrille(QWidget*, QAbstractItemView* grille)
{
    QAbstractItemModel* modele = grille ? grille->model() : nullptr;
    if (!modele)
        return;
    for (int col = 0; col < modele->columnCount(); ++col) {
        const QString titre = modele->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
        if (!titre.contains(QStringLiteral("%M")) && !titre.contains(QStringLiteral("%QP")))
            continue;
        modele->setHeaderData(col, Qt::Horizontal,
                              QString::fromStdString(RemplacerSymbolesMonnaie(titre.toStdString())), Qt::DisplayRole);
    }
}

TFmInitiale::TFmInitiale(QWidget* parent) : QWidget(parent)
{
}

void TFmInitiale::FormCreate()
{
    InitialiserFormulaire(this);
}

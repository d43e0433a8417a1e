#include "core/forms/FmModale.h"

#include "core/forms/Fenetres.h"
#include "core/forms/FmInitiale.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QPushButton>
#include <QTabWidget>

TFmModale::TFmModale(QWidget* parent) : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void TFmModale::FormCreate()
{
    InitialiserFormulaire(this);
    // Only the first page control of the dialog opens on its first page.
    if (auto* pages = findChild<QTabWidget*>(); pages && pages->count() > 0)
        pages->setCurrentIndex(0);
}

void TFmModale::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
    if (event->isAccepted())
        MarquerFenetreFermee(this);
}

void TFmModale::AjouterValiderAnnuler(QBoxLayout& Rangee, QPushButton*& Valider, QPushButton*& Annuler,
                                      const QString& TexteValider, const QString& TexteAnnuler)
{
    Valider = new QPushButton(TexteValider, this);
    Valider->setObjectName(QStringLiteral("btValider"));
    Valider->setDefault(true);
    Annuler = new QPushButton(TexteAnnuler, this);
    Annuler->setObjectName(QStringLiteral("btAnnuler"));
    Rangee.addStretch(1);
    Rangee.addWidget(Valider);
    Rangee.addWidget(Annuler);
}

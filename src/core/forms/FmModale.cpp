#include "core/forms/FmModale.h"

#include "core/forms/Fenetres.h"
#include "core/forms/FmInitiale.h"

#include <QCloseEvent>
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

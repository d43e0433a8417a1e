#include "feeds/forms/FmChgmtMotDePasseAliments.h"

#include "core/forms/ChampsMotDePasse.h"
#include "core/forms/TexteQt.h"
#include "feeds/forms/FmLostPassword.h"
#include "feeds/forms/GrilleAliments.h"
#include "platform/ui/UiPort.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ChampsMotDePasse TFmChgmtMotDePasseAliments::champs()
{
    return {edOldMotDePasse, edNewMotDePasse1, edNewMotDePasse2};
}

TFmChgmtMotDePasseAliments::TFmChgmtMotDePasseAliments(QWidget* parent) : TFmModale(parent)
{
    setObjectName("FmChgmtMotDePasseAliments");
    auto* racine = new QVBoxLayout(this);
    lbTypeFichier = new QLabel(this);
    lbTypeFichier->setObjectName("lbTypeFichier");
    racine->addWidget(lbTypeFichier);
    auto* form = new QFormLayout;
    CreerChampsMotDePasse(this, *form, champs());
    racine->addLayout(form);
    auto* bas = new QHBoxLayout;
    AjouterValiderAnnuler(*bas, btValider, btAnnuler, TexteSansRaccourci(100135), TexteSansRaccourci(100126));
    racine->addLayout(bas);
    connect(btValider, &QPushButton::clicked, this, &TFmChgmtMotDePasseAliments::btValiderClick);
    connect(btAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
    setWindowTitle(TexteQt(9003));
}

void TFmChgmtMotDePasseAliments::showEvent(QShowEvent* event)
{
    TFmModale::showEvent(event);
    if (MotDePasseActuel.empty()) {
        GriserAncienMotDePasse(*edOldMotDePasse);
        edNewMotDePasse1->setFocus();
    }
}

void TFmChgmtMotDePasseAliments::btValiderClick()
{
    if (MotsDePasseSaisisConcordent(champs(), MotDePasseActuel))
        accept();
}

void TFmChgmtMotDePasseAliments::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_P && event->modifiers().testFlag(Qt::ControlModifier)) {
        TFmLostPassword perdu(this);
        // On the stack: exec must not free it.
        perdu.setAttribute(Qt::WA_DeleteOnClose, false);
        perdu.PreparerCodeATransmettre(MotDePasseActuel);
        perdu.exec();
        return;
    }
    TFmModale::keyPressEvent(event);
}

#include "feeds/forms/FmChgmtMotDePasseAliments.h"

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

TFmChgmtMotDePasseAliments::TFmChgmtMotDePasseAliments(QWidget* parent) : TFmModale(parent)
{
    setObjectName("FmChgmtMotDePasseAliments");
    auto* racine = new QVBoxLayout(this);
    lbTypeFichier = new QLabel(this);
    lbTypeFichier->setObjectName("lbTypeFichier");
    racine->addWidget(lbTypeFichier);
    auto* form = new QFormLayout;
    auto champ = [this, form](const char* nom, int id) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nom);
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(20);
        form->addRow(TexteQt(id), e);
        return e;
    };
    edOldMotDePasse = champ("edOldMotDePasse", 9000);
    edNewMotDePasse1 = champ("edNewMotDePasse1", 9001);
    edNewMotDePasse2 = champ("edNewMotDePasse2", 9002);
    racine->addLayout(form);
    auto* bas = new QHBoxLayout;
    bas->addStretch();
    btValider = new QPushButton(TexteSansRaccourci(100135), this);
    btValider->setObjectName("btValider");
    btValider->setDefault(true);
    btAnnuler = new QPushButton(TexteSansRaccourci(100126), this);
    btAnnuler->setObjectName("btAnnuler");
    bas->addWidget(btValider);
    bas->addWidget(btAnnuler);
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
        edOldMotDePasse->setEnabled(false);
        QPalette pal = edOldMotDePasse->palette();
        pal.setColor(QPalette::Base, pal.color(QPalette::Button));
        edOldMotDePasse->setPalette(pal);
        edNewMotDePasse1->setFocus();
    }
}

void TFmChgmtMotDePasseAliments::btValiderClick()
{
    if (edOldMotDePasse->text().toStdString() != MotDePasseActuel) {
        vx::ui::ui().message(TexteQt(100047).toStdString(), vx::ui::Error, vx::ui::ButtonOk);
        edOldMotDePasse->clear();
        edOldMotDePasse->setFocus();
        return;
    }
    if (edNewMotDePasse1->text() != edNewMotDePasse2->text()) {
        vx::ui::ui().message(TexteQt(100047).toStdString(), vx::ui::Error, vx::ui::ButtonOk);
        edNewMotDePasse1->clear();
        edNewMotDePasse2->clear();
        edNewMotDePasse1->setFocus();
        return;
    }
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

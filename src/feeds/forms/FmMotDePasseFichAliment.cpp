#include "feeds/forms/FmMotDePasseFichAliment.h"

#include "core/forms/TexteQt.h"
#include "feeds/forms/FmLostPassword.h"
#include "platform/ui/UiPort.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFmMotDePasseFichAliment::TFmMotDePasseFichAliment(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName("FmMotDePasseFichAliment");
    setWindowTitle(TexteQt(100188));
    lbTypeFichier = new QLabel(TexteQt(100066), this);
    lbTypeFichier->setObjectName("lbTypeFichier");
    lbPwd = new QLabel(TexteQt(2004), this);
    edMotDePasse = new QLineEdit(this);
    edMotDePasse->setObjectName("edMotDePasse");
    edMotDePasse->setEchoMode(QLineEdit::Password);
    edMotDePasse->setMaxLength(20);
    btValider = new QPushButton(TexteQt(100135), this);
    btValider->setObjectName("btValider");
    btValider->setDefault(true);
    btAnnuler = new QPushButton(TexteQt(100126), this);
    btAnnuler->setObjectName("btAnnuler");

    auto* grid = new QGridLayout(this);
    grid->addWidget(lbTypeFichier, 0, 0, 1, 2);
    grid->addWidget(lbPwd, 1, 0);
    grid->addWidget(edMotDePasse, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btValider);
    buttons->addWidget(btAnnuler);
    grid->addLayout(buttons, 2, 0, 1, 2);
    setFixedSize(sizeHint());

    connect(btValider, &QPushButton::clicked, this, &TFmMotDePasseFichAliment::btValiderClick);
    connect(btAnnuler, &QPushButton::clicked, this, &QDialog::reject);
}

void TFmMotDePasseFichAliment::btValiderClick()
{
    if (edMotDePasse->text().toStdString() == MotDePasseAttendu) {
        accept();
        return;
    }
    vx::ui::ui().message(TexteQt(100045).toStdString(), vx::ui::Error, vx::ui::ButtonOk, TexteQt(100006).toStdString());
    edMotDePasse->clear();
    edMotDePasse->setFocus();
}

void TFmMotDePasseFichAliment::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_P && (event->modifiers() & Qt::ControlModifier)) {
        auto* perdu = new TFmLostPassword(this);
        perdu->PreparerCodeATransmettre(MotDePasseAttendu);
        perdu->exec();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool DemanderMotDePasseFichAliment(int idLibelle, const std::string& motDePasseAttendu, QWidget* parent)
{
    TFmMotDePasseFichAliment prompt(parent);
    prompt.lbTypeFichier->setText(TexteQt(idLibelle));
    prompt.MotDePasseAttendu = motDePasseAttendu;
    return prompt.exec() == QDialog::Accepted;
}

#include "settings/forms/FmChgmtMotDePasseUser.h"

#include "core/RatApplication.h"
#include "core/ZephraUser.h"
#include "core/forms/TexteQt.h"
#include "platform/ui/UiPort.h"
#include "settings/GestionUtilisateurs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kIdTexteInterdit = 100286;

std::string motDePasseCourant()
{
    return RatApp && RatApp->Utilisateur ? RatApp->Utilisateur->Password : std::string();
}

} // namespace

TFmChgmtMotDePasseUser::TFmChgmtMotDePasseUser(QWidget* parent) : TFmModale(parent)
{
    setObjectName("FmChgmtMotDePasseUser");
    auto* racine = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto champ = [this, form](const char* nom, int id) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nom);
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(20);
        e->setMinimumWidth(180);
        form->addRow(TexteQt(id), e);
        return e;
    };
    edOldMotDePasse = champ("edOldMotDePasse", 9000);
    edNewMotDePasse1 = champ("edNewMotDePasse1", 9001);
    edNewMotDePasse2 = champ("edNewMotDePasse2", 9002);
    // A password given in the user editor may be longer than the 20 characters
    // chosen here: it must still be typeable as the old one.
    edOldMotDePasse->setMaxLength(100);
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
    connect(btValider, &QPushButton::clicked, this, &TFmChgmtMotDePasseUser::btValiderClick);
    connect(btAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
    setWindowTitle(TexteQt(1011));
    // Without a password there is no old one to type: it is compared as empty.
    if (motDePasseCourant().empty()) {
        edOldMotDePasse->setEnabled(false);
        QPalette pal = edOldMotDePasse->palette();
        pal.setColor(QPalette::Base, pal.color(QPalette::Button));
        edOldMotDePasse->setPalette(pal);
        setFocusProxy(edNewMotDePasse1);
    }
}

void TFmChgmtMotDePasseUser::btValiderClick()
{
    auto refuser = [](int id) { vx::ui::ui().message(TexteQt(id).toStdString(), vx::ui::Error, vx::ui::ButtonOk); };
    if (edOldMotDePasse->text().toStdString() != motDePasseCourant()) {
        refuser(100047);
        edOldMotDePasse->clear();
        edOldMotDePasse->setFocus();
        return;
    }
    if (edNewMotDePasse1->text() != edNewMotDePasse2->text()) {
        refuser(100047);
        edNewMotDePasse1->clear();
        edNewMotDePasse2->clear();
        edNewMotDePasse1->setFocus();
        return;
    }
    const std::string nouveau = edNewMotDePasse1->text().toStdString();
    if (!TexteUtilisateurValide(nouveau)) {
        refuser(kIdTexteInterdit);
        return;
    }
    if (!RatApp || !RatApp->Utilisateur)
        return;
    // A store that could not be saved has said why; the password stays the old one.
    if (!ChangerMotDePasseUtilisateur(*RatApp->Utilisateur, nouveau, FichierUtilisateurs()))
        return;
    accept();
}

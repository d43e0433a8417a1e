#include "settings/forms/FmChgmtMotDePasseUser.h"

#include "core/RatApplication.h"
#include "core/ZephraUser.h"
#include "core/forms/ChampsMotDePasse.h"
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

ChampsMotDePasse TFmChgmtMotDePasseUser::champs()
{
    return {edOldMotDePasse, edNewMotDePasse1, edNewMotDePasse2};
}

TFmChgmtMotDePasseUser::TFmChgmtMotDePasseUser(QWidget* parent) : TFmModale(parent)
{
    setObjectName("FmChgmtMotDePasseUser");
    auto* racine = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    CreerChampsMotDePasse(this, *form, champs(), 180);
    // A password given in the user editor may be longer than the 20 characters
    // chosen here: it must still be typeable as the old one.
    edOldMotDePasse->setMaxLength(100);
    racine->addLayout(form);
    auto* bas = new QHBoxLayout;
    AjouterValiderAnnuler(*bas, btValider, btAnnuler, TexteSansRaccourci(100135), TexteSansRaccourci(100126));
    racine->addLayout(bas);
    connect(btValider, &QPushButton::clicked, this, &TFmChgmtMotDePasseUser::btValiderClick);
    connect(btAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
    setWindowTitle(TexteQt(1011));
    // Without a password there is no old one to type: it is compared as empty.
    if (motDePasseCourant().empty()) {
        GriserAncienMotDePasse(*edOldMotDePasse);
        setFocusProxy(edNewMotDePasse1);
    }
}

void TFmChgmtMotDePasseUser::btValiderClick()
{
    if (!MotsDePasseSaisisConcordent(champs(), motDePasseCourant()))
        return;
    const std::string nouveau = edNewMotDePasse1->text().toStdString();
    if (!TexteUtilisateurValide(nouveau)) {
        vx::ui::ui().message(TexteQt(kIdTexteInterdit).toStdString(), vx::ui::Error, vx::ui::ButtonOk);
        return;
    }
    if (!RatApp || !RatApp->Utilisateur)
        return;
    // A store that could not be saved has said why; the password stays the old one.
    if (!ChangerMotDePasseUtilisateur(*RatApp->Utilisateur, nouveau, FichierUtilisateurs()))
        return;
    accept();
}

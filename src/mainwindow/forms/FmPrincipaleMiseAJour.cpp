// The update check: the information page named in the settings is read; the
// update dialog is shown only when it announces a newer version.
#include "mainwindow/forms/FmPrincipale.h"

#include "core/RatApplication.h"
#include "core/ResVersion.h"
#include "core/Routines.h"
#include "core/Traductor.h"
#include "core/forms/TexteQt.h"
#include "platform/qt/WebClient.h"
#include "platform/ui/UiPort.h"
#include "settings/MiseAJour.h"
#include "settings/forms/FmWebUpdate.h"

#include <QStandardPaths>
#include <QUrl>

#include <memory>

namespace {

constexpr int kIdSansAdresse = 109130;
constexpr int kIdAdresseInvalide = 109132;

QString qtexte(int id) { return TexteQt(id); }

std::string dossierTelechargement(const std::string& reglage)
{
    if (!reglage.empty())
        return reglage;
    const QString dossier = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return dossier.isEmpty() ? DossierTemporaire() : dossier.toStdString();
}

} // namespace

void TFmPrincipale::MenuCheckUpdatesClick()
{
    const std::string fichierIni = RatApp ? RatApp->FichierIni() : std::string("Velantix.ini");
    const std::string adresse = AdressePageMiseAJour(LireIni(fichierIni, kSectionMiseAJour, kCleAdresseMiseAJour));
    // No server is built in: without an address there is nothing to ask.
    if (adresse.empty()) {
        vx::ui::ui().message(Texte(kIdSansAdresse) + "\n" + fichierIni, vx::ui::Information, vx::ui::ButtonOk,
                             Texte(100007));
        return;
    }
    if (!AdresseWebValide(adresse)) {
        vx::ui::ui().message(Texte(kIdAdresseInvalide) + " " + adresse, vx::ui::Error, vx::ui::ButtonOk);
        return;
    }

    SetPanel(2, qtexte(100170));
    vx::ui::BusyCursor sablier; // the default cursor again however the command ends
    vx::ui::ui().processEvents();
    const bool connecte = ConnexionInternet
        ? ConnexionInternet(adresse)
        : vx::qt::WebClient::networkMaybeReachable(QUrl(QString::fromStdString(adresse)));
    if (!connecte) {
        SetPanel(2, qtexte(100171));
        return;
    }

    OptionsWebUpdate options;
    options.AdressePage = adresse;
    options.VersionProduit = VersionProduitMiseAJour(TResVersion());
    options.Dossier = dossierTelechargement(DossierMiseAJour);
    options.DelaiMs = DelaiMiseAJourMs;
    // Its creation makes the silent check. Owned here, freed when the command ends.
    const auto dialogue = std::make_unique<TFmWebUpdate>(this, options);
    dialogue->setAttribute(Qt::WA_DeleteOnClose, false);
    vx::ui::ui().setBusy(false);
    if (!dialogue->NoDownloadError) {
        // A check that failed is said as such, never as "no update".
        SetPanel(2, qtexte(100172));
        std::string message = Texte(100172);
        if (!dialogue->Erreur.empty())
            message += "\n" + dialogue->Erreur;
        vx::ui::ui().message(message, vx::ui::Error, vx::ui::ButtonOk);
    } else if (dialogue->UpdateAvailable) {
        SetPanel(2, qtexte(100173));
        vx::ui::ui().processEvents();
        dialogue->exec();
        SetPanel(2, QString());
    } else {
        vx::ui::ui().message(Texte(100174), vx::ui::Information, vx::ui::ButtonOk, Texte(100007));
        SetPanel(2, qtexte(100174));
    }
}

// Help: HTML pages in the folder "Aide" beside the program, shown by the desktop's browser.
#include "mainwindow/forms/FmPrincipale.h"

#include "core/ProgramBody.h"
#include "core/Traductor.h"
#include "core/forms/Fenetres.h"
#include "platform/fs/Files.h"
#include "platform/ui/UiPort.h"
#include "settings/forms/FmAbout.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

constexpr int kIdAideAbsente = 109101;
constexpr int kIdAideNonOuverte = 109102;

} // namespace

std::string TFmPrincipale::PageAide()
{
    const std::string page = DossierProgramme() + "Aide/index.html";
    return vx::fs::fileExists(page) ? page : std::string();
}

void TFmPrincipale::acAideSommaireExecute()
{
    const std::string page = PageAide();
    if (page.empty()) {
        vx::ui::ui().message(Texte(kIdAideAbsente) + " " + DossierProgramme() + "Aide", vx::ui::Information,
                             vx::ui::ButtonOk);
        return;
    }
    const bool ouverte = OuvrirNavigateur
        ? OuvrirNavigateur(page)
        : QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(page)));
    if (!ouverte)
        vx::ui::ui().message(Texte(kIdAideNonOuverte) + " " + page, vx::ui::Error, vx::ui::ButtonOk);
}

void TFmPrincipale::acAProposExecute()
{
    TFmAbout* fiche = nullptr;
    AfficherDialogueModal(fiche);
}

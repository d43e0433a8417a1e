#include "core/ProgramBody.h"

#include "core/RatApplication.h"
#include "core/ResVersion.h"
#include "core/Traductor.h"
#include "core/ZephraUser.h"
#include "platform/fs/Files.h"
#include "platform/ui/UiPort.h"

#include <cstdlib>
#include <exception>
#include <filesystem>

namespace {

constexpr int kIdDossierNonCree = 109001;

constexpr const char* kDossiers[] = {"Data", "Aliments", "Modeles", "Rations"};

std::string avecSeparateur(std::string dossier)
{
    if (!dossier.empty() && dossier.back() != '/')
        dossier += '/';
    return dossier;
}

} // namespace

std::string DossierProgramme()
{
    if (const char* dossier = std::getenv("VELANTIX_PROGRAM_DIR"); dossier && *dossier)
        return avecSeparateur(dossier);
    return avecSeparateur(vx::fs::executableDirectory());
}

std::string NomInstanceUnique(const std::string& productVersion)
{
    return "NomMutexVelantix" + productVersion;
}

bool CreerDossiersDonnees()
{
    return CreerDossiersDonnees(DossierProgramme());
}

bool CreerDossiersDonnees(const std::string& dossierProgramme)
{
    const std::string racine = avecSeparateur(dossierProgramme);
    for (const char* nom : kDossiers) {
        const std::string dossier = racine + nom;
        if (!vx::fs::ensureDirectory(dossier))
            vx::ui::ui().message(Texte(kIdDossierNonCree) + " " + dossier, vx::ui::Error, vx::ui::ButtonOk);
    }
    return vx::fs::fileExists(racine + "Data/Velantix.ini");
}

bool AfficherAccueil(StartupHost& host)
{
    return host.showWelcomeWizard() != vx::ui::ResultAbort;
}

bool EstSessionDistante()
{
    return EstSessionDistante(std::getenv("DISPLAY"));
}

bool EstSessionDistante(const char* display)
{
    if (!display)
        return false;
    const std::string d = display;
    const std::size_t deuxPoints = d.rfind(':');
    if (deuxPoints == std::string::npos || deuxPoints == 0)
        return false;
    const std::string hote = d.substr(0, deuxPoints);
    // "unix:0" and a socket path ("/tmp/...:0", as some systems give) are local.
    return hote != "unix" && hote.front() != '/';
}

bool DebogueurPresent()
{
    // Linux names the tracing process in the process status; 0 when none.
    const std::optional<std::string> statut = vx::fs::readFile("/proc/self/status");
    if (!statut)
        return false;
    const std::size_t pos = statut->find("TracerPid:");
    if (pos == std::string::npos)
        return false;
    const std::size_t debut = statut->find_first_not_of(" \t", pos + 10);
    return debut != std::string::npos && (*statut)[debut] != '0';
}

std::string CheminFichierAOuvrir(const std::string& dossierProgramme)
{
    return avecSeparateur(dossierProgramme) + "Data/ToOpen.tmp";
}

bool EcrireFichierAOuvrir(const std::string& dossierProgramme, const std::string& chemin)
{
    // The folder must exist already: a second instance creates nothing.
    if (!vx::fs::directoryExists(avecSeparateur(dossierProgramme) + "Data"))
        return false;
    return vx::fs::writeFileAtomically(CheminFichierAOuvrir(dossierProgramme), chemin, false);
}

std::optional<std::string> LireFichierAOuvrir(const std::string& dossierProgramme)
{
    const std::string fichier = CheminFichierAOuvrir(dossierProgramme);
    if (!vx::fs::fileExists(fichier))
        return std::nullopt;
    const std::optional<std::string> contenu = vx::fs::readFile(fichier);
    vx::fs::removeFile(fichier);
    if (!contenu)
        return std::nullopt;
    const std::vector<std::string> lignes = vx::fs::readTextLines(*contenu);
    return lignes.empty() ? std::string() : lignes.front();
}

int CorpsProgramme(const std::vector<std::string>& args, StartupHost& host)
{
    return CorpsProgramme(args, host, DossierProgramme());
}

namespace {

// Frees the application object, then the translation table, however start-up ends.
struct Liberation {
    ~Liberation()
    {
        LibererRatApp();
        LibererTraductor();
    }
};

} // namespace

int CorpsProgramme(const std::vector<std::string>& args, StartupHost& host, const std::string& dossierProgramme)
{
    const std::string racine = avecSeparateur(dossierProgramme);
    const std::string nom = NomInstanceUnique(TResVersion().ProductVersion);
    if (!host.acquireInstance(nom)) {
        // A second instance: hand the file over to the running one and end.
        // The running instance has its own working folder: a relative path is
        // handed over as seen from here.
        std::string chemin;
        if (!args.empty()) {
            std::error_code ec;
            const std::filesystem::path absolu = std::filesystem::absolute(args.front(), ec);
            chemin = ec || args.front().empty() ? args.front() : absolu.string();
        }
        if (!args.empty() && !EcrireFichierAOuvrir(racine, chemin)) {
            // No translation table in a second instance: the system's own words.
            vx::ui::ui().errorBox("Cannot create file \"" + CheminFichierAOuvrir(racine) + "\".");
            return 1;
        }
        host.signalRunningInstance(nom);
        return 0;
    }

    host.setApplicationTitle("Velantix");
    Liberation liberation;
    try {
        CreerRatApp(racine);
        CreerTraductor(RatApp->RepertoireData, RatApp->Langue);
        host.setLanguage(RatApp->Langue);
    } catch (const std::exception& e) {
        vx::ui::ui().errorBox(e.what());
        return 1;
    }

    // Hand-edited settings that are not numbers were read as their defaults.
    RatApp->SignalerValeursRejetees();

    if (!CreerDossiersDonnees(racine) && !AfficherAccueil(host))
        return 0;

    // No log-in: every run works as the built-in administrator with every right.
    auto administrateur = std::make_shared<TZephraUser>();
    administrateur->UserName = NomAdministrateur;
    RatApp->Utilisateur = administrateur;

    try {
        return host.runMainWindow();
    } catch (const std::exception& e) {
        vx::ui::ui().errorBox(e.what());
        return 1;
    }
}

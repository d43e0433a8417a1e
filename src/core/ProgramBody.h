#pragma once
// The program body: one instance per product version, hand-over of a file to
// the running instance, data folders, first-run wizard, the built-in user, the
// main window and the loop. The windowing side is reached through StartupHost.
#include <optional>
#include <string>
#include <vector>

// What the program body needs from the windowing side.
class StartupHost {
public:
    virtual ~StartupHost() = default;
    // Takes the single-instance name; false when another process holds it.
    virtual bool acquireInstance(const std::string& name) = 0;
    // From a second instance: signals the running one and waits until it has
    // handled the signal (bounded); false when nobody answered.
    virtual bool signalRunningInstance(const std::string& name) = 0;
    virtual void setApplicationTitle(const std::string& title) = 0;
    // The windowing library's own texts in the program's language (a language code).
    virtual void setLanguage(int) {}
    // Shows the welcome wizard modally and returns its modal result.
    virtual int showWelcomeWizard() = 0;
    // Creates the main window, runs the loop until it closes; the exit code.
    virtual int runMainWindow() = 0;
};

// The program's folder, with a trailing "/": the executable's folder, or the
// folder named by the environment variable VELANTIX_PROGRAM_DIR (tests and
// installs whose program folder is read-only point it elsewhere).
std::string DossierProgramme();

// "NomMutexVelantix" directly followed by the product version text.
std::string NomInstanceUnique(const std::string& productVersion);

// Creates "Data", "Aliments", "Modeles" and "Rations" in the program folder when
// missing; true when "Data/Velantix.ini" exists. A folder that cannot be
// created is reported to the user; start-up goes on.
bool CreerDossiersDonnees();
bool CreerDossiersDonnees(const std::string& dossierProgramme);

// False only when the wizard was abandoned (modal result Abort).
bool AfficherAccueil(StartupHost& host);

// True when the display is reached over the network: DISPLAY names a host
// ("host:0", or "localhost:10.0" as forwarded by ssh). There is no other
// reliable sign of a remote session on this platform.
bool EstSessionDistante();
bool EstSessionDistante(const char* display);

// True when a debugger is attached to the process.
bool DebogueurPresent();

// The hand-over file "ToOpen.tmp" in the "Data" folder of the program folder.
std::string CheminFichierAOuvrir(const std::string& dossierProgramme);
// Writes the path as the file's whole text; false when it cannot be written.
bool EcrireFichierAOuvrir(const std::string& dossierProgramme, const std::string& chemin);
// The first line of the file, which is then deleted; nothing when there is no file.
std::optional<std::string> LireFichierAOuvrir(const std::string& dossierProgramme);

// The program entry: args holds the command-line arguments without the program
// name; only the first is used. Returns the process exit code.
int CorpsProgramme(const std::vector<std::string>& args, StartupHost& host);
int CorpsProgramme(const std::vector<std::string>& args, StartupHost& host, const std::string& dossierProgramme);

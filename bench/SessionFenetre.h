#pragma once
// The program of a window benchmark: the offscreen application, a program
// folder of its own with the default data folder's files, and the main window
// open on a workbook written for the benchmark.
#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "mainwindow/forms/FmPrincipale.h"
#include "mainwindow/forms/FmQuantite.h"
#include "platform/ui/ScriptedUi.h"
#include "ration/DmRation.h"
#include "ration/ESFichierRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace bench {

// The ten tables of a workbook, open and empty, written as the program writes
// a workbook.
struct ClasseurBench {
    TRatFichierRation rations;
    TRatFichierDetailRation lignes;
    TRatFichierCumulRation cumuls, res, min, max, state, cout;
    TRatFichierResultatRation resultats;
    TRatFichierParamRation parametres;
    ClasseurBench()
    {
        for (vx::Dataset* t : std::initializer_list<vx::Dataset*>{&rations, &lignes, &cumuls, &res, &min, &max, &state,
                                                                  &cout, &resultats, &parametres})
            t->open();
    }
    bool enregistrer(const std::string& chemin)
    {
        TESFichierRation f;
        f.NomFichier = chemin;
        return f.EnregistrerClasseur(
            {&rations, &lignes, &cumuls, &res, &min, &max, &state, &cout, &resultats, &parametres}, false);
    }
};

// The offscreen application, made once under the benchmark's name.
inline QApplication& application(const char* nom)
{
    static int argc = 1;
    static std::string name = nom;
    static char* argv[] = {name.data(), nullptr};
    static auto* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

// The default data folder, laid beside the benchmark by the build; VELANTIX_DATA_DIR
// names another. Needs the application.
inline std::string dossierDonnees()
{
    if (const char* d = std::getenv("VELANTIX_DATA_DIR"))
        return (std::filesystem::path(d) / "Data").string();
    return (std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "Data").string();
}

// A program folder of its own in the temporary folder, with every file of the
// data folder `donnees`; removed at the end.
struct ProgrammeBench {
    std::filesystem::path racine;
    ProgrammeBench(const std::string& nom, const std::string& donnees)
        : racine(std::filesystem::temp_directory_path() / (nom + "-" + std::to_string(::getpid())))
    {
        namespace fs = std::filesystem;
        fs::create_directories(racine / "Data");
        for (const auto& e : fs::directory_iterator(donnees))
            if (e.is_regular_file()) // not the scratch folders a run of the program leaves there
                fs::copy_file(e.path(), racine / "Data" / e.path().filename(), fs::copy_options::skip_existing);
        ::setenv("VELANTIX_PROGRAM_DIR", (racine.string() + "/").c_str(), 1);
    }
    ~ProgrammeBench()
    {
        std::error_code ec;
        std::filesystem::remove_all(racine, ec);
    }
    ProgrammeBench(const ProgrammeBench&) = delete;
    ProgrammeBench& operator=(const ProgrammeBench&) = delete;
};

// The program with the workbook `construire` writes (false when it could not)
// open in a 1280 x 1024 main window; `ouverte` once the quantities screen is up.
struct SessionFenetre {
    QApplication& app;
    ProgrammeBench programme;
    vx::ui::ScriptedUi ui;
    vx::ui::ScopedUi installe{ui};
    std::unique_ptr<TFmPrincipale> fenetre;
    bool ouverte = false;

    SessionFenetre(const char* nomApplication, const std::string& nomDossier,
                   const std::function<bool(const std::string&)>& construire)
        : app(application(nomApplication)), programme(nomDossier, dossierDonnees())
    {
        CreerRatApp(programme.racine.string() + "/");
        CreerTraductor(RatApp->RepertoireData, RatApp->Langue);
        const std::string chemin = programme.racine.string() + "/Bench.rat";
        if (!construire(chemin))
            return;
        fenetre = std::make_unique<TFmPrincipale>(std::vector<std::string>{chemin});
        fenetre->resize(1280, 1024);
        fenetre->show();
        QApplication::processEvents();
        QApplication::processEvents();
        ouverte = FmQuantite != nullptr;
    }
    ~SessionFenetre()
    {
        if (fenetre) {
            if (DmRation)
                DmRation->RatFichierRation->ModifiedFlag = false;
            fenetre->close();
            fenetre.reset();
        }
        LibererTraductor();
        LibererRatApp();
    }
    SessionFenetre(const SessionFenetre&) = delete;
    SessionFenetre& operator=(const SessionFenetre&) = delete;
};

// The benchmark's session S, made at its first use and kept for the others;
// null, the benchmark skipped with `raison`, when S is not ready.
template <class S>
S* sessionPrete(benchmark::State& state, const char* raison)
{
    static S s;
    if (!s.pret) {
        state.SkipWithError(raison);
        return nullptr;
    }
    return &s;
}

} // namespace bench

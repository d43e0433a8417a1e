#pragma once
// The program started without windows over a copy of the default data folder,
// in a program folder of its own: the data module writes parameter files
// there. The folder outlives the program.
#include "TempDir.h"

#include "calc/ProgrammeSansFenetre.h"

#include <filesystem>
#include <stdexcept>
#include <string>

struct CopieDonneesParDefaut {
    CopieDonneesParDefaut()
    {
        std::filesystem::copy(std::string(VELANTIX_DATA_DIR) + "/Data", dossier.path() + "Data",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }
    TempDir dossier{TempDir::Empty};
};

struct ProgrammeSurCopie : CopieDonneesParDefaut, TProgrammeSansFenetre {
    // The texts in that language unless some are installed already.
    explicit ProgrammeSurCopie(int langue = 0)
    {
        if (!Demarrer(dossier.path(), langue))
            throw std::runtime_error(Erreur());
    }
    // The default feed library, handed to the data module.
    void chargerAliments()
    {
        if (!ChargerAliments(std::string(VELANTIX_DATA_DIR) + "/Aliments/Aliments.ali"))
            throw std::runtime_error(Erreur());
    }
};

#pragma once
// What the about box and the file-versions window show: the release warning
// and the versions carried by the open feed files, workbook and parameters.
#include <cstdint>
#include <string>

class TESFichierAliment;
class TESFichierRation;
namespace vx {
class Dataset;
}

// The "not for distribution" warning shows on an even release number.
bool AvertissementNonDiffusable(std::uint16_t release);

struct VersionsFichiers {
    std::string AlimentsVerFich, AlimentsVerProg;       // principal feed file
    std::string AlimentsSecVerFich, AlimentsSecVerProg; // secondary feed file
    std::string RationVerFich, RationVerProg;           // workbook
    std::string ParUserVerFich, ParUserTypeFich;        // user parameter file
    std::string ParSysVerFich, ParSysTypeFich;          // system parameter file
};

// Untitled files (text 100213 with ".ali" or ".rat") show nothing; without a
// workbook name the parameter lines stay empty. Any source may be missing.
VersionsFichiers LireVersionsFichiers(const TESFichierAliment* aliments, const TESFichierRation* classeur,
                                      vx::Dataset* parametres);

#include "settings/VersionsFichiers.h"

#include "core/Traductor.h"
#include "feeds/ESFichierAliment.h"
#include "platform/text/Cp1252.h"
#include "ration/ESFichierRation.h"
#include "ration/RatParametres.h"

#include <filesystem>

namespace {

// A named file that is not the untitled default of that extension.
bool fichierNomme(const std::string& nom, const char* extension)
{
    if (nom.empty())
        return false;
    const std::string seul = std::filesystem::path(nom).filename().string();
    return vx::upperCase(seul) != vx::upperCase(Texte(100213) + extension);
}

void lireParametres(vx::Dataset* parametres, const char* prefixe, std::string& version, std::string& type)
{
    if (!parametres)
        return;
    const auto champ = [&](const char* id) {
        return GetParamField(parametres, std::string(prefixe) + id, "PAR_FORMULE");
    };
    // A file without these parameters (no user file yet) shows nothing rather than "." and " ()".
    const std::string majeure = champ("MajorVersion"), mineure = champ("MinorVersion");
    if (!majeure.empty() || !mineure.empty())
        version = majeure + "." + mineure;
    const std::string nom = champ("NomRation"), code = champ("TypeRation");
    if (!nom.empty() || !code.empty())
        type = nom + " (" + code + ")";
}

} // namespace

bool AvertissementNonDiffusable(std::uint16_t release)
{
    return release % 2 == 0;
}

VersionsFichiers LireVersionsFichiers(const TESFichierAliment* aliments, const TESFichierRation* classeur,
                                      vx::Dataset* parametres)
{
    VersionsFichiers v;
    if (aliments && fichierNomme(aliments->NomFichierPrinc, ".ali")) {
        v.AlimentsVerFich = aliments->EntetePrinc.version();
        v.AlimentsVerProg = aliments->EntetePrinc.productVersion();
    }
    if (aliments && fichierNomme(aliments->NomFichierSec, ".ali")) {
        v.AlimentsSecVerFich = aliments->EnteteSec.version();
        v.AlimentsSecVerProg = aliments->EnteteSec.productVersion();
    }
    if (!classeur || classeur->NomFichier.empty())
        return v;
    if (fichierNomme(classeur->NomFichier, ".rat")) {
        v.RationVerFich = classeur->EnteteClasseur.Version();
        v.RationVerProg = classeur->EnteteClasseur.VersionProduit();
    }
    lireParametres(parametres, "Par", v.ParUserVerFich, v.ParUserTypeFich);
    lireParametres(parametres, "Sys", v.ParSysVerFich, v.ParSysTypeFich);
    return v;
}

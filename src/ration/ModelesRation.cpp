#include "ration/ModelesRation.h"

#include "platform/dataset/Field.h"
#include "platform/fs/Files.h"
#include "platform/text/Cp1252.h"
#include "ration/ESFichierRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <system_error>

namespace {

// Deletes the records of one ration; the number field is the table's first
// field ending in "_NORAT".
void supprimerRation(vx::Dataset& t, int NoRation)
{
    const vx::Field* numero = nullptr;
    for (int i = 0; i < t.fieldCount() && !numero; ++i) {
        const std::string& n = t.field(i).name();
        if (n.size() > 6 && n.compare(n.size() - 6, 6, "_NORAT") == 0)
            numero = &t.field(i);
    }
    if (!numero)
        return;
    const bool filtre = t.filtered();
    if (filtre)
        t.setFiltered(false);
    t.first();
    while (!t.eof()) {
        if (numero->asInteger() == NoRation)
            t.remove();
        else
            t.next();
    }
    if (filtre)
        t.setFiltered(true);
}

} // namespace

std::string NomModeleSansExtension(const std::string& Fichier)
{
    std::string nom = vx::fs::fileName(Fichier);
    const std::string ext = vx::fs::extension(nom);
    return nom.substr(0, nom.size() - ext.size());
}

ListesModeles ChargerModeles(const std::string& Dossier)
{
    ListesModeles listes;
    if (Dossier.empty() || !vx::fs::directoryExists(Dossier))
        return listes;
    std::vector<std::string> fichiers;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(Dossier, ec), fin; !ec && it != fin; it.increment(ec)) {
        if (it->is_directory(ec))
            continue;
        const std::string chemin = it->path().string();
        if (vx::upperCase(vx::fs::extension(chemin)) == ".RAM")
            fichiers.push_back(chemin);
    }
    std::sort(fichiers.begin(), fichiers.end());
    for (const std::string& chemin : fichiers) {
        TRatFichierRation rations;
        rations.open();
        TESFichierRation fichier;
        fichier.NomFichier = chemin;
        bool lu = false;
        try {
            lu = fichier.ChargerRations(rations);
        } catch (const std::exception&) {
            lu = false;
        }
        if (!lu)
            continue;
        TModeleClasseur classeur{chemin, 0};
        rations.first();
        if (!rations.eof())
            classeur.Espece = rations.fieldByName("RAT_ESPECE").asInteger();
        listes.Classeurs.push_back(classeur);
        for (; !rations.eof(); rations.next())
            listes.Rations.push_back({rations.fieldByName("RAT_ESPECE").asInteger(),
                                      rations.fieldByName("RAT_TYPERAT").asInteger(),
                                      rations.fieldByName("RAT_LIBELLE").asString(), chemin,
                                      rations.fieldByName("RAT_NORAT").asInteger()});
    }
    return listes;
}

bool SupprimerRationModele(const std::string& Fichier, int NoRation)
{
    auto modele = std::make_unique<JeuTablesClasseur>();
    TESFichierRation fichier;
    fichier.NomFichier = Fichier;
    try {
        if (!fichier.ChargerClasseur(modele->tables(), false))
            return false;
        vx::Dataset& rations = *modele->tables().Rations;
        bool trouve = false;
        for (rations.first(); !rations.eof() && !trouve; rations.next())
            trouve = rations.fieldByName("RAT_NORAT").asInteger() == NoRation;
        if (!trouve)
            return false;
        for (vx::Dataset* t : modele->Toutes())
            supprimerRation(*t, NoRation);
        if (rations.recordCount() == 0)
            return vx::fs::removeFile(Fichier);
        rations.first();
        return fichier.EnregistrerClasseur(modele->tables(), false);
    } catch (const std::exception&) {
        return false;
    }
}

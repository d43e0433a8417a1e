#include "settings/SauvegardeParametres.h"

#include "core/Scrambler.h"
#include "platform/fs/Files.h"
#include "platform/text/Cp1252.h"
#include "ration/ParamFileText.h"
#include "ration/RatParametres.h"

#include <optional>

namespace gestionparams {

const char* const NomsTemporaires[NombreFichiersJeu] = {"TempUser.tmp", "TempSyst.tmp", "TempCom1.tmp",
                                                        "TempCom2.tmp"};

namespace {

std::string entete()
{
    static const std::string texte = [] {
        TRatParametres t;
        std::vector<std::string> noms;
        for (int i = 0; i < TRatParametres::ColonnesFichier; ++i)
            noms.push_back(t.field(i).name());
        return paramtext::joinRecord(noms);
    }();
    return texte;
}

std::string contenuFichier(const std::string& plain)
{
    return ScrambleText(plain) + std::string(paramtext::LineEnd);
}

} // namespace

std::array<std::string, NombreFichiersJeu> CiblesJeu(const std::string& RepertoireData, int Numero,
                                                     const std::string& Commun1, const std::string& Commun2)
{
    const std::string base = RepertoireData + "RA" + std::to_string(Numero);
    auto commun = [&](const std::string& nom) {
        return nom.empty() ? std::string() : RepertoireData + vx::utf8ToCp1252(nom) + ".syr";
    };
    return {base + ".par", base + ".syr", commun(Commun1), commun(Commun2)};
}

std::array<std::string, NombreFichiersJeu> TextesParFichier(TRatParametres& Table)
{
    std::array<std::string, NombreFichiersJeu> textes;
    for (auto& t : textes)
        t = entete();
    if (!Table.active())
        return textes;
    Table.checkBrowseMode();
    const bool filtre = Table.filtered();
    Table.disableControls();
    Table.setFiltered(false);
    Table.sortOn("PAR_NUM;PAR_FILE");
    vx::Field& parId = Table.fieldByName("PAR_ID");
    vx::Field& parFile = Table.fieldByName("PAR_FILE");
    for (Table.first(); !Table.eof(); Table.next()) {
        if (parId.asString().empty() || parFile.isNull())
            continue;
        const int fichier = parFile.asInteger();
        if (fichier < 0 || fichier >= NombreFichiersJeu)
            continue;
        std::vector<std::string> valeurs;
        for (int i = 0; i < TRatParametres::ColonnesFichier; ++i) {
            const vx::Field& f = Table.field(i);
            valeurs.push_back(f.isNull() ? std::string() : vx::utf8ToCp1252(f.asString()));
        }
        textes[std::size_t(fichier)] += paramtext::joinRecord(valeurs);
    }
    Table.setFiltered(filtre);
    Table.first();
    Table.enableControls();
    return textes;
}

ResultatEcriture EcrireCibles(const std::vector<EcritureCible>& Cibles)
{
    ResultatEcriture r;
    std::vector<std::string> ecrits; // temporaries on disk
    auto nettoyer = [&] {
        for (const std::string& t : ecrits)
            vx::fs::removeFile(t);
    };
    auto echec = [&](const std::string& fichier, const std::string& raison,
                     vx::fs::WriteFailure cause = vx::fs::WriteFailure::Other) {
        nettoyer();
        r.Ok = false;
        r.Fichier = fichier;
        r.Raison = raison;
        r.Cause = cause == vx::fs::WriteFailure::None ? vx::fs::WriteFailure::Other : cause;
        return r;
    };

    // Every temporary, read back, before any target is touched.
    std::vector<std::string> contenus;
    for (const EcritureCible& c : Cibles) {
        const std::string contenu = contenuFichier(c.Texte);
        std::string erreur;
        vx::fs::WriteFailure cause{};
        if (!vx::fs::writeFileAtomically(c.Temporaire, contenu, false, &erreur, &cause))
            return echec(c.Temporaire, erreur, cause);
        ecrits.push_back(c.Temporaire);
        const auto relu = vx::fs::readFile(c.Temporaire);
        if (!relu || *relu != contenu)
            return echec(c.Temporaire, "the file read back differs from what was written");
        contenus.push_back(*relu);
    }

    // What each target holds now, to give it back if a later one fails.
    std::vector<std::optional<std::string>> avant;
    for (const EcritureCible& c : Cibles) {
        if (vx::fs::fileExists(c.Cible)) {
            auto contenu = vx::fs::readFile(c.Cible);
            if (!contenu)
                return echec(c.Cible, "the file cannot be read");
            avant.push_back(std::move(contenu));
        } else {
            avant.push_back(std::nullopt);
        }
    }

    for (std::size_t i = 0; i < Cibles.size(); ++i) {
        std::string erreur;
        vx::fs::WriteFailure cause{};
        if (vx::fs::writeFileAtomically(Cibles[i].Cible, contenus[i], true, &erreur, &cause))
            continue;
        for (std::size_t j = 0; j < i; ++j) {
            if (avant[j])
                vx::fs::writeFileAtomically(Cibles[j].Cible, *avant[j], false);
            else
                vx::fs::removeFile(Cibles[j].Cible);
        }
        return echec(Cibles[i].Cible, erreur, cause);
    }
    nettoyer();
    return r;
}

bool TexteImportable(std::string_view Lignes, std::string* Raison)
{
    const std::string plain = paramtext::fromLines(Lignes);
    const std::string attendu = entete();
    if (plain.compare(0, attendu.size(), attendu) != 0
        && plain + std::string(1, paramtext::RecordEnd) != attendu) {
        if (Raison)
            *Raison = "the first line is not the header of a parameter file";
        return false;
    }
    TRatParametres table;
    table.open();
    return table.ReadParamText(plain, TRatParametres::OrigineUtilisateur, Raison);
}

} // namespace gestionparams

#include "settings/GestionParametres.h"

#include "core/Traductor.h"
#include "platform/fs/Files.h"
#include "platform/text/Cp1252.h"
#include "ration/RatParametres.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace gestionparams {

namespace {

const char* const kChamps[NombreColonnes] = {
    "PAR_FILE", "PAR_ID", "PAR_NOMLONG", "PAR_FORMULE", "PAR_LONGMAX", "PAR_DECIMALES", "PAR_BORNEINF",
    "PAR_BORNESUP", "PAR_MIN", "PAR_MAX", "PAR_RECOM", "PAR_CAR", "PAR_TOX", "PAR_POIDS_MM", "PAR_POIDS_CT",
    "PAR_TYPE", "PAR_POS", "PAR_LARG", "PAR_CODETYPE", "PAR_NUM",
};

const char* const kTitres[NombreColonnes] = {
    "", "Identifiant", "Nom du paramètre", "Valeur ou équation", "Longueur max", "Décimales", "Borne inf.",
    "Borne sup.", "Min.", "Max.", "Recom.", "Carence", "Toxicité", "Poids MM", "Poids CT", "Type coef",
    "Position", "Largeur", "Code Type", "Numéro",
};

constexpr unsigned bits(std::initializer_list<int> colonnes)
{
    unsigned b = 0;
    for (int c : colonnes)
        b |= 1u << c;
    return b;
}
constexpr unsigned plage(int de, int a)
{
    unsigned b = 0;
    for (int c = de; c <= a; ++c)
        b |= 1u << c;
    return b;
}

const ElementFiltreFichier kFichiers[] = {
    {"(Tous)", 0xF},
    {"Spécifique et Communs", 0xE},
    {"Spécifique", 0x2},
    {"Commun 1", 0x4},
    {"Commun 2", 0x8},
    {"Utilisateur", 0x1},
};

const ElementFiltreType kTypes[] = {
    {"(Tous)", -1, plage(6, 17), false, false},
    {"Description du type de ration", 10, 0, false, false},
    {"Ecran objectif", 20, 0, false, false},
    {"UE à utiliser", 30, 0, false, false},
    {"UF à utiliser", 40, 0, false, false},
    {"Critères résultat", 50, bits({16}), false, false},
    {"Espèce de la ration", 60, 0, false, false},
    {"Colonnes", 70, bits({16, 17}), true, false},
    {"Lignes du cumul", 80, bits({16}), false, false},
    {"Equations", 90, 0, false, false},
    {"Recommandations", 100, plage(6, 14), false, false},
    {"Coefficients de calcul", 110, plage(6, 11) | bits({15}), false, false},
    {"Colonnes des objectifs", 120, bits({8, 9, 16, 17}), false, false},
    {"Ligne production du cumul", 130, 0, false, false},
    {"Paramètres économiques", 500, bits({6, 7, 10, 11, 15}), false, false},
    {"Transition début de lactation", 600, 0, false, false},
    {"Environnement", 140, plage(4, 14) | bits({16}), false, true},
};

struct CouleurCode {
    int CodeType;
    int Couleur;
};
const CouleurCode kCouleurs[] = {
    {10, CouleurFaceBouton}, {20, 0xCCCCFF}, {30, 0xCCFFFF}, {40, 0xC1FDCD}, {50, 0xE7E3CE}, {60, 0xCCCCFF},
    {70, 0xCCFFCC}, {80, 0xE7E3CE}, {90, 0xCCFFFF}, {100, 0x99CCFF}, {110, 0x66FFCC}, {120, 0xE7E3CE},
    {130, 0xCCCCFF}, {500, 0xCCFFCC}, {600, 0x99CCFF}, {140, 0xE7E3CE},
};

} // namespace

std::span<const char* const> ChampsColonnes()
{
    return kChamps;
}

std::span<const char* const> TitresColonnes()
{
    return kTitres;
}

std::span<const ElementFiltreFichier> ElementsFiltreFichier()
{
    return kFichiers;
}

std::span<const ElementFiltreType> ElementsFiltreType()
{
    return kTypes;
}

bool LigneAcceptee(int IndexFichier, int IndexType, int ParFile, bool CodeTypeVide, int CodeType)
{
    if (IndexFichier >= 0 && IndexFichier < int(std::size(kFichiers))) {
        const unsigned masque = kFichiers[IndexFichier].Fichiers;
        if (ParFile < 0 || ParFile > 3 || !(masque & (1u << ParFile)))
            return false;
    }
    if (IndexType < 0 || IndexType >= int(std::size(kTypes)) || kTypes[IndexType].CodeType == -1)
        return true;
    return !CodeTypeVide && CodeType == kTypes[IndexType].CodeType;
}

std::array<bool, NombreColonnes> ColonnesVisibles(int IndexType, bool Cles)
{
    std::array<bool, NombreColonnes> v{};
    const bool choisi = IndexType >= 0 && IndexType < int(std::size(kTypes));
    const unsigned colonnes = choisi ? kTypes[IndexType].Colonnes : plage(6, 17);
    for (int c = 0; c <= 3; ++c)
        v[std::size_t(c)] = true;
    if (choisi && kTypes[IndexType].MasquerNomValeur)
        v[2] = v[3] = false;
    for (int c = 4; c <= 17; ++c)
        v[std::size_t(c)] = colonnes & (1u << c);
    v[18] = v[19] = Cles;
    return v;
}

bool TitresVisibles(int IndexType)
{
    return !(IndexType >= 0 && IndexType < int(std::size(kTypes)) && kTypes[IndexType].MasquerTitres);
}

int CouleurTypeCode(int CodeType)
{
    for (const CouleurCode& c : kCouleurs)
        if (c.CodeType == CodeType)
            return c.Couleur;
    return CouleurAucune;
}

std::string CaractereInterdit(std::string_view Valeur)
{
    for (std::size_t i = 0; i < Valeur.size(); ++i) {
        const char c = Valeur[i];
        if (c == '\t')
            return "TAB";
        if (c == '\r' || c == '\n')
            return "saut de ligne";
        // U+00A4 is the byte 0xA4 once written in Windows-1252.
        if (c == '\xC2' && i + 1 < Valeur.size() && Valeur[i + 1] == '\xA4')
            return "\xC2\xA4";
    }
    return {};
}

std::string ListerTypesLies(const std::string& RepertoireData, const std::string& Nom)
{
    std::vector<std::string> fichiers;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(RepertoireData, ec)) {
        const std::string nom = e.path().filename().string();
        if (e.is_regular_file(ec) && vx::upperCase(vx::fs::extension(nom)) == ".SYR")
            fichiers.push_back(e.path().string());
    }
    // The listing's order is the system's; a sorted one reads the same on every machine.
    std::sort(fichiers.begin(), fichiers.end());
    std::string lignes;
    for (const std::string& fichier : fichiers) {
        TRatParametres table;
        table.open();
        if (!table.ReadParamFile(fichier, TRatParametres::OrigineSysteme))
            continue;
        bool nomme = false;
        for (table.first(); !table.eof() && !nomme; table.next())
            nomme = table.fieldByName("PAR_FORMULE").asString() == Nom;
        const std::string type = GetParamField(&table, "SysTypeRation", "PAR_FORMULE");
        if (!nomme || !table.locate("PAR_ID", vx::Variant(std::string("SysTypeRation"))))
            continue;
        int id = 0;
        try {
            id = 200000 + std::stoi(type);
        } catch (const std::exception&) {
            continue;
        }
        std::string ligne = Traductor ? Traductor->Traduire(id) : std::to_string(id);
        if (const auto p = ligne.find("--"); p != std::string::npos)
            ligne.replace(p, 2, "-");
        if (!lignes.empty())
            lignes += "\r\n";
        lignes += ligne;
    }
    return lignes;
}

} // namespace gestionparams

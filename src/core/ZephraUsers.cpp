#include "core/ZephraUsers.h"

#include "core/Scrambler.h"
#include "core/Traductor.h"
#include "core/ZephraUser.h"
#include "platform/fs/Files.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/UiPort.h"

#include <chrono>
#include <filesystem>
#include <random>

namespace {

constexpr int kIdFichierIllisible = 109003;
constexpr int kIdFichierNonRemplace = 109004;
constexpr int kIdEcritureImpossible = 109005;

std::string cheminNormalise(const std::string& fichier)
{
    std::error_code ec;
    const auto p = std::filesystem::weakly_canonical(fichier, ec);
    return ec ? fichier : p.string();
}

bool estHexMajuscule(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

} // namespace

TZephraUsers::TZephraUsers() = default;
TZephraUsers::~TZephraUsers() = default;

std::string TZephraUsers::Brouiller(const std::vector<std::string>& lignes)
{
    std::string texte;
    for (const std::string& ligne : lignes)
        texte += ligne + "\r\n";
    return ScrambleText(vx::utf8ToCp1252(texte)) + "\r\n";
}

bool TZephraUsers::Debrouiller(const std::string& contenu, std::vector<std::string>& lignes)
{
    lignes.clear();
    // The final line end of the file is not part of the scrambled text; taking it
    // off first leaves no stray character to guess about.
    std::string hex = contenu;
    while (!hex.empty() && (hex.back() == '\r' || hex.back() == '\n' || hex.back() == ' '))
        hex.pop_back();
    if (hex.size() % 2 != 0)
        return false;
    for (char c : hex)
        if (!estHexMajuscule(c))
            return false;
    const std::string texte = vx::cp1252ToUtf8(UnscrambleText(hex));
    if (texte.size() < 2 || texte.compare(texte.size() - 2, 2, "\r\n") != 0)
        return false;
    std::size_t debut = 0;
    while (debut < texte.size()) {
        const std::size_t fin = texte.find("\r\n", debut);
        std::string ligne = texte.substr(debut, fin - debut);
        // Every stored line holds both separators; anything else was not written by us.
        const std::size_t premier = ligne.find(SeparateurUtilisateur);
        if (premier == std::string::npos
            || ligne.find(SeparateurUtilisateur, premier + SeparateurUtilisateur.size()) == std::string::npos)
            return false;
        lignes.push_back(std::move(ligne));
        debut = fin + 2;
    }
    return true;
}

bool TZephraUsers::LoadFromFile(const std::string& fichier)
{
    Lignes.clear();
    std::error_code ec;
    const bool existe = std::filesystem::exists(fichier, ec);
    if (existe) {
        const std::optional<std::string> contenu = vx::fs::readFile(fichier);
        const bool vide = contenu && contenu->find_first_not_of("\r\n ") == std::string::npos;
        if (contenu && !vide && Debrouiller(*contenu, Lignes) && !Lignes.empty()) {
            m_fichierIllisible.clear();
            return true;
        }
        if (!contenu || !vide) {
            Lignes.clear();
            m_fichierIllisible = cheminNormalise(fichier);
            vx::ui::ui().message(Texte(kIdFichierIllisible) + " " + fichier, vx::ui::Error, vx::ui::ButtonOk);
        }
    }
    AjouterAdministrateurParDefaut();
    return false;
}

bool TZephraUsers::SaveToFile(const std::string& fichier)
{
    std::error_code ec;
    if (!m_fichierIllisible.empty() && cheminNormalise(fichier) == m_fichierIllisible
        && std::filesystem::exists(fichier, ec)) {
        vx::ui::ui().message(Texte(kIdFichierNonRemplace) + " " + fichier, vx::ui::Error, vx::ui::ButtonOk);
        return false;
    }
    if (!vx::fs::writeFileAtomically(fichier, Brouiller(Lignes), true)) {
        vx::ui::ui().message(Texte(kIdEcritureImpossible) + " " + fichier, vx::ui::Error, vx::ui::ButtonOk);
        return false;
    }
    return true;
}

void TZephraUsers::AjouterAdministrateurParDefaut()
{
    TZephraUser admin;
    admin.UserName = NomAdministrateur;
    admin.Password = GenererMotDePasse();
    AddUser(admin);
}

std::vector<std::string> TZephraUsers::UserNames() const
{
    std::vector<std::string> noms;
    for (const std::string& ligne : Lignes) {
        TZephraUser u;
        u.LoadFromString(ligne);
        noms.push_back(u.UserName);
    }
    return noms;
}

int TZephraUsers::IndexOfUser(const std::string& nom) const
{
    const std::string cle = vx::upperCase(nom);
    const std::vector<std::string> noms = UserNames();
    for (std::size_t i = 0; i < noms.size(); ++i)
        if (vx::upperCase(noms[i]) == cle)
            return int(i);
    return -1;
}

std::unique_ptr<TZephraUser> TZephraUsers::GetUser(const std::string& nom) const
{
    const int i = IndexOfUser(nom);
    if (i < 0)
        return nullptr;
    auto u = std::make_unique<TZephraUser>();
    u->LoadFromString(Lignes[i]);
    return u;
}

void TZephraUsers::DeleteUser(const std::string& nom)
{
    const int i = IndexOfUser(nom);
    if (i >= 0)
        Lignes.erase(Lignes.begin() + i);
}

void TZephraUsers::AddUser(const TZephraUser& utilisateur)
{
    DeleteUser(utilisateur.UserName);
    Lignes.push_back(utilisateur.SaveToString());
}

std::string TZephraUsers::GenererMotDePasse()
{
    static std::mt19937 generateur(
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::uniform_int_distribution<int> chiffre(0, 8);
    std::string mdp;
    for (int i = 0; i < 6; ++i)
        mdp += char('0' + chiffre(generateur));
    return mdp;
}

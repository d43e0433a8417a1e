#pragma once
// The user store "Velantix.use": every user line, scrambled into one line.
#include <memory>
#include <string>
#include <vector>

class TZephraUser;

class TZephraUsers {
public:
    TZephraUsers();
    ~TZephraUsers();

    // The stored user lines (UTF-8), in file order.
    std::vector<std::string> Lignes;

    // Reads the store. A missing or empty file gives one "ADMINISTRATEUR" with a
    // random password and false. A file that cannot be read or unscrambled is
    // reported to the user, kept on disk untouched, and gives the same default.
    bool LoadFromFile(const std::string& fichier);
    // Writes the store (previous file kept as ".bak"); false, with a message,
    // when it cannot be written or when it would replace a file found unreadable.
    bool SaveToFile(const std::string& fichier);
    // The last load found a file it could not read: saving over it is refused.
    bool FichierIllisible() const { return !m_fichierIllisible.empty(); }

    std::vector<std::string> UserNames() const;
    // Position of the user, letter case ignored; -1 when absent.
    int IndexOfUser(const std::string& nom) const;
    std::unique_ptr<TZephraUser> GetUser(const std::string& nom) const;
    void DeleteUser(const std::string& nom);
    // Replaces any user of that name (letter case ignored) and appends at the end.
    void AddUser(const TZephraUser& utilisateur);

    // Six digits, each from 0 to 8.
    static std::string GenererMotDePasse();

    // The text of the file for these lines, and the lines of such a text; a text
    // that is not a scrambled store gives false.
    static std::string Brouiller(const std::vector<std::string>& lignes);
    static bool Debrouiller(const std::string& contenu, std::vector<std::string>& lignes);

private:
    void AjouterAdministrateurParDefaut();
    std::string m_fichierIllisible; // a file found unreadable, never overwritten
};

#include "core/ZephraUser.h"

const std::string SeparateurUtilisateur = "\u00A4\u00A4\u00A4";

TZephraUser::TZephraUser()
{
    DroitsUtilisateur.fill(true);
}

std::string TZephraUser::SaveToString() const
{
    std::string ligne = UserName + SeparateurUtilisateur + Password + SeparateurUtilisateur;
    for (bool droit : DroitsUtilisateur)
        ligne += droit ? '1' : '0';
    return ligne;
}

void TZephraUser::LoadFromString(const std::string& ligne)
{
    const std::size_t premier = ligne.find(SeparateurUtilisateur);
    const std::size_t second =
        premier == std::string::npos ? std::string::npos : ligne.find(SeparateurUtilisateur, premier + SeparateurUtilisateur.size());
    if (premier == std::string::npos) {
        // A line without separators reads as a user without name or password.
        UserName.clear();
        Password.clear();
    } else {
        UserName = ligne.substr(0, premier);
        const std::size_t debut = premier + SeparateurUtilisateur.size();
        Password = second == std::string::npos ? std::string() : ligne.substr(debut, second - debut);
    }
    if (UserName == NomAdministrateur)
        return;
    const std::string droits =
        second == std::string::npos ? std::string() : ligne.substr(second + SeparateurUtilisateur.size());
    for (int i = 0; i < NbDroitsUtilisateur; ++i)
        DroitsUtilisateur[i] = i < int(droits.size()) && droits[i] == '1';
}

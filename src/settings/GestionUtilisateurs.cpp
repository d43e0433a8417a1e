#include "settings/GestionUtilisateurs.h"

#include "core/RatApplication.h"
#include "core/ZephraUser.h"
#include "core/ZephraUsers.h"
#include "platform/text/Cp1252.h"

std::string FichierUtilisateurs()
{
    return RatApp ? RatApp->RepertoireData + "Velantix.use" : std::string("Velantix.use");
}

bool TexteUtilisateurValide(const std::string& texte)
{
    bool perte = false;
    vx::utf8ToCp1252(texte, &perte);
    return !perte && texte.find("\u00A4") == std::string::npos;
}

bool EnregistrerUtilisateur(TZephraUser& record, TZephraUser& courant, const std::string& fichier)
{
    record.UserName = vx::upperCase(record.UserName);
    if (record.UserName == NomAdministrateur)
        record.DroitsUtilisateur.fill(true);
    TZephraUsers store;
    store.LoadFromFile(fichier);
    store.AddUser(record);
    if (courant.UserName.empty())
        return true;
    if (!store.SaveToFile(fichier))
        return false;
    if (auto copie = store.GetUser(courant.UserName))
        courant = *copie;
    return true;
}

bool ChangerMotDePasseUtilisateur(TZephraUser& courant, const std::string& nouveau, const std::string& fichier)
{
    TZephraUsers store;
    store.LoadFromFile(fichier);
    TZephraUser change = courant;
    change.Password = nouveau;
    store.AddUser(change);
    if (!store.SaveToFile(fichier))
        return false;
    courant.Password = nouveau;
    return true;
}

bool SupprimerUtilisateur(TZephraUsers& store, const std::string& nom, const std::string& fichier)
{
    TZephraUsers copie;
    copie.Lignes = store.Lignes;
    store.DeleteUser(nom);
    if (store.SaveToFile(fichier))
        return true;
    store.Lignes = copie.Lignes;
    return false;
}

bool SuppressionPermise(const std::string& nom, const std::string& nomCourant)
{
    return nom != NomAdministrateur && nom != nomCourant;
}

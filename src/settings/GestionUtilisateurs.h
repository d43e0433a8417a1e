#pragma once
// What the user screens do with the user store "Velantix.use", without a window:
// save an edited user, change one's own password, delete a user, and which
// users may be deleted.
#include <string>

class TZephraUser;
class TZephraUsers;

// The data folder's user store.
std::string FichierUtilisateurs();

// A name or password the store can keep as typed: no "¤", which separates the
// fields of a stored line, and only characters of the file's code page.
bool TexteUtilisateurValide(const std::string& texte);

// The editor's save: the record takes its name in upper case (the administrator
// keeps every right), is added to the store read again from the file in place of
// a user of the same name, and the store is saved when the current user has a
// name. The current user then becomes the stored copy of his name; when the
// store holds none, he stays as he was. False, with nothing changed, when the
// store could not be saved (the user told why).
bool EnregistrerUtilisateur(TZephraUser& record, TZephraUser& courant, const std::string& fichier);

// The own-password change: the current user with his new password replaces his
// stored line and the store is saved; the current user's password changes only
// when it was.
bool ChangerMotDePasseUtilisateur(TZephraUser& courant, const std::string& nouveau, const std::string& fichier);

// Removes the user from the store and saves it; false when the save was refused.
bool SupprimerUtilisateur(TZephraUsers& store, const std::string& nom, const std::string& fichier);

// Neither the administrator nor the current user (exact names) may be deleted.
bool SuppressionPermise(const std::string& nom, const std::string& nomCourant);

#pragma once
// The list of the last eight workbooks: section OLDFILES of Velantix.ini, keys
// "FICHIER1" (the most recent) to "FICHIER8", compared without regard to case.
#include <functional>
#include <string>
#include <vector>

inline constexpr int TailleListeReouvrir = 8;

// The eight stored values in key order; empty for a missing key.
std::vector<std::string> LireListeReouvrir(const std::string& FichierIni);

// The paths offered in the menus: existing files, each once (case ignored), in list order.
std::vector<std::string> EntreesProposees(const std::vector<std::string>& Entrees,
                                          const std::function<bool(const std::string&)>& Existe);

// Position 1..8 of the path in the stored list (case ignored), or -1.
int FindInReopenList(const std::string& FichierIni, const std::string& Chemin);

// The list with the path at its head: its older place and any other copy go, the
// rest moves down without holes, the ninth falls off.
std::vector<std::string> ListeApresAjout(const std::vector<std::string>& Entrees, const std::string& Chemin);

// Stores the list with the path at its head; false when the file cannot be written.
bool AjouterListeReouvrir(const std::string& FichierIni, const std::string& Chemin);

// A path as a menu caption: "&" doubled so that it is shown and not taken as an accelerator.
std::string LibelleMenuChemin(const std::string& Chemin);

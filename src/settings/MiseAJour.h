#pragma once
// What the update check decides without the network: the version texts, the
// address of the information page, the tags read from that page, the name the
// download is saved under and the progress text.
//
// The information page carries its values as tags of their own name, one value
// each, anywhere in the page and in any letter case:
//   <MVRDVersion>003.005.000.000</MVRDVersion>
//   <MVRDDownload>velantix-3.5.0.tar.gz</MVRDDownload>   (absolute or relative to the page)
// The other tags read are MVRDAuthor, MVRDEmail, MVRDClientSideName (the name the
// file is saved under), MVRDProduct, MVRDRedirection and MVRDRunParameters.
#include <cstdint>
#include <optional>
#include <string>

class TResVersion;

// The settings file's section and key holding the information page's address.
extern const char* const kSectionMiseAJour; // "MISEAJOUR"
extern const char* const kCleAdresseMiseAJour; // "ADRESSE"
// The page's path on the update server, used when the setting names only the server.
extern const char* const kCheminPageMiseAJour; // "/telechargementmvrd/DistribUpdateVelantix.htm"

// The decimal text of n, with "0" in front until it has three characters (7 -> "007").
std::string PadVersionPart(std::int64_t n);
// The padded version text shown as a person writes it: 003.000.001.002 -> 3.0.1.2.
std::string NormalizeVersionText(std::string t);
// The program's version as the check compares it: four padded numbers joined by "."
// (3.4.5.0 -> 003.004.005.000).
std::string VersionProduitMiseAJour(const TResVersion& version);

// The version read from the page is newer than the program's. Both are compared as
// text, each all-digit part first padded to three digits, so that a page written
// "3.10.0.0" still compares right against "003.004.005.000".
bool VersionPlusRecente(const std::string& versionPage, const std::string& versionProgramme);

// The information page's address from the setting: blanks trimmed; an address naming
// only the server ("http://host" or "http://host/") gets the page's usual path.
// Empty when nothing is set.
std::string AdressePageMiseAJour(const std::string& reglage);
// The address starts with "http://" or "https://" and names a host.
bool AdresseWebValide(const std::string& adresse);

struct InfosMiseAJour {
    std::string Auteur;            // MVRDAuthor
    std::string Email;             // MVRDEmail
    std::string NomFichierClient;  // MVRDClientSideName
    std::string Telechargement;    // MVRDDownload
    std::string Produit;           // MVRDProduct
    std::string Redirection;       // MVRDRedirection
    std::string ParametresExecution; // MVRDRunParameters
    std::string Version;           // MVRDVersion
};
// The tags of the information page; nothing when the page has no version tag.
std::optional<InfosMiseAJour> LireInfosMiseAJour(const std::string& page);

// The page as the dialog shows it: the tags above, with their values, left out.
std::string PageSansBalisesMiseAJour(const std::string& page);

// The bare file name the download is saved under: the page's client-side name,
// else the last part of the download address (without query or fragment). Folder
// parts, "." and ".." and characters a file name cannot hold are dropped, so that
// a page can never write outside the download folder; empty when nothing is left.
std::string NomFichierTelechargement(const InfosMiseAJour& infos, const std::string& adresseTelechargement);

// "downloaded / total Ko", both in kilobytes formatted ",0".
std::string TexteProgressionTelechargement(std::int64_t recus, std::int64_t total);

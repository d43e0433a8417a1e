#pragma once
// The workbook file (".rat") and ration model (".ram"): a zip archive holding
// one binary file of a 276-byte header, a reserved block, five counts and the
// records of the ten workbook tables. Reads every version through the version
// dispatch, writes the current version "3.2". A save writes the whole file
// aside and replaces the old one only once it is complete, keeping it as ".bak".
#include "platform/fs/Files.h"
#include "ration/FluxClasseur.h"
#include "ration/TablesClasseur.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vx { class Dataset; }
namespace vx::zip { class DeflateWriter; class EntryReader; }
class TRatFichierRation;
class TRatFichierDetailRation;
class TRatFichierCumulRation;
class TRatFichierResultatRation;
class TRatFichierParamRation;
struct WbLecteursVersion;

// The 276-byte header, kept as bytes so that what a read found survives as is.
struct TEnteteClasseur {
    static constexpr std::size_t Taille = 276;
    std::array<unsigned char, Taille> Octets{};

    std::string Version() const;          // offset 0, string[20]
    std::string VersionProduit() const;   // offset 21, string[20]
    std::string Description() const;      // offset 42, string[100]
    std::string Date() const;             // offset 143, string[10]
    void Remplir(std::string_view Version, std::string_view VersionProduit, std::string_view Description,
                 std::string_view Date);  // zeros everywhere else
};

class TESFichierRation : public TFluxClasseur {
public:
    static constexpr const char* VersionCourante = "3.2";
    static constexpr std::size_t TailleBlocReserve = 1026;
    static constexpr std::size_t TailleCompteurs = 20;

    TESFichierRation();
    ~TESFichierRation();
    TESFichierRation(const TESFichierRation&) = delete;
    TESFichierRation& operator=(const TESFichierRation&) = delete;

    std::string NomFichier;     // full path, set by the callers
    std::string NomFichierTemp; // the binary copy: name of the archive's entry, or the bare file name
    TEnteteClasseur EnteteClasseur;
    std::array<unsigned char, TailleBlocReserve> BlocReserve{};

    // Drivers; each returns true when every step succeeded.
    bool ChargerClasseur(TRatFichierRation& RatFichierRation, TRatFichierDetailRation& RatFichierDetailRation,
                         TRatFichierCumulRation& RatFichierCumulRation, TRatFichierCumulRation& RatRes,
                         TRatFichierCumulRation& RatMin, TRatFichierCumulRation& RatMax,
                         TRatFichierCumulRation& RatState, TRatFichierCumulRation& RatCout,
                         TRatFichierResultatRation& RatFichierResultatRation,
                         TRatFichierParamRation& RatFichierParamRation, bool AfficherProgression);
    bool ChargerClasseur(const TablesClasseur& Tables, bool AfficherProgression);
    // Only the ration headers: no progress window, no build check.
    bool ChargerRations(TRatFichierRation& RatFichierRation);
    bool EnregistrerClasseur(TRatFichierRation& RatFichierRation, TRatFichierDetailRation& RatFichierDetailRation,
                             TRatFichierCumulRation& RatFichierCumulRation, TRatFichierCumulRation& RatRes,
                             TRatFichierCumulRation& RatMin, TRatFichierCumulRation& RatMax,
                             TRatFichierCumulRation& RatState, TRatFichierCumulRation& RatCout,
                             TRatFichierResultatRation& RatFichierResultatRation,
                             TRatFichierParamRation& RatFichierParamRation, bool AfficherProgression);
    // The modified flags are cleared only when the file was written.
    bool EnregistrerClasseur(const TablesClasseur& Tables, bool AfficherProgression);
    // The batch conversion's save: the same as EnregistrerClasseur.
    bool EnregistrerClasseurConversion(const TablesClasseur& Tables, bool AfficherProgression);

    // Steps of the drivers.
    bool OuvrirFichier();
    bool LireEntete();
    bool LireBlocReserve();
    bool LireCompteurs();
    bool FermerFichier();
    bool CreerCopieTemporaire();
    bool EcrireEntete();
    bool EcrireBlocReserve();
    bool EcrireCompteurs(const TBlocCompteurs& Compteurs);
    bool CompresserFichier();

    // Record access for the table readers.
    bool LireEnregistrement(std::size_t Taille, std::string_view& Enregistrement) override;
    std::size_t OctetsRestants() const;
    bool EcrireOctets(std::string_view Octets) override;

    // The readers of a version text: "3.2" here, the others through the hook of
    // the older versions; nullptr for an unknown version.
    static const WbLecteursVersion* LecteursVersion(std::string_view Version);

    // Why the last load or save failed, for logs and the developer tool.
    const std::string& DerniereErreur() const { return m_erreur; }
    // Why the last save could not write its file, for the user's message.
    vx::fs::WriteFailure DerniereCauseEcriture() const { return m_causeEcriture; }

private:
    bool lireTables(const TablesClasseur& Tables, const WbLecteursVersion& Lecteurs);
    bool ecrireTables(const TablesClasseur& Tables);
    bool echec(std::string Raison);

    // The file being read: a plain binary file whole, or an archive whose
    // entry is inflated piece by piece as the records are read.
    std::string m_entree;
    std::size_t m_position = 0;
    std::unique_ptr<vx::zip::EntryReader> m_flux;
    // The binary file being written, deflated as it is written.
    std::unique_ptr<vx::zip::DeflateWriter> m_sortie;
    std::string m_erreur;
    vx::fs::WriteFailure m_causeEcriture = vx::fs::WriteFailure::None;
};

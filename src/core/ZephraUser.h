#pragma once
// A user: name, password and the 31 rights the screens test.
#include <array>
#include <string>

// The rights, in the order of a stored user line.
enum TDroitUtilisateur {
    DroitOptions, DroitGestionUtilisateurs, DroitChangerMotDePasse, DroitReserve, DroitImprimerRation,
    DroitParametresCalcul, DroitParametresEconomiques, DroitConfigurerGrillesRation,
    DroitModifierAlimentsPrinc, DroitSupprimerAlimentsPrinc, DroitNouveauFichierPrinc,
    DroitOuvrirFichierPrinc, DroitImprimerGeneralitesPrinc, DroitImprimerDetailPrinc,
    DroitMotDePasseFichierPrinc, DroitModifierAlimentsSec, DroitSupprimerAlimentsSec,
    DroitNouveauFichierSec, DroitOuvrirFichierSec, DroitImprimerGeneralitesSec, DroitImprimerDetailSec,
    DroitMotDePasseFichierSec, DroitImporterAliments, DroitExporterAliments,
    DroitConfigurerGrilleAliments, DroitVoirMargesCarte, DroitOptimisationCarte, DroitDetailAdjuvant,
    DroitEditionCarte1, DroitEditionCarte2, DroitFichiersExpert
};
inline constexpr int NbDroitsUtilisateur = 31;

// Id of each right in the rights tree of the user screens, in right order.
inline constexpr std::array<int, NbDroitsUtilisateur> IdsArbreDroits = {
    20, 30, 40, 50, 280, 270, 271, 290, 130, 140, 110, 120, 160, 170, 150, 210,
    220, 190, 200, 240, 250, 230, 80, 70, 90, 310, 320, 330, 340, 350, 360};

// The built-in administrator; its stored rights are never read.
inline constexpr const char* NomAdministrateur = "ADMINISTRATEUR";

class TZephraUser {
public:
    TZephraUser(); // empty name and password, every right granted

    std::string UserName;
    std::string Password;
    std::array<bool, NbDroitsUtilisateur> DroitsUtilisateur;

    // Name, three "¤", password, three "¤", 31 characters "1"/"0" (UTF-8 here).
    std::string SaveToString() const;
    void LoadFromString(const std::string& ligne);

    bool Droit(TDroitUtilisateur droit) const { return DroitsUtilisateur[droit]; }
};

// The separator of the fields of a stored line: three bytes 164 ("¤") on disk.
extern const std::string SeparateurUtilisateur;

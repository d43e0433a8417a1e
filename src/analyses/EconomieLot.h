#pragma once
// The economic balance of a fattening batch of beef cattle fed a series of
// rations: products, charges and the gross margin per animal and day, per
// animal and month, per animal, per place and year and for the batch. The
// batch figures are kept in the first ration of the series, and the series is
// marked by a ring of ration GUIDs so that they come back with the same series.
#include "platform/dataset/Dataset.h"

#include <array>
#include <string>
#include <vector>

class TDmRation;
class TRatFichierParamRation;

// The eleven batch figures, in the order they are stored.
enum IndiceChiffreLot {
    LotNbAchetes,   // N, animals bought
    LotPxAchat,     // PA, purchase price per animal
    LotNbAbattus,   // Ns, animals slaughtered (sold)
    LotPdsFin,      // Wf, final live weight
    LotPrixKg,      // Pkg, price per kg of carcass (of live weight)
    LotRdmt,        // Y, carcass yield % (live-weight mode: the price of one animal)
    LotPdsCarcasse, // Wc, carcass weight
    LotNbUrgence,   // Nu, emergency slaughters
    LotPxUrgence,   // Pu, price per emergency-slaughtered animal
    LotDureeUrgence,// Du, their mean fattening days
    LotHaMais,      // H, hectares of silage maize per animal
    NbChiffresLot
};
using TTextesLot = std::array<std::string, NbChiffresLot>;

// The stored figures: the field texts joined by "$".
std::string JoindreParametresLot(const TTextesLot& Textes);
// The stored text split into the eleven field texts: the first "." or "," of
// each becomes the machine's decimal separator, an empty or missing value "0".
TTextesLot LireParametresLot(const std::string& Texte);
// A field text as a number, 0 when it is none; any decimal separator.
double NombreLot(const std::string& Texte);

// What the selected rations say about the batch.
struct TSelectionLot {
    std::vector<int> Rations;          // in selection order, those found
    std::vector<int> Durees;           // their RAT_DUREE, 0 when empty
    std::string Libelles;              // "A, B."
    int D = 0;                         // days, the sum of the durations
    double Wf = 0;                     // the highest final weight, whole
    double N = 0;                      // head count of the workbook's current ration
    bool AnneauValide = false;         // the stored figures belong to this selection
    std::string ParametresLot;         // the first ration's stored figures
};
// Reads the selection (ration numbers as text) without changing the current ration.
TSelectionLot LireSelectionLot(TDmRation& Dm, const std::vector<std::string>& Rations);
// Writes the ring over the selection and the figures into its first ration.
void EnregistrerSelectionLot(TDmRation& Dm, const std::vector<int>& Rations, const std::string& ParametresLot);

// The economic parameters of the batch, money in the display currency.
struct TParamEcoLot {
    bool VentePoidsVif = false; // a live-weight price is set for the ration
    double PrixKg = 0;          // per kg of live weight or of carcass
    double RdtCarc = 0;         // carcass yield, %, carcass mode only
    double PAB = 0, AutresFrais = 0, FraisVeto = 0, PMais = 0, TauxInterets = 0;
    int VideSanitaire = 0;      // V, days
};
// Reads the per-ration economic rows of NoRation; a value that is missing or
// not a number reads 0. The mode is decided by the first reading and kept by
// the later ones (Mode: 0 decide, 1 carcass, 2 live weight).
TParamEcoLot LireParamEcoLot(TRatFichierParamRation& Table, int NoRation, int Mode = 0);

// The money mask of a currency: "0", "0.0", "0.00" ...
std::string MasqueMonnaieLot(int Decimales);

class TEconomieLot {
public:
    TEconomieLot();
    TEconomieLot(const TEconomieLot&) = delete;
    TEconomieLot& operator=(const TEconomieLot&) = delete;

    // LIBELLE, PRIX1 .. PRIX5 as texts; Marge PRIX1 .. PRIX5.
    vx::Dataset Gains, Charges, Marge;

    std::array<double, NbChiffresLot> Chiffres{};
    double& operator[](IndiceChiffreLot i) { return Chiffres[std::size_t(i)]; }
    TParamEcoLot Param;
    int D = 0;
    int Decimales = 2;

    // The feed cost of the selection per animal bought: forage and concentrates,
    // each line's daily cost times its ration's days.
    void CalculerCoutAlimentaire(TDmRation& Dm, const TSelectionLot& Selection);
    double FourrageParTete = 0, ConcentreParTete = 0;

    // Rebuilds the three tables from the figures.
    void CalculerEcoLot();
    // Batch totals as displayed, and the margin between them.
    double ProduitsLot = 0, ChargesLot = 0, MargeLot = 0;
    // (N - Ns - Nu) x 100 / N, "0.0".
    std::string TauxMortalite() const;
    // The price of one animal in live-weight mode, Wf x Pkg.
    double PrixAnimal() const;

    // The masks of PRIX1, PRIX2 to PRIX4 and PRIX5.
    std::string Format(int Colonne) const;

private:
    void AjouterLigneEco(vx::Dataset& Table, const std::string& Libelle, double x, bool Reparti);
    void AjouterTotalEco(vx::Dataset& Table);
    void AjouterLigneVide(vx::Dataset& Table);
    std::array<std::string, 5> Repartir(double x, bool Reparti) const;
};

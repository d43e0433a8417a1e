#pragma once
// The print copy of the current ration: its header, its printed lines, its shown
// total rows (the permitted-production row apart) and its results as texts. The
// copy is made once, when the module is created, from the ration tables as they
// are filtered on the current ration; they keep their position.
#include <memory>
#include <string>

namespace vx { class Dataset; }
class TRatFichierRation;
class TRatFichierDetailRation;
class TRatFichierCumulRation;
class TRatFichierResultatRation;
class TRatPrintResultatRation;

// The report's names for the print tables.
inline constexpr const char* PipelineRation = "DonneesRation";
inline constexpr const char* PipelineDetailRation = "DonneesDetailRation";
inline constexpr const char* PipelineCumulRation = "DonneesCumulRation";
inline constexpr const char* PipelineProdRation = "DonneesProdRation";
inline constexpr const char* PipelineResultatRation = "DonneesResultatRation";

class TDmEditionRation {
public:
    // Copies the ration (DataModuleCreate). Parametres is the current parameter
    // table (for "CumulPROD"); null copies every shown total row as a total.
    TDmEditionRation(TRatFichierRation& Rations, TRatFichierDetailRation& Lignes, TRatFichierCumulRation& Cumuls,
                     TRatFichierResultatRation& Resultats, vx::Dataset* Parametres);
    ~TDmEditionRation();
    TDmEditionRation(const TDmEditionRation&) = delete;
    TDmEditionRation& operator=(const TDmEditionRation&) = delete;

    std::unique_ptr<TRatFichierRation> Ration;
    std::unique_ptr<TRatFichierDetailRation> DetailRation;
    std::unique_ptr<TRatFichierCumulRation> CumulRation;
    std::unique_ptr<TRatFichierCumulRation> ProdRation;
    std::unique_ptr<TRatPrintResultatRation> ResultatRation;
    // At least one printed line belongs to a mix.
    bool AvecMelange = false;

    // The calving-period objective prints "0" and "1" as their words; other
    // fields and values are left as they are.
    static void ppEpoqueVelageGetText(const std::string& Champ, std::string& Text);

private:
    void CopierLignes(TRatFichierDetailRation& Lignes);
    void CopierCumuls(TRatFichierCumulRation& Cumuls, vx::Dataset* Parametres);
    void CopierResultats(TRatFichierResultatRation& Resultats);
};

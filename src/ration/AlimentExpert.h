#pragma once
// The custom compound feed of a ration: its components as the export files and
// the printed sheet take them, the two export files, and the print data module
// with the sheet set up from its template. The pie chart is drawn by the window.
#include <memory>
#include <string>
#include <vector>

namespace vx::report { class Report; }
namespace vx::fs { enum class WriteFailure; }
class TMvrRatMemTable;
class TRatFichierRation;
class TRatFichierDetailRation;

struct ComposantAlimentCarte {
    std::string NoAli; // the feed number as the line holds it
    std::string Nom;
    double Part = 0;   // percent
};

// The head line of a custom compound feed: the line table's current line.
struct TeteAlimentCarte {
    std::string Nom;
    double Cout = 0;
};

// The components of the current (head) line whose share is above Seuil, in
// ascending order of share. The line table's filter, sort and current line are
// put back.
std::vector<ComposantAlimentCarte> LireComposantsAlimentCarte(TRatFichierDetailRation& Lignes, double Seuil = 0);
TeteAlimentCarte LireTeteAlimentCarte(TRatFichierDetailRation& Lignes);

// The formula file: a type-1 head record then one type-4 record per component,
// largest share first, comma-separated, CR LF ended. Numbers always take "." so
// that a decimal comma never splits a field.
std::string TexteFormuleAlimentCarte(const std::string& Code, const TeteAlimentCarte& Tete,
                                     const std::vector<ComposantAlimentCarte>& Composants);
// The ";" file: name, price, an empty line, column titles, then the components
// largest share first; numbers with the system's decimal separator.
std::string TexteCsvAlimentCarte(const TeteAlimentCarte& Tete, const std::vector<ComposantAlimentCarte>& Composants);
// Writes an export in Windows-1252, replacing any file of that name. False when
// it cannot be written (a previous file then stays as it was).
bool EcrireExportAlimentCarte(const std::string& Fichier, const std::string& Texte, std::string* Erreur = nullptr,
                              vx::fs::WriteFailure* Cause = nullptr);

// The grey level (red = green = blue) of the pie chart's slice i.
int GrisCamembert(int i);

// The report's names for the print tables.
inline constexpr const char* PipelineComposition = "ppDBComposition";
inline constexpr const char* PipelineDetailRationExpert = "ppDBDetailRation";
inline constexpr const char* PipelineRationExpert = "ppDBRation";

class TDmAlimentExpert {
public:
    TDmAlimentExpert();
    ~TDmAlimentExpert();
    TDmAlimentExpert(const TDmAlimentExpert&) = delete;
    TDmAlimentExpert& operator=(const TDmAlimentExpert&) = delete;

    // NOALI, NOM, INCORPO.
    std::unique_ptr<TMvrRatMemTable> Composition;

    // Refills Composition with the head line's components (from 5 % only when
    // "EDITION_EXPERT_LIMA5" is "OUI"), largest share first.
    void RemplirComposition(TRatFichierDetailRation& Lignes);
};

// Binds the tables, loads "Expert.rtm" and sets the sheet's texts, rights and
// logo. False when the template is missing or damaged (told to the user).
bool PreparerEditionExpert(vx::report::Report& Rapport, TDmAlimentExpert& Dm, TRatFichierRation& Rations,
                           TRatFichierDetailRation& Lignes, const std::string& CaptionEcran);

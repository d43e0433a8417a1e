#pragma once
// The ration print-out set up from its template: the objective columns, their
// frame, the captions the quantities screen shows, the energy and fill columns of
// the production, the mix columns, the header and footer texts. The copy of the
// ration is TDmEditionRation's; the drawing is the report renderer's.
#include <functional>
#include <string>
#include <vector>

namespace vx::report { class Report; }
class TDmEditionRation;

// A column of the quantities screen as the print-out takes it.
struct ColonneEdition {
    std::string Titre;
    std::string Champ;
};

// What the print-out takes from the quantities screen.
struct SourceEditionRation {
    // The visible columns of the objectives grid, in grid order.
    std::vector<ColonneEdition> Objectifs;
    // The title of the column bound to a field in one of the screen's grids
    // ("dbgDetailTitre", "dbgAlimentsRation", "dbgCumulTitre", "dbgCumulRation");
    // when unset or empty, the template's caption (the unit's name for the energy
    // and fill columns).
    std::function<std::string(const std::string& Grille, const std::string& Champ)> TitreColonne;
    // The template file in the data folder; empty asks NomModeleRation.
    std::string Modele;
};

// The animal inputs of the current ration header that hold a value, titled as
// the objectives grid titles them; used when no screen gives its columns.
std::vector<ColonneEdition> ObjectifsRenseignes(const TDmEditionRation& Dm);

// The open workbook's file name without folder and extension, as print-outs title it.
std::string NomClasseurEdition();
// The name the print-out proposes for its PDF file: workbook and ration, without
// the characters a file name may not hold.
std::string NomFichierEditionRation(const std::string& Classeur, const std::string& Ration);
// "Vx": the prefix of the program's template names.
std::string TemplatePrefix();
// The template of the ration print-out: the personal one of "RAPPORT RATION
// PERSO" when the user accepts it, else "VxRation.rtm".
std::string NomModeleRation();
// The production's label printed as the ration's type.
std::string RationTypeLabel(int TypeRation);
// Shows objective column n (1 to 10) with its caption and field; false beyond 10.
bool SetPrintObjectiveColumn(vx::report::Report& Rapport, int n, const std::string& Caption,
                             const std::string& Field);
// A line column's caption as printed: the grid's title, line breaks kept.
std::string PrintCaption(const std::string& Titre);
// The objective frame fitted to n visible objective columns.
void AjusterCadreObjectifs(vx::report::Report& Rapport, int n);
// Without a mix, the mix captions are hidden and the caption line ends at the
// phosphorus column.
void MasquerColonnesMelange(vx::report::Report& Rapport);

// Binds the print tables, loads the template and sets every text and column of
// the print-out. False when the template is missing or damaged (already told to
// the user with texts 100039 and 100000).
bool PreparerEditionRation(vx::report::Report& Rapport, TDmEditionRation& Dm, const SourceEditionRation& Source);

#pragma once
// The linear programme of a ration's least-cost optimisation: which lines are
// columns (kg of dry matter per animal and day), the rows and their
// coefficients, the bounds, and the script in which the stable part of the
// model is kept and replayed into every solver pass.
#include "optim/ContexteOptimisation.h"
#include "optim/ValeursModele.h"

#include <string>

namespace vx { class Dataset; }
struct TLpModel;

// The tables the model reads: the ration's lines in the order
// "DRA_ORDRE;DRA_TYPE1LIGNE;DRA_TYPE2LIGNE" with every line kind shown, and the
// current ration's rows of the minimum and maximum tables.
struct TablesOptimisation {
    vx::Dataset& Lignes;
    vx::Dataset& Min;
    vx::Dataset& Max;
};

// Column name of the current line.
std::string NomColonneOptim(const vx::Dataset& Lignes);
// The current line is a forage: its fill value is present.
bool EstFourrageOptim(const ContexteOptimisation& Ctx, const vx::Dataset& Lignes);
// The current line is a column of the model under the alternatives under study.
bool LigneOptimisable(const ContexteOptimisation& Ctx, const vx::Dataset& Lignes);
// Appends the current line to ColonnesLignes, and to ColonnesComposants when it
// is a component that takes part.
void AjouterLigneListes(ContexteOptimisation& Ctx, const vx::Dataset& Lignes);

// The first number the model would take that the solver cannot use: on a line with a
// feed (prices also refused when negative) or in the minimum and maximum rows.
std::optional<ValeurRefusee> ValeurRefuseeOptim(const TablesOptimisation& Tables);

// Writes the whole script of the current ration and fills the pass's column lists.
void ConstruireModeleLP(ContexteOptimisation& Ctx, const TablesOptimisation& Tables);

// Script entries: "0row!type", "1row!column!value", "2row!value", "3column!bound!value".
void ScriptAjouterLigne(ContexteOptimisation& Ctx, const std::string& Ligne, char Type);
void ScriptCoefficient(ContexteOptimisation& Ctx, const std::string& Ligne, const std::string& Colonne,
                       double Valeur);
void ScriptSecondMembre(ContexteOptimisation& Ctx, const std::string& Ligne, double Valeur);
void ScriptBorne(ContexteOptimisation& Ctx, const std::string& Colonne, const std::string& TypeBorne,
                 double Valeur);
// A value as the script holds it: general form, 15 significant digits.
std::string TexteValeurScript(double Valeur);
// A value as the model takes it: read back from its script form.
double ValeurModele(double Valeur);
// A field of the current line as the model takes it; none when the field is empty.
std::optional<double> ValeurModeleChamp(const vx::Dataset& Lignes, const std::string& Champ);

// Replays the script in order into a model set up for the pass.
void RejouerScriptModele(const ContexteOptimisation& Ctx, TLpModel& Modele);

// Per-pass rows sent straight to the solver after the replay.
// Fill rows of the fill loop's passes.
void AjouterLignesEncombrement(ContexteOptimisation& Ctx, const TablesOptimisation& Tables,
                               TLpModel& Modele);
// Custom-feed rows for the quantity Q (kg as fed) of the custom feed, with the
// adjuvant component's effects (kept in Ctx.Effets).
void AjouterLignesAlimCarte(ContexteOptimisation& Ctx, const TablesOptimisation& Tables, TLpModel& Modele,
                            double Q);
// The component ComposantAdjuvant names is an adjuvant: its product is one of the ten.
bool AvecComposantAdjuvant(const ContexteOptimisation& Ctx);
// The components' tannable protein at least Q x PlancherProteines.
void AjouterLigneSpeMatu(ContexteOptimisation& Ctx, TLpModel& Modele, double Q);

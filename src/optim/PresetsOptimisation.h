#pragma once
// Constraint presets of the optimisation view: each fills minima (and often
// maxima) of the current ration's constraint rows from the engine's
// requirements or from the production's parameter bounds; each group has a
// clearer, and one command clears every constraint. The main window's buttons
// and menus are built from GroupesPresets and only call AppliquerPreset.
#include <optional>
#include <string>
#include <vector>

namespace vx { class Dataset; }
class TCalculRation;
class TDmRation;

enum class PresetOptim {
    // Base
    ParamBase, UE, UF, PDIE, PDIN, CaDig, PDig, ProtRum, PDIA, EffacerBase,
    // Rumen balance
    ParamEqRum, ADF, AmidSucre, IFIB, Soufre, EffacerEqRum,
    // Health and reproduction
    ParamSanteRepro, Mg, Sodium, Cu, Zn, VitA, VitD, EffacerSanteRepro,
    // Immunity and meat quality
    ParamImmu, Selenium, VitE, EffacerImmu,
    // Protein content and muscle
    ParamTP, Lysdi, Metdi, Leudi, Hisdi, Thrdi, Phedi, EffacerTP,
    // Feed efficiency and supply chain
    AGE, EffacerAGE, IT3, EffacerIT3,
};

// Writes the preset into Min and Max, the current ration's rows of the minimum
// and maximum tables, for RatApp's calculation type and production code. False,
// with nothing changed, when the engine's input check refused the ration (it
// has shown its message); the clearers, AGE and IT3 run no check.
bool AppliquerPreset(PresetOptim Preset, TCalculRation& Moteur, vx::Dataset& Min, vx::Dataset& Max);

// Clear all: every field but the keys of the current rows of the minima, the
// maxima and the last optimisation's states and costs.
void EffacerToutesContraintes(TDmRation& Dm);

// The feed-efficiency (AGE) and supply-chain (IT3) minima of a calculation type
// and production code; none when the preset writes nothing.
std::optional<double> ValeurPresetAGE(int TypeCalcul, int TypeRation);
std::optional<double> ValeurPresetIT3(int TypeCalcul, int TypeRation);

// The menus of the optimisation button panel.
struct ElementPreset {
    const char* Element;      // menu item
    int Libelle;              // caption text
    const char* Gestionnaire; // the main window's handler
    PresetOptim Preset;
};

struct GroupePresets {
    const char* Bouton; // speed button of the panel
    int Aide;           // its hint text
    const char* Menu;   // popup menu it drops
    bool AutreEdition;  // shown only in the other edition (AGE, IT3)
    std::vector<ElementPreset> Elements;
};

// The seven groups in panel order.
const std::vector<GroupePresets>& GroupesPresets();
// The group's button is shown in this edition.
bool GroupePresetsVisible(const GroupePresets& Groupe);

// The eighth button: clears every constraint.
inline constexpr const char* BoutonEffacerContraintes = "spOptimEffaceContraintes";
inline constexpr int AideEffacerContraintes = 1093;
inline constexpr const char* GestionnaireEffacerContraintes = "spOptimEffaceContraintesClick";

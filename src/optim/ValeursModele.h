#pragma once
// The numbers a least-cost model (optimisation, mix calculator) cannot use, found
// before the model is built so that the user is told which line holds them.
#include "calc/solver/LpModel.h"

#include <optional>
#include <string>
#include <vector>

namespace vx { class Dataset; }

// Beyond it a number is refused (see LpLargestValue).
inline constexpr double ValeurMaxModele = LpLargestValue;
// A number of the model: finite and within +-ValeurMaxModele.
bool ValeurUtilisableModele(double Valeur);

struct ValeurRefusee {
    std::string Ligne;  // the line's name, or for a bound row its caption ("Min", "Max")
    std::string Champ;  // the caption of the value
    double Valeur = 0;
    bool PrixNegatif = false;
    bool Contrainte = false; // a bound of the constraint rows, not a line
};

// The first unusable value of the current line among Champs (the fields the model
// takes; absent or empty ones are passed over), with the fields of Prix also refused
// when negative.
std::optional<ValeurRefusee> ValeurRefuseeLigne(const vx::Dataset& Lignes, const std::vector<std::string>& Champs,
                                                const std::vector<std::string>& Prix);
// The first unusable value of the bound row's current record among Champs.
std::optional<ValeurRefusee> ValeurRefuseeContrainte(vx::Dataset& Bornes, const std::string& Libelle,
                                                     const std::vector<std::string>& Champs);
// The message naming the line (or constraint) and the value.
std::string MessageValeurRefusee(const ValeurRefusee& Refus);

inline constexpr int TexteValeurLigneInutilisable = 109180;
inline constexpr int TextePrixNegatif = 109181;
inline constexpr int TexteValeurContrainteInutilisable = 109182;

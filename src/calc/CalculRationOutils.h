#pragma once
// Small pieces the engine's steps share: a guard around a table they walk or
// edit, the message box and the type of the current calculation.
#include "core/TypesCalcul.h"
#include "platform/dataset/DatasetScopes.h"

#include <string>

namespace calcul {

// The steps' hold on a table they walk or edit: display suspended, current row
// kept and, when asked, the filter lifted; leaving through an exception also
// cancels an edit left open.
class GardeTable : public vx::FilterLifted {
public:
    GardeTable(vx::Dataset& Table, bool SansFiltre)
        : vx::FilterLifted(Table, {.liftFilter = SansFiltre, .keepPosition = true, .refreshViews = false,
                                   .cancelEditOnThrow = true})
    {
    }
};

int TypeCalcul();
// An error box with an OK button.
void Erreur(const std::string& Texte);
// A field's value, 0 when it has none.
double Valeur(const vx::Field& Champ);

} // namespace calcul

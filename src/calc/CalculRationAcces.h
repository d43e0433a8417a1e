#pragma once
// Small readers shared by the engine's row operations.
#include "core/FieldAccess.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetScopes.h"

#include <string_view>

namespace calcul {

// A numeric field, 0 when it has no value.
inline double lireZero(const vx::Field& champ)
{
    const double v = LireChampReel(champ);
    return v == ValeurVide ? 0 : v;
}

inline double lireZero(vx::Dataset& table, std::string_view champ)
{
    return lireZero(table.fieldByName(champ));
}

// Sets a flag for the life of the guard.
class DrapeauLeve {
public:
    explicit DrapeauLeve(bool& drapeau, bool valeur = true) : m_drapeau(drapeau) { m_drapeau = valeur; }
    ~DrapeauLeve() { m_drapeau = false; }
    DrapeauLeve(const DrapeauLeve&) = delete;
    DrapeauLeve& operator=(const DrapeauLeve&) = delete;

private:
    bool& m_drapeau;
};

} // namespace calcul

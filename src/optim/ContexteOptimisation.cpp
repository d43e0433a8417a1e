#include "optim/ContexteOptimisation.h"

#include <algorithm>

const ColonneLigne* ContexteOptimisation::ColonneLigneDe(const std::string& colonne) const
{
    for (const ColonneLigne& c : ColonnesLignes)
        if (c.Colonne == colonne)
            return &c;
    return nullptr;
}

bool ContexteOptimisation::EstComposant(const std::string& colonne) const
{
    return std::any_of(ColonnesComposants.begin(), ColonnesComposants.end(),
                       [&](const ColonneComposant& c) { return c.Colonne == colonne; });
}

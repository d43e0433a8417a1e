#include "optim/CalculMelange.h"

ResultatMelange CalculerMelange(const TablesMelange&, const ReglagesMelange&)
{
    return {};
}

bool EcrireValeursTeteMelange(vx::Dataset&, const std::vector<LigneMelange>&, const ContexteTeteMelange&,
                              ISubstitutionMelange&, std::string*)
{
    return false;
}

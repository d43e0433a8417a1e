#pragma once
// The optimisation view's result row when the ration's quantities are not the
// optimisation's: after a calculation that the optimisation did not make (or its
// undo), the row takes the supplies of the quantities the lines now hold, counted
// as the optimisation's read-back counts them, and the states and costs of the
// bounds, which belong to an optimum only, are emptied.

namespace vx { class Dataset; }
class TDmRation;

struct PoidsDigestibles {
    double CaDig = 1, PDig = 1, MgDig = 1;
};

// RatRes of the current ration from its lines: the criteria per day or per kg of
// dry matter, the total, forage and non-forage amounts, PDIN - PDIE per kg DM, the
// fill from the ration's total row "1" when the engine wrote one; RatState and
// RatCout emptied. Nothing happens without a workbook or parameters.
void ResultatsDesQuantites(TDmRation& Dm, const PoidsDigestibles& Poids);

// The result row is an optimum's: the optimisation leaves a state (0 at least) in
// every numeric field of the state row, and ResultatsDesQuantites none.
bool ResultatsOptimises(vx::Dataset& State);

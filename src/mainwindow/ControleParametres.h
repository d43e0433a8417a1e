#pragma once
// The checks behind the two parameter marks of the button bar: the current
// ration's environment values all have a label among the production's system
// choices, and its calculation values equal the user's settings.
class TRatParametres;
class TRatFichierParamRation;

inline constexpr int CodeTypeEnvironnement = 140;
inline constexpr int CodeTypeCalcul = 110;

// False when one of the ration's environment values (code type 140) is a choice
// of the system files without a long label. True without a parameter table.
// Both tables keep their filters and positions.
bool CheckEnvParams(TRatParametres* Parametres, TRatFichierParamRation& Ration);
// False when one of the ration's calculation values (code type 110) differs from
// the formula of the user's row of that parameter (else of its first row).
bool CheckCalcParams(TRatParametres* Parametres, TRatFichierParamRation& Ration);

#pragma once
// Reads a linear programme in free MPS form into a model through the solver's
// own operations (developer tool, tests).
#include <string>
#include <vector>

struct TLpModel;

// Builds the model from the text after LpInit; leaves it Ready with its objective
// row named. On failure returns false with a message naming the line.
bool LpReadFreeMps(TLpModel& m, const std::string& text, std::string& error,
                   std::vector<std::string>* columnOrder = nullptr);

#pragma once
// Moves a feed table to the first or next feed whose field at a position (0 the
// number, 1 the name) contains a text, letter case ignored, as the table shows it
// (filter and sort applied). Without a match the position does not move.
#include <string>

namespace vx { class Dataset; }

bool RechercherAliment(vx::Dataset& Table, int PositionChamp, const std::string& Texte, bool Suivant);

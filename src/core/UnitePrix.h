#pragma once
// The unit a feed price is given in, as the screens show it beside the price.
#include <string>

// The unit of a feed price in currency 1 to 3: symbol, kg basis and the weight the
// price refers to, dry matter for a forage, as fed otherwise ("€/1000kg MS").
std::string UnitePrixAliment(int Monnaie, bool Fourrage);

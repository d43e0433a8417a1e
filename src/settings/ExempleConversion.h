#pragma once
// The conversion example of the currency settings: "1 € = 6,55957 F".
#include <string>

// Text 100024 filled with the symbol of currency 1, the rate as typed and the
// symbol of currency 2.
std::string TexteExempleConversion(const std::string& Symbole1, const std::string& Symbole2,
                                   const std::string& TexteTaux);

#pragma once
// The value-detail page of the analysis windows without a window: column titles,
// cell colours, the production total's text and the height of the totals panel.
#include <cstdint>
#include <string>
#include <string_view>

// Index in the shared list of feed value names of a grid field (its four-letter
// prefix "DRA_" or "CRA_" dropped); -1 when absent.
int IndexChampAnalyse(std::string_view Champ);

// Colours are 0x00BBGGRR values.
// Background of a line cell: white, the forage or concentrate colour of the
// line's category, then the colour of the last value block holding the field
// (with "DRA_" read as "ALI_").
std::uint32_t CouleurFondDetail(std::string_view Champ, std::string_view Categorie);
// Background of a total cell: white, then the value block's colour ("CRA_" as "ALI_").
std::uint32_t CouleurFondCumul(std::string_view Champ);

// The production total's text: thousands separators dropped, shown again with
// grouping and Decimales decimals; a text that is no number is kept as it is.
std::string TexteCumulProduction(const std::string& Texte, int Decimales);

// Height of the totals panel for n total rows of row height h: h (n + 2) + 16,
// or h (n + 2) + the scroll bar's height - 2 when the lines grid scrolls sideways.
int HauteurPanneauCumul(int h, int n, bool BarreHorizontale, int HauteurBarre);

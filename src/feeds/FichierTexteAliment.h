#pragma once
// The delimited feed text: line 1 the product name and separators, line 2 the
// column names, then one line per feed, ";" between values, Windows-1252 on disk.
// A text value holding the separator, a double quote or a literal escape
// sequence is written between double quotes so that it reads back unchanged.
#include <string>
#include <string_view>
#include <vector>

class TRatFichierAliment;

// What the first line starts with (compared without regard to case on import).
inline constexpr std::string_view NomProduitTexteAliment = "Velantix";

// Table indexes of the columns the export writes, ALI_NO first: every field up
// to ALI_VAL15 but the optional ones of the settings.
std::vector<int> ColonnesTexteAliment();

// Writes every row of the table, from the first, to NomFichier. The text is built
// whole, then replaces the file (the previous one kept as ".bak"); false when it
// could not be written, the previous file then staying as it was.
bool ExporterFichierTexte(TRatFichierAliment& Table, const std::string& NomFichier);

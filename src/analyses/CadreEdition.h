#pragma once
// The frame every analysis print-out shares: header captions, the workbook's
// name, the version line, logo, company and comment lines, legal notice and
// the report language.
#include <string>

namespace vx::report { class Report; }

// The language an analysis print-out takes for program language code 3.
inline constexpr const char* LangueCode3Anglais = "en";
inline constexpr const char* LangueCode3Italien = "it";

// Loads the data folder's template Nom (100039 with the path, then 100000, when
// it is missing or damaged; false then) and fills its frame.
bool ChargerCadreEdition(vx::report::Report& Rapport, const std::string& Nom, const char* Code3);

// Fills the frame of a loaded template: the captions 35001, 35002, 35008 and
// 35009, the workbook's name, then the footer and language (code 3 as Code3).
void AppliquerCadreEdition(vx::report::Report& Rapport, const char* Code3);

#pragma once
// What every print-out shares: loading its template with the messages of a
// missing one, and the footer texts, logo and language of the settings.
#include <string>

namespace vx::report { class Report; }

// The maker's notice printed after the version.
extern const char* const MentionEditeur;

// Loads a print-out's template into the report. A missing or unreadable template
// shows text 100039 with its path, then the error box with text 100000, and
// returns false with the report unchanged.
bool ChargerModeleEdition(vx::report::Report& Rapport, const std::string& Fichier);

// The report language for the program's language code: 0 French, 1 English,
// 2 Spanish, 3 the language the print-out chooses (Code3: "it" or "en"); any
// other code leaves the template's language.
void AppliquerLangueEdition(vx::report::Report& Rapport, int Langue, const char* Code3);

// The company, comment and legal-notice texts and the logo file of section
// EDITIONS of Velantix.ini, the version line, and the language (code 3 as
// Code3), set on the components of those names that the template holds.
void AppliquerPiedEdition(vx::report::Report& Rapport, const char* Code3 = "it");

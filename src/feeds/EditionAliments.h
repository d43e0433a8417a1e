#pragma once
// The feed print-outs: which kinds a user may print, the copy of the permitted
// feeds into the print table, and the report set up from its template. The
// dialog and the drawing are the windows'.
#include <string>

namespace vx::report { class Report; }
class TDmAliments;

// The kinds of print-out, by the tag that names their template "VxAli<tag>.rtm".
enum TTypeEditionAliments {
    EditionGeneralites = 0,
    EditionMinerauxMajeurs = 1,
    EditionAAOligos = 2,
    EditionFibresAmidon = 3,
    EditionAutres = 4, // never offered
    EditionDetail = 5  // the current feed only
};

// The feed screens offer their print command only in French.
bool ImpressionAlimentsProposee();

// The caption of a kind's button (also the print-out's title); empty for an unknown tag.
std::string LibelleEditionAliments(int Tag);

// The user may print a kind for a principal (number below 1000) or secondary feed.
bool DroitEditionAliments(int Tag, bool Principal);
// The detail print-out is offered for the current feed: both print rights of its file.
bool DetailAlimentPermis(int NoAliment);

// The name the print table is bound to in the feed templates.
inline constexpr const char* PipelineAliments = "DonneesAliments";

// Refills the module's print table with the feeds of the feed table (as filtered,
// in table order; only the current feed for the detail kind) that the user's
// rights let through, values copied by position. The feed table keeps its position.
// Returns the number of feeds copied.
int CopierAlimentsAImprimer(TDmAliments& Dm, int Tag);

// The data folder's template of a kind.
std::string FichierModeleAliments(int Tag);

// Binds the print table, loads the kind's template and sets the texts a feed
// print-out carries (title, print date and page captions, costs, version, logo
// file, company lines, legal notice, language). False when the template failed.
bool PreparerEditionAliments(vx::report::Report& Rapport, TDmAliments& Dm, int Tag, const std::string& Titre);

#pragma once
// The qualitative analysis: its gauges on five pages, with fixed French
// titles, and the rule that only the gauges of the page in view are printed.
#include <span>
#include <string>
#include <vector>

struct JaugeQualitative {
    int Page;            // index of the page (1 is the never-shown detail page)
    const char* Nom;     // component name
    const char* Id;      // PAR_ID of its parameter row
    int Tag;             // initial print order, negative off the first page
    const char* Titre;   // empty: set at each refresh (the PDI balance)
    bool Logarithmique;
    bool JauneEnGris;
    const char* Masque;
};
std::span<const JaugeQualitative> JaugesQualitatives();

// Captions of the pages in order, the detail page (index 1) included.
std::span<const char* const> PagesQualitatives();

// The gauges of the page left keep their order but leave the print (tag made
// negative); those of the page reached come back to it (tag made positive).
// Pages are those of the gauges, parallel to the tags.
void ChangerPageTags(std::span<const int> pages, std::span<int> tags, int pageQuittee, int pageAtteinte);

// "(PDIN-PDIE)/" + the energy unit + " (g)".
std::string TitrePDIUF(const std::string& unite);

namespace vx {
class Dataset;
}
// CRA_AG of the ration's total row "0" (per kg of dry matter) as text; empty
// without that row.
std::string TexteAGRation(vx::Dataset& cumuls, int noRation);

#include "analyses/AnalyseQualitative.h"

#include "analyses/LectureRation.h"
#include "platform/text/NumberFormat.h"

#include <cstdlib>

namespace {

const JaugeQualitative kJauges[] = {
    {0, "fmgPDIUF", "PDIdivUF", 1, "", false, false, "0.0"},
    {0, "FormuleGrapheMeter8", "IFIB", 2, "Indice Fibrosité (min/Kg)", false, false, "0"},
    {0, "FormuleGrapheMeter12", "AmidTotSucre", 3, "Amidon total + sucre (%)", false, false, "0.0"},
    {0, "FormuleGrapheMeter11", "PctNDF", 4, "NDF (Parois) (%)", false, false, "0.0"},
    {0, "FormuleGrapheMeter7", "P_AR", 5, "Phosphore (g/Kg)", false, false, "0.0"},
    {0, "FormuleGrapheMeter5", "PctLc", 6, "Ligno-Cellulose (ADF) (%)", false, false, "0.0"},
    {0, "FormuleGrapheMeter6", "S_AR", 7, "Soufre (g/Kg)", false, false, "0.0"},
    {0, "FormuleGrapheMeter14", "PctCellBrute", 8, "CB (Cellulose brute) (%)", false, false, "0.0"},
    {2, "FormuleGrapheMeter1", "PDIA", -1, "PDIA (g/Kg)", false, false, "0"},
    {2, "FormuleGrapheMeteAG", "MATGRA", -2, "Acides Gras (%)", false, false, "0.0"},
    {2, "FormuleGrapheMeter4", "LYSDI", -3, "LYSDI (%/PDIE)", false, false, "0.00"},
    {2, "FormuleGrapheMeter2", "METDI", -4, "METDI (%/PDIE)", false, false, "0.00"},
    {3, "FormuleGrapheMeter9", "Ca", -1, "Calcium absorbable (% du besoin)", false, false, "0.0"},
    {3, "FormuleGrapheMeter10", "P_AR", -2, "Phosphore brut (g/Kg)", false, false, "0.0"},
    {3, "FormuleGrapheMeter13", "Mg", -3, "Magnésium absorbable (% du besoin)", false, false, "0.0"},
    {3, "FormuleGrapheMeter15", "Na", -4, "Sodium brut (g/Kg)", false, false, "0.0"},
    {3, "FormuleGrapheMeter16", "S_MM", -5, "Soufre (g/Kg)", false, false, "0.0"},
    {3, "FormuleGrapheMeter17", "K", -6, "Potassium brut (g/Kg)", false, false, "0.0"},
    {3, "FormuleGrapheMeter18", "Cl", -7, "Chlore brut (g/Kg)", false, false, "0.0"},
    {3, "FormuleGrapheMeter19", "Biophase", -8, "BACA (mEq)", false, false, "0"},
    {4, "FormuleGrapheMeter20", "Zn", -1, "Zinc (mg/Kg)", false, false, "0"},
    {4, "FormuleGrapheMeter29", "I", -2, "Iode (mg/Kg)", true, false, "0.00"},
    {4, "FormuleGrapheMeter22", "Cu", -3, "Cuivre (mg/Kg)", false, false, "0"},
    {4, "FormuleGrapheMeter30", "Co", -4, "Cobalt (mg/Kg)", true, false, "0.00"},
    {4, "FormuleGrapheMeter28", "Mn", -5, "Manganèse (mg/Kg)", true, false, "0"},
    {4, "FormuleGrapheMeter21", "Se", -6, "Sélénium (mg/Kg)", false, false, "0.00"},
    {4, "FormuleGrapheMeter27", "Fe", -7, "Fer (mg/Kg)", true, false, "0"},
    {4, "FormuleGrapheMeter31", "Mo", -8, "Molybdène (mg/Kg)", true, false, "0.00"},
    {5, "FormuleGrapheMeter24", "VitA", -1, "Vitamine A (millier d'UI/Kg)", true, false, "0.0"},
    {5, "FormuleGrapheMeter26", "VitE", -2, "Vitamine E (UI/Kg)", true, false, "0"},
    {5, "FormuleGrapheMeter25", "VitD", -3, "Vitamine D3 (millier d'UI/Kg)", true, false, "0.0"},
    {5, "FormuleGrapheMeter23", "VitB1", -4, "Vitamine B1 (mg/Kg)", false, true, "0.0"},
};

const char* const kPages[] = {"Activité ruminale", "",           "Apports intestinaux", "Minéraux majeurs",
                              "Oligo éléments",    "Vitamines"};

} // namespace

std::span<const JaugeQualitative> JaugesQualitatives() { return kJauges; }

std::span<const char* const> PagesQualitatives() { return kPages; }

void ChangerPageTags(std::span<const int> pages, std::span<int> tags, int pageQuittee, int pageAtteinte)
{
    // Signs set, not flipped: a page reached or left twice in a row cannot swap them.
    for (std::size_t i = 0; i < pages.size() && i < tags.size(); ++i) {
        if (pages[i] == pageQuittee)
            tags[i] = -std::abs(tags[i]);
        if (pages[i] == pageAtteinte)
            tags[i] = std::abs(tags[i]);
    }
}

std::string TitrePDIUF(const std::string& unite) { return "(PDIN-PDIE)/" + unite + " (g)"; }

std::string TexteAGRation(vx::Dataset& cumuls, int noRation)
{
    const std::optional<double> v = LireValeurCumul(cumuls, noRation, "0", "CRA_AG");
    return v ? vx::floatToStr(*v) : std::string();
}

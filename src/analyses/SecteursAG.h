#pragma once
// The fatty-acid profile of the intestinal-supply window: the three sectors of
// its half-disc (saturated, mono- and poly-unsaturated shares of the daily fatty
// acids) and the daily amounts shown beside it.
#include <array>
#include <optional>
#include <string>

namespace vx { class Dataset; }

struct SecteurAG {
    std::string Libelle;      // written inside the sector
    std::string Legende;      // written beside its colour square
    double Pourcentage = -1;  // -1: no sector
};

class SecteursAG {
public:
    // Every sector empty, the total 0.
    void Reinitialiser();
    // Adds a sector in the first free slot (the third when none is free). A total
    // above 101 % tells the user (text 8093 with the sum, caption 100006) and adds
    // nothing; false then.
    bool AjouterSecteurAG(const std::string& Libelle, const std::string& Legende, double Pourcentage);
    bool Vide() const { return m_secteurs[0].Pourcentage == -1; }
    const std::array<SecteurAG, 3>& Secteurs() const { return m_secteurs; }
    double Total() const { return m_total; }

private:
    std::array<SecteurAG, 3> m_secteurs;
    double m_total = 0;
};

// The daily fatty acids of total row "1": all, saturated, mono- and poly-unsaturated.
struct AcidesGras {
    double AG = 0, SAT = 0, MONO = 0, POLY = 0;
};

// The mono- and poly-unsaturated shares in percent to one decimal (half-even),
// when the figures hold together: MONO + POLY below AG and AG within 85-115 % of
// SAT + MONO + POLY. Nothing otherwise.
std::optional<std::array<double, 2>> PartsInsaturees(const AcidesGras& Ag);

// Resets the sectors and, when the figures hold together, adds saturated (texts
// 8095, 8094), mono- (8097, 8096) and poly-unsaturated (8099, 8098) in this order.
void RemplirSecteursAG(SecteursAG& Secteurs, const std::optional<AcidesGras>& Ag);

// Row "1" of the current ration in the total-row table, whatever its filter, when
// CRA_AG, CRA_AGSATURE, CRA_AGMONO and CRA_AGPOLY are all filled. The table's
// filter and current row are put back; observers see one change at most.
std::optional<AcidesGras> LireAcidesGras(vx::Dataset& Cumuls, int NoRation);

// A daily amount from its formula: empty when it cannot be evaluated, else
// "(" + the value as "0.0" + " g/" + text 100141 + ")".
std::string FormaterApportAG(const std::string& Formule);

// The formulas of the amount panels, by panel name.
struct FormuleApport {
    const char* Panneau;
    const char* Formule;
};
extern const std::array<FormuleApport, 9> FormulesApportsAG;

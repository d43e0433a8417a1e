#pragma once
// The rations of the optimisation workbook fixture (workbooks/Optimisation.rat):
// dairy cows on library feeds, each showing one way of bounding the ration.
#include "ClasseurOptimisation.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace optimfix {

inline const std::string ClasseurOptimisation = std::string(VELANTIX_TEST_DATA) + "/workbooks/Optimisation.rat";

// Ration numbers of the fixture (the workbook numbers its rations 10, 20 ...), and what each shows.
enum RationFixture {
    Bornes = 10,
    Pourcentage = 20,
    Encombrement = 30,
    Infaisable = 40,
    Etude = 50,
    SansCalcul = 60,
    AlimentCarte = 70
};

// The custom compound feed of ration AlimentCarte: its head's order and quantity bounds (kg as fed).
constexpr int OrdreAlimentCarte = 40;
constexpr double QteMinAlimentCarte = 1, QteMaxAlimentCarte = 6;

// Library feeds: 3 maize silage, 8 hay, 14 wheat straw, 16 wheat, 17 barley,
// 18 triticale, 19 maize grain, 20 soya bean meal, 21 rapeseed meal, 36 mineral
// 7-21-5, 38 limestone. Prices per tonne (of DM for the forages).
inline std::vector<Ration> RationsOptimisation()
{
    const Valeurs besoins = {{"UFL", 19}, {"PDIN", 1800}, {"PDIE", 1800}};
    auto avec = [](Valeurs v, const Valeurs& plus) {
        v.insert(v.end(), plus.begin(), plus.end());
        return v;
    };
    std::vector<Ration> r;
    // Bounds as the presets leave them: the requirements, digestible minerals,
    // the intake and the share of forage, on seven computed feeds and a fixed one.
    r.push_back({10020, Vache,
                 {{3, 40, true, 110, 8, 16},
                  {8, 3, true, 140, {}, 5},
                  {14, 1, false, 80},
                  {16, 3, true, 190, {}, 5},
                  {20, 2, true, 420},
                  {21, 1, true, 310},
                  {36, 0.2, true, 650, 0.1, 0.3},
                  {38, 0.05, true, 120, {}, 0.1}},
                 avec(besoins, {{"CADIG", 60}, {"PDIG", 45}, {"KGMS", 19}, {"KGMB", 12}}),
                 {{"KGMS", 23}, {"KGCC", 8}},
                 "Bornes des besoins"});
    // A share of the ration: wheat at most 15 %, hay at least 10 %.
    r.push_back({10020, Vache,
                 {{3, 40, true, 110},
                  {8, 3, true, 140, 10, {}, "%"},
                  {16, 3, true, 190, {}, 15, "%"},
                  {20, 2, true, 420},
                  {36, 0.2, false, 650}},
                 avec(besoins, {{"KGMS", 19}}),
                 {{"KGMS", 24}},
                 "Bornes en pourcentage"});
    // The fill capacity bounded: the concentrate fill loop.
    r.push_back({10020, Vache,
                 {{3, 40, true, 110}, {8, 3, true, 140}, {16, 3, true, 190}, {17, 2, true, 175},
                  {20, 2, true, 420}, {36, 0.2, false, 650}},
                 avec(besoins, {{"UEL", 14}}),
                 {{"UEL", 17.5}},
                 "Encombrement"});
    // More energy than the intake allows, without fill bounds: no solution.
    r.push_back({10020, Vache,
                 {{3, 40, true, 110, {}, 14}, {16, 3, true, 190, {}, 6}, {20, 2, true, 420, {}, 4},
                  {36, 0.2, false, 650}},
                 {{"UFL", 40}, {"PDIN", 1800}, {"PDIE", 1800}},
                 {{"KGMS", 22}},
                 "Sans solution"});
    // A choice among four cereals (wheat at the head), with fill bounds.
    r.push_back({10020, Vache,
                 {{3, 40, true, 110},
                  {20, 2, true, 420},
                  {16, 3, true, 190, {}, {}, "Kg", 2, 0},
                  {17, 0, true, 175, {}, {}, "Kg", 2, 1, 30},
                  {19, 0, true, 200, {}, {}, "Kg", 2, 2, 30},
                  {18, 0, true, 180, {}, {}, "Kg", 2, 3, 30},
                  {36, 0.2, false, 650}},
                 besoins,
                 {{"UEL", 17.5}},
                 "Choix de la céréale"});
    // Fixed lines only: nothing to compute.
    r.push_back({10020, Vache, {{3, 40, false, 110}, {16, 3, false, 190}}, besoins, {}, "Rien à calculer"});
    // A custom compound feed of wheat, barley and soya bean meal (its protein
    // tannable) with a tanning adjuvant at a fixed dose, beside the forages: the
    // quantity scan, then the head line written. The adjuvant lowers soluble and
    // rumen starch and rumen protein: the other feeds bring some.
    {
        const std::vector<std::pair<const char*, const char*>> choisi = {{"DRA_SELECTED", "True"}};
        auto composant = [&](int aliment, int sousLigne, double prix, double vente, std::optional<double> qmin,
                             std::optional<double> qmax, const char* unite,
                             std::vector<std::pair<const char*, const char*>> textes, Valeurs valeurs = {},
                             const char* nom = nullptr) {
            valeurs.push_back({"DRA_OPTIPXVENTE", vente});
            textes.insert(textes.begin(), choisi.begin(), choisi.end());
            return Ligne{aliment, 0, true, prix, qmin, qmax, unite, 3, sousLigne, OrdreAlimentCarte, valeurs, nom,
                         textes};
        };
        r.push_back({10020, Vache,
                     {{3, 40, true, 110, {}, {}, "Kg", 1, 0, 0, {{"DRA_PR", 20}, {"DRA_AMIDSOLUBLE", 5}, {"DRA_AMIDRUMEN", 10}}},
                      {8, 3, true, 140, {}, 4, "Kg", 1, 0, 0, {{"DRA_PR", 30}}},
                      {36, 0.2, false, 650},
                      {0, 0, false, 0, QteMinAlimentCarte, QteMaxAlimentCarte, "Kg", 4, 0, OrdreAlimentCarte, {},
                       "Aliment à la carte"},
                      composant(16, 1, 190, 230, {}, 60, "%", {}, {{"DRA_AMIDSOLUBLE", 15}, {"DRA_AMIDRUMEN", 30}}),
                      composant(17, 2, 175, 215, {}, 60, "%", {}, {{"DRA_AMIDSOLUBLE", 10}, {"DRA_AMIDRUMEN", 25}}),
                      composant(20, 3, 420, 470, 10, {}, "%", {{"DRA_OPTIPROTTAN", "True"}}),
                      composant(0, 4, 2500, 3000, 0.02, 0.02, "Kg", {{"DRA_OPTIADJUV", "QUARLO"}},
                                {{"DRA_PMS", 95}}, "Tanin")},
                     avec(besoins, {{"KGMS", 19}}),
                     {{"KGMS", 23}},
                     "Aliment à la carte"});
    }
    return r;
}

} // namespace optimfix

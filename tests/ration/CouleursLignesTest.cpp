// The colours every grid over ration lines shares, by criterion group and by
// line kind and category.
#include "ration/CouleursLignes.h"

#include <gtest/gtest.h>

namespace {

TEST(CouleursLignes, ColumnColourIsItsCriterionGroupsColour)
{
    struct Cas {
        const char* champ;
        std::optional<CouleurRgb> couleur;
    };
    const Cas cas[] = {
        {"DRA_VAL1", CouleurRgb{255, 255, 204}},    {"DRA_VAL15", CouleurRgb{255, 255, 204}},
        {"DRA_NDF", CouleurRgb{204, 204, 255}},     {"DRA_CALCAUTOIT3", CouleurRgb{255, 204, 204}},
        {"DRA_AGE", CouleurRgb{255, 204, 204}},     {"DRA_AGV", CouleurRgb{204, 255, 204}},
        {"DRA_PDIE", CouleurRgb{205, 253, 193}},    {"DRA_ARGDI", CouleurRgb{204, 255, 102}},
        {"DRA_SE", CouleurRgb{153, 153, 255}},      {"DRA_MM", CouleurRgb{206, 227, 231}},
        {"DRA_CALCAUTOPA", CouleurRgb{255, 255, 204}}, {"DRA_PTM", CouleurRgb{255, 255, 204}},
        {"DRA_VITB1", CouleurRgb{255, 204, 153}},   {"CRA_PDIN", CouleurRgb{205, 253, 193}},
        {"DRA_UFL", std::nullopt},                  {"DRA_PMS", std::nullopt},
        {"DRA_", std::nullopt},                     {"", std::nullopt},
        {"ALI_PDIN", std::nullopt},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.champ);
        EXPECT_EQ(CouleurGroupeColonne(c.champ), c.couleur);
    }
}

TEST(CouleursLignes, LineColourByKindThenCategory)
{
    struct Cas {
        int type;
        const char* categorie;
        std::optional<CouleurRgb> couleur;
    };
    const Cas cas[] = {
        {2, "33000", CouleurRgb{204, 204, 255}}, {4, "33001", CouleurRgb{255, 204, 153}},
        {5, "", CouleurRgb{255, 238, 153}},      {1, "33000", CouleurRgb{205, 253, 193}},
        {3, "33001", CouleurRgb{206, 227, 231}}, {6, "33000", CouleurRgb{205, 253, 193}},
        {1, "33002", std::nullopt},              {1, "", std::nullopt},
        {7, "", std::nullopt},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.categorie);
        EXPECT_EQ(CouleurTypeLigne(c.type, c.categorie), c.couleur);
    }
}

} // namespace

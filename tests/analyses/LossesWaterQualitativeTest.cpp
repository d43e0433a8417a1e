// The figures of the losses, drinking-water, minerals and qualitative windows,
// worked out without a window.
#include "analyses/Abreuvement.h"
#include "analyses/AnalyseMineraux.h"
#include "analyses/AnalyseQualitative.h"
#include "analyses/Deperditions.h"
#include "platform/text/NumberFormat.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierResultatRation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

class PointDecimal : public ::testing::Test {
protected:
    void SetUp() override { vx::FormatSettings::setDecimalSeparator('.'); }
};

// Result rows of rations 1 and 2; the table is filtered on ration 2 as the data
// module filters it on another current ration.
struct Resultats {
    TRatFichierResultatRation t;
    Resultats(std::initializer_list<std::tuple<int, const char*, std::optional<double>>> lignes)
    {
        t.open();
        for (const auto& [no, code, v] : lignes) {
            t.append();
            t.fieldByName("RES_NORAT").setAsInteger(no);
            t.fieldByName("RES_LIBELLE").setAsString(code);
            if (v)
                t.fieldByName("RES_VALEUR").setAsFloat(*v);
            t.post();
        }
        t.onFilterRecord = [](vx::Dataset& d, bool& accepte) { accepte = d.fieldByName("RES_NORAT").asInteger() == 2; };
        t.setFiltered(true);
    }
};

using LossesModel = PointDecimal;

TEST_F(LossesModel, UreaRangeAroundTheMilkUrea)
{
    struct Cas {
        const char* uree;
        const char* plage;
    } cas[] = {
        {"40", "[0.0-103.0]"},     // the lower end floored at 0
        {"250", "[187.0-313.0]"},
        {"63", "[0.0-126.0]"},
        {"", ""},                  // not computed
        {"abc", ""},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(PlageTauxUree(c.uree), c.plage) << c.uree;
}

TEST_F(LossesModel, TextsShownFromTheEngine)
{
    std::array<std::string, 12> moteur{"4000.0", "1000.0", "1500.0", "900.0", "25.0", "250.0",
                                       "12.0",   "90.0",   "27.0",   "60.0",  "3.0",  ""};
    const auto t = TextesAffiches(moteur);
    EXPECT_EQ(t[0], "4000.0");
    EXPECT_EQ(t[4], "25.0%");
    EXPECT_EQ(t[5], "[187.0-313.0]");
    EXPECT_EQ(t[6], "12.0");
    EXPECT_EQ(t[11], ""); // no "%" on an empty efficiency
}

TEST_F(LossesModel, LayoutAndUreaGaugeByType)
{
    struct Cas {
        int type;
        bool traite, vache;
        int texteExporte, matTop, matLeft, midiTop, midiLeft;
        const char* idUree;
    } cas[] = {
        {1, true, true, 8077, 200, 335, 64, 207, "TauxUree"},
        {5, true, true, 8077, 200, 335, 64, 207, ""},
        {3, true, false, 8078, 128, 327, 88, 223, ""},
        {4, true, false, 8078, 128, 327, 88, 223, ""},
        {15, true, false, 8078, 128, 327, 88, 223, ""},
        {2, false, false, 8078, 128, 327, 88, 223, ""},
        {7, false, false, 8078, 128, 327, 88, 223, ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(TypeDeperditionsTraite(c.type), c.traite);
        const DispositionDeperditions d = DispositionSelonType(c.type);
        EXPECT_EQ(d.Vache, c.vache);
        EXPECT_EQ(d.TexteExporte, c.texteExporte);
        EXPECT_EQ(std::make_pair(d.MatTop, d.MatLeft), std::make_pair(c.matTop, c.matLeft));
        EXPECT_EQ(std::make_pair(d.MidiTop, d.MidiLeft), std::make_pair(c.midiTop, c.midiLeft));
        EXPECT_EQ(IdJaugeUree(c.type), c.idUree);
    }
}

TEST_F(LossesModel, EnergyUnitInTitles)
{
    EXPECT_EQ(RemplacerParUnite("PDIE/UF (g/UF)", "UFV"), "PDIE/UFV (g/UFV)");
    EXPECT_EQ(RemplacerParUnite("Sans unité", "UFV"), "Sans unité");
    EXPECT_EQ(RemplacerPremierUF("(PDIN-PDIE)/UF : UF", "UFL"), "(PDIN-PDIE)/UFL : UF");
    EXPECT_EQ(RemplacerPremierUF("Bilan", "UFL"), "Bilan");
}

using WaterModel = PointDecimal;

TEST_F(WaterModel, ResultRoundedByDecimals)
{
    Resultats r{{1, "1", 99.0}, {2, "1", 21.04}, {2, "12", 45.26}, {2, "5", 2.5}, {2, "6", 3.14159}, {2, "9", {}}};
    struct Cas {
        const char* code;
        int decimales;
        double attendu;
    } cas[] = {
        {"1", 1, 21.0},  {"12", 1, 45.3}, {"6", 2, 3.14}, {"6", 3, 3.142},
        {"5", 0, 2.0},   // half to even
        {"6", 7, 3.0},   // other decimals: whole number
        {"9", 1, 0.0},   // empty value
        {"99", 1, 0.0},  // missing row
    };
    for (const Cas& c : cas)
        EXPECT_DOUBLE_EQ(LireResultatArrondi(r.t, 2, c.code, c.decimales), c.attendu) << c.code << "/" << c.decimales;
    // The other ration's row is read, though the table is filtered away from it.
    EXPECT_DOUBLE_EQ(LireResultatArrondi(r.t, 1, "1", 1), 99.0);
    EXPECT_TRUE(r.t.filtered());
}

TEST_F(WaterModel, FeedsWaterNeedAndDrink)
{
    Resultats r{{2, "1", 21.04}, {2, "12", 45.26}};
    const double eau = EauAliments(r.t, 2);
    struct Cas {
        double besoin;
        const char *apport, *texteBesoin, *total;
    } cas[] = {
        {80.04, "24.3", "80.0", "55.7"},
        {20.0, "24.3", "20.0", "0.0"}, // a need below the feeds' water: nothing to drink
        {24.3, "24.3", "24.3", "0.0"},
    };
    for (const Cas& c : cas) {
        const TextesAbreuvement t = CalculerAbreuvement(eau, c.besoin);
        EXPECT_EQ(t.ApportAliment, c.apport); // not 24.299999999999997
        EXPECT_EQ(t.Besoin, c.texteBesoin);
        EXPECT_EQ(t.Total, c.total);
    }
    Resultats vide{};
    EXPECT_EQ(CalculerAbreuvement(EauAliments(vide.t, 2), 30).ApportAliment, "0");
}

TEST(WaterTemperature, NeverBelowFifteen)
{
    for (auto [position, temperature] : {std::pair{5, 15}, {10, 15}, {15, 15}, {25, 25}, {35, 35}})
        EXPECT_EQ(TemperatureBesoin(position), temperature);
}

using MineralsModel = PointDecimal;

TEST_F(MineralsModel, AbsorptionTexts)
{
    Resultats r{{2, "21", 0.42}, {2, "22", 0.0}, {2, "23", -0.1}, {1, "22", 0.6}};
    const auto t = TextesAbsorption(r.t, 2, "CAR");
    EXPECT_EQ(t[0], "CAR 42 %");
    EXPECT_EQ(t[1], ""); // 0 hides the panel
    EXPECT_EQ(t[2], "");
    EXPECT_EQ(TextesAbsorption(r.t, 1, "CAR")[1], "CAR 60 %");
    EXPECT_EQ(TexteAbsorption(std::nullopt, "CAR"), "");
    EXPECT_EQ(TexteAbsorption(0.255, "CAR"), "CAR 26 %");
}

TEST(QualitativeModel, TableHoldsEveryGaugeInPrintOrderPerPage)
{
    const auto jauges = JaugesQualitatives();
    ASSERT_EQ(jauges.size(), 32u); // 8 + 4 + 8 + 8 + 4
    const int attendus[6] = {8, 0, 4, 8, 8, 4};
    for (int page = 0; page < 6; ++page) {
        std::vector<int> tags;
        for (const auto& j : jauges)
            if (j.Page == page)
                tags.push_back(std::abs(j.Tag));
        ASSERT_EQ(int(tags.size()), attendus[page]) << page;
        for (std::size_t i = 0; i < tags.size(); ++i)
            EXPECT_EQ(tags[i], int(i) + 1) << page;
    }
    EXPECT_STREQ(PagesQualitatives()[4], "Oligo éléments");
    EXPECT_EQ(TitrePDIUF("UFL"), "(PDIN-PDIE)/UFL (g)");
}

TEST(QualitativeModel, PrintableGaugesFollowThePage)
{
    const auto jauges = JaugesQualitatives();
    std::vector<int> pages, tags;
    for (const auto& j : jauges) {
        pages.push_back(j.Page);
        tags.push_back(j.Tag);
    }
    auto imprimables = [&] {
        std::vector<std::pair<int, std::string>> v;
        for (std::size_t i = 0; i < tags.size(); ++i)
            if (tags[i] > 0)
                v.emplace_back(tags[i], jauges[i].Id);
        std::sort(v.begin(), v.end());
        std::vector<std::string> ids;
        for (auto& [tag, id] : v)
            ids.push_back(id);
        return ids;
    };
    const std::vector<std::string> rumen{"PDIdivUF", "IFIB", "AmidTotSucre", "PctNDF",
                                         "P_AR",     "PctLc", "S_AR",        "PctCellBrute"};
    EXPECT_EQ(imprimables(), rumen);
    ChangerPageTags(pages, tags, 0, 4);
    EXPECT_EQ(imprimables(), (std::vector<std::string>{"Zn", "I", "Cu", "Co", "Mn", "Se", "Fe", "Mo"}));
    ChangerPageTags(pages, tags, 4, 0);
    EXPECT_EQ(imprimables(), rumen);
    // The same page reached twice keeps its gauges printable.
    ChangerPageTags(pages, tags, 5, 0);
    EXPECT_EQ(imprimables(), rumen);
    ChangerPageTags(pages, tags, 0, 5);
    EXPECT_EQ(imprimables(), (std::vector<std::string>{"VitA", "VitE", "VitD", "VitB1"}));
}

TEST_F(PointDecimal, FattyAcidsOfTheRationPerKgOfDryMatter)
{
    TRatFichierCumulRation c;
    c.open();
    auto ligne = [&](int no, const char* code, std::optional<double> ag) {
        c.append();
        c.fieldByName("CRA_NORAT").setAsInteger(no);
        c.fieldByName("CRA_NOMCUMUL").setAsString(code);
        if (ag)
            c.fieldByName("CRA_AG").setAsFloat(*ag);
        c.post();
    };
    ligne(1, "0", 3.25);
    ligne(2, "1", 40.0);
    ligne(2, "0", 2.5);
    ligne(3, "0", {});
    EXPECT_EQ(TexteAGRation(c, 1), "3.25");
    EXPECT_EQ(TexteAGRation(c, 2), "2.5");
    EXPECT_EQ(TexteAGRation(c, 3), "");
    EXPECT_EQ(TexteAGRation(c, 4), ""); // no total row "0"
}

} // namespace

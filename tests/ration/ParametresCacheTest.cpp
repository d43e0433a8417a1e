// The parameter-set cache: one table per production, loaded once, retried
// after a failure, and the calculation type from "Objectifs".
#include "ration/ParametresCache.h"

#include "core/Traductor.h"
#include "platform/ui/ScriptedUi.h"
#include "ration/RatParametres.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

namespace {

// A table holding only an "Objectifs" entry (none when objectifs is null).
std::unique_ptr<TRatParametres> table(int typeRation, const char* objectifs)
{
    auto t = std::make_unique<TRatParametres>();
    t->TypeRation = typeRation;
    t->open();
    if (objectifs) {
        t->append();
        t->fieldByName("PAR_ID").setAsString("Objectifs");
        t->fieldByName("PAR_FORMULE").setAsString(objectifs);
        t->post();
    }
    return t;
}

struct CountingOpener {
    std::map<int, int> calls;
    std::map<int, const char*> objectifs; // productions that open, with their entry
    std::map<int, bool> failNext;
    TParametresCache::Ouvreur fn()
    {
        return [this](int typeRation) -> std::unique_ptr<TRatParametres> {
            ++calls[typeRation];
            if (failNext[typeRation] || !objectifs.count(typeRation)) {
                failNext[typeRation] = false;
                return nullptr;
            }
            return table(typeRation, objectifs[typeRation]);
        };
    }
};

TEST(ParametresCache, SecondSelectionReusesTheCachedTable)
{
    CountingOpener opener;
    opener.objectifs = {{10020, "1"}, {20300, "3"}};
    TParametresCache cache("unused/", opener.fn());
    TRatParametres* courants = nullptr;
    int typeCalcul = 0;

    EXPECT_TRUE(cache.Choisir(10020, courants, typeCalcul));
    TRatParametres* first = courants;
    EXPECT_EQ(typeCalcul, 1);
    EXPECT_TRUE(cache.Choisir(20300, courants, typeCalcul));
    EXPECT_EQ(typeCalcul, 3);
    EXPECT_TRUE(cache.Choisir(10020, courants, typeCalcul));
    EXPECT_EQ(courants, first);
    EXPECT_EQ(typeCalcul, 1);
    EXPECT_EQ(opener.calls[10020], 1);
    EXPECT_EQ(cache.Count(), 2);
    EXPECT_EQ(cache.TrouverParametresTypeRation(20300)->TypeRation, 20300);
    EXPECT_EQ(cache.TrouverParametresTypeRation(99), nullptr);
}

TEST(ParametresCache, FailedProductionIsNotCachedAndIsRetried)
{
    CountingOpener opener;
    opener.objectifs = {{10020, "1"}, {10030, "2"}};
    opener.failNext[10030] = true;
    TParametresCache cache("unused/", opener.fn());
    TRatParametres* courants = nullptr;
    int typeCalcul = 0;

    ASSERT_TRUE(cache.Choisir(10020, courants, typeCalcul));
    EXPECT_FALSE(cache.Choisir(10030, courants, typeCalcul));
    EXPECT_EQ(courants, nullptr);
    EXPECT_EQ(typeCalcul, 1); // keeps the previous production's type
    EXPECT_FALSE(cache.AucuneProductionUtilisable());
    EXPECT_TRUE(cache.Choisir(10030, courants, typeCalcul));
    EXPECT_EQ(typeCalcul, 2);
    EXPECT_EQ(opener.calls[10030], 2);
}

TEST(ParametresCache, CalculationTypeNeedsAnIntegerObjectifs)
{
    struct Case {
        const char* objectifs;
        bool ok;
    };
    const Case cases[] = {{"15", true}, {nullptr, false}, {"", false}, {"3.5", false}, {"deux", false},
                          {"7 ", false}};
    for (const auto& c : cases) {
        CountingOpener opener;
        opener.objectifs = {{1, c.objectifs}};
        TParametresCache cache("unused/", opener.fn());
        TRatParametres* courants = nullptr;
        int typeCalcul = 4;
        EXPECT_EQ(cache.Choisir(1, courants, typeCalcul), c.ok) << (c.objectifs ? c.objectifs : "none");
        EXPECT_NE(courants, nullptr);
        EXPECT_EQ(typeCalcul, c.ok ? 15 : 4);
    }
}

TEST(ParametresCache, NoUsableProductionIsReportedToTheProgram)
{
    CountingOpener opener;
    opener.objectifs = {{10020, "1"}};
    TParametresCache cache("unused/", opener.fn());
    TRatParametres* courants = nullptr;
    int typeCalcul = 0;
    EXPECT_FALSE(cache.AucuneProductionUtilisable());
    cache.Choisir(55555, courants, typeCalcul);
    EXPECT_TRUE(cache.AucuneProductionUtilisable());
    cache.Choisir(10020, courants, typeCalcul);
    EXPECT_FALSE(cache.AucuneProductionUtilisable());
}

// A production that cannot be read is not the end while the data folder holds
// another production's files; family files (two digits) and the application's
// own 99999 are no production.
TEST(ParametresCache, AnotherProductionInTheFolderKeepsTheProgramGoing)
{
    struct Case {
        const char* name;
        std::vector<const char*> files;
        bool none;
    };
    const Case cases[] = {
        {"empty folder", {}, true},
        {"family and general files only", {"RA10.par", "RA10.syr", "RA99999.par", "RA99999.syr"}, true},
        {"the failing production itself", {"RA55555.par", "RA55555.syr"}, true},
        {"a system file without its user file", {"RA10020.syr"}, true},
        {"another production", {"RA10020.par", "RA10020.syr"}, false},
        {"another production, upper-case names", {"RA20470.PAR", "RA20470.SYR"}, false},
    };
    for (const Case& c : cases) {
        const TempDir tmp{TempDir::Empty};
        const std::filesystem::path dir = tmp.path();
        for (const char* f : c.files)
            std::ofstream(dir / f) << "x";
        TParametresCache cache(tmp.path(), [](int) { return std::unique_ptr<TRatParametres>(); });
        TRatParametres* courants = nullptr;
        int typeCalcul = 0;
        cache.Choisir(55555, courants, typeCalcul);
        EXPECT_EQ(cache.AucuneProductionUtilisable(), c.none) << c.name;
    }
}

// A production retried at every change of ration, and a family whose number is
// the production's, name a missing file once, with the production it leaves
// without parameters.
TEST(ParametresCache, MissingFileNamedOnceWithItsProduction)
{
    vx::ui::ScriptedUi ui;
    vx::ui::ScopedUi scoped(ui);
    const std::string dossier = std::string(VELANTIX_TEST_DATA) + "/params/";
    TParametresCache cache(dossier);
    TRatParametres* courants = nullptr;
    int typeCalcul = 0;
    for (int essai = 0; essai < 3; ++essai)
        EXPECT_FALSE(cache.Choisir(42, courants, typeCalcul));
    cache.SignalerFichier(100039, dossier + "RA42.par", 0);
    ASSERT_EQ(ui.messages().size(), 1u);
    std::string suite = Texte(109931);
    if (const auto p = suite.find("%s"); p != std::string::npos)
        suite.replace(p, 2, "42");
    EXPECT_EQ(ui.messages()[0].text, Texte(100039) + dossier + "RA42.par\n\n" + suite);
    EXPECT_EQ(ui.messages()[0].type, vx::ui::Error);

    // Another file, or the same file unreadable, is said.
    cache.SignalerFichier(100039, dossier + "RA43.par", 0);
    cache.SignalerFichier(100040, dossier + "RA42.par", 0);
    ASSERT_EQ(ui.messages().size(), 3u);
    EXPECT_EQ(ui.messages()[1].text, Texte(100039) + dossier + "RA43.par");
    EXPECT_EQ(ui.messages()[2].text, Texte(100040) + dossier + "RA42.par");
}

// A production the texts name keeps its name; one they do not know is named
// by its number, never by the text of a missing id.
TEST(ParametresCache, ProductionNamedByItsNumberWhenTheTextsLackIt)
{
    TTraductor textes(std::string(VELANTIX_DATA_DIR) + "/Data/");
    struct Rendre {
        TTraductor* avant = Traductor;
        ~Rendre() { Traductor = avant; }
    } rendre;
    textes.ChargerLangue(1);
    Traductor = &textes;
    EXPECT_EQ(NomProduction(10020), Texte(210020));
    EXPECT_EQ(Texte(210020).rfind(TexteIndefini, 0), std::string::npos);
    std::string attendu = Texte(109932);
    attendu.replace(attendu.find("%s"), 2, "4");
    EXPECT_EQ(NomProduction(4), attendu);
    EXPECT_EQ(NomProduction(4).find(TexteIndefini), std::string::npos);
    EXPECT_NE(NomProduction(4).find('4'), std::string::npos);
}

TEST(ParametresCache, OpensFromTheDataFolderAndSavesAtTheEnd)
{
    vx::ui::ScriptedUi ui;
    vx::ui::ScopedUi scoped(ui);
    TParametresCache cache(std::string(VELANTIX_TEST_DATA) + "/params/");
    auto t = cache.OuvrirParametresTypeRation(10020);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(GetParamField(t.get(), "Objectifs", "PAR_FORMULE"), "1");
    EXPECT_EQ(cache.OuvrirParametresTypeRation(42), nullptr);
    EXPECT_EQ(ui.messages().size(), 1u); // the missing file, told by the table

    // A table that cannot be written makes the end-of-run save report it.
    TParametresCache broken(std::string(VELANTIX_TEST_DATA) + "/params/absent/", [](int n) {
        auto t = table(n, "1");
        t->RepertoireSource = std::string(VELANTIX_TEST_DATA) + "/params/absent/";
        return t;
    });
    TRatParametres* courants = nullptr;
    int typeCalcul = 0;
    broken.Choisir(10020, courants, typeCalcul);
    std::vector<int> echecs;
    EXPECT_FALSE(broken.SauverTout(&echecs));
    EXPECT_EQ(echecs, std::vector<int>{10020});
}

} // namespace

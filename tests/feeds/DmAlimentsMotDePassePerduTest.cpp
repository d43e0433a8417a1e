#include "feeds/DmAlimentsMotDePassePerdu.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

TEST(FeedModuleLostPassword, CodeToTransmitHasItsFormAndReadsBack)
{
    const std::regex form("[0-9A-F]{5}-[0-9A-F]{5}-[0-9A-F]{5}-[0-9A-F]");
    for (const DefiMotDePasse d : {DefiMotDePasse{0, 0, 0, 0}, DefiMotDePasse{9, 10, 59, 99},
                                   DefiMotDePasse{23, 5, 41, 7}}) {
        const std::string code = CodeATransmettre(d);
        EXPECT_TRUE(std::regex_match(code, form)) << code;
        EXPECT_EQ(LireCodeATransmettre(code), d);
    }
}

TEST(FeedModuleLostPassword, UnlockRule)
{
    const DefiMotDePasse d{23, 5, 41, 7};
    // n[i] = (37 d[i] + 11 d[i+1] + 7 (i + 1)) mod 100
    EXPECT_EQ(NombresDeblocage(d), (DefiMotDePasse{(851 + 55 + 7) % 100, (185 + 451 + 14) % 100,
                                                   (1517 + 77 + 21) % 100, (259 + 253 + 28) % 100}));
    const std::string unlock = CodeDeblocage(d);
    EXPECT_EQ(unlock.size(), 16u);
    EXPECT_TRUE(CodeDeblocageValide(d, unlock));

    struct Case { const char* what; std::string code; };
    const Case wrong[] = {
        {"another challenge's code", CodeDeblocage(DefiMotDePasse{23, 5, 41, 8})},
        {"not hexadecimal", "ZZZZZZZZZZZZZZZZ"},
        {"too short", unlock.substr(0, 12)},
        {"empty", ""},
        {"hex that does not read as numbers", "0000000000000000"},
    };
    for (const Case& c : wrong)
        EXPECT_FALSE(CodeDeblocageValide(d, c.code)) << c.what;
}

} // namespace

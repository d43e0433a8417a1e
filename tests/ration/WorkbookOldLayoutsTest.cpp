// The old record layouts as data: sizes per version, no field over another,
// alignment, and a few offsets and bytes checked by hand.
#include "WorkbookOldFixture.h"

#include <gtest/gtest.h>

namespace {

int largeur(const SlotAncien& s)
{
    switch (s.Encodage) {
    case EncodageAncien::Entier: return 4;
    case EncodageAncien::Booleen: return 1;
    case EncodageAncien::Texte: return s.Capacite + 1;
    default: return 8;
    }
}

TEST(WorkbookOldLayouts, EveryLayoutFitsItsRecordWithoutOverlapAndAligned)
{
    for (auto sorte : {SorteEnregistrement::Ration, SorteEnregistrement::Ligne, SorteEnregistrement::Cumul}) {
        for (const DispositionAncienne& d : DispositionsAnciennes(sorte)) {
            SCOPED_TRACE(d.Id + " kind " + std::to_string(int(sorte)));
            std::vector<int> occupe(std::size_t(d.Taille), 0);
            for (const SlotAncien& s : d.Slots) {
                ASSERT_GE(s.Position, 0);
                ASSERT_LE(s.Position + largeur(s), d.Taille) << s.Nom;
                if (s.Encodage == EncodageAncien::Entier) {
                    EXPECT_EQ(s.Position % 4, 0) << s.Nom;
                }
                if (s.Encodage == EncodageAncien::Reel || s.Encodage == EncodageAncien::Date) {
                    EXPECT_EQ(s.Position % 8, 0) << s.Nom;
                }
                for (int i = s.Position; i < s.Position + largeur(s); ++i)
                    EXPECT_EQ(occupe[std::size_t(i)]++, 0) << s.Nom << " overlaps at " << i;
            }
        }
    }
}

TEST(WorkbookOldLayouts, EveryFieldNamedExistsInItsTable)
{
    TRatFichierRation r;
    TRatFichierDetailRation l;
    TRatFichierCumulRation c;
    std::pair<SorteEnregistrement, vx::Dataset*> tables[] = {
        {SorteEnregistrement::Ration, &r}, {SorteEnregistrement::Ligne, &l}, {SorteEnregistrement::Cumul, &c}};
    for (auto [sorte, table] : tables)
        for (const DispositionAncienne& d : DispositionsAnciennes(sorte))
            for (const SlotAncien& s : d.Slots)
                EXPECT_NE(table->findField(s.Nom), nullptr) << d.Id << " " << s.Nom;
}

TEST(WorkbookOldLayouts, VersionTextsPickLayoutsAndSizes)
{
    struct Cas {
        const char* version;
        int ration, ligne, cumul; // record sizes; 0: not read here (current layout)
    };
    const Cas cas[] = {
        {"1.0", 544, 928, 696},  {"1.1", 800, 928, 696},  {"1.2", 816, 944, 712},  {"1.3", 864, 1024, 728},
        {"1.4", 864, 1072, 776}, {"1.5", 864, 1072, 784}, {"1.6", 856, 1160, 784}, {"1.7", 856, 1168, 792},
        {"1.8", 856, 1424, 792}, {"1.9", 856, 1472, 840}, {"2.0", 864, 1464, 856}, {"3.0", 2192, 0, 896},
        {"3.1", 2192, 0, 896},
    };
    ASSERT_EQ(VersionsAnciennes().size(), std::size(cas));
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.version);
        ASSERT_NE(DispositionRationAncienne(c.version), nullptr);
        EXPECT_EQ(DispositionRationAncienne(c.version)->Taille, c.ration);
        if (c.ligne) {
            ASSERT_NE(DispositionLigneAncienne(c.version), nullptr);
            EXPECT_EQ(DispositionLigneAncienne(c.version)->Taille, c.ligne);
        } else {
            EXPECT_EQ(DispositionLigneAncienne(c.version), nullptr);
        }
        ASSERT_NE(DispositionCumulAncienne(c.version), nullptr);
        EXPECT_EQ(DispositionCumulAncienne(c.version)->Taille, c.cumul);
    }
    for (const char* autre : {"3.2", "1.10", "", "1.0 ", "v1.0"}) {
        EXPECT_EQ(DispositionRationAncienne(autre), nullptr) << autre;
        EXPECT_EQ(DispositionLigneAncienne(autre), nullptr) << autre;
    }
    EXPECT_EQ(DispositionCumulAncienne("3.2"), nullptr);
}

TEST(WorkbookOldLayouts, OffsetsThatMoveBetweenLayouts)
{
    struct Cas {
        const char* version;
        SorteEnregistrement sorte;
        const char* champ;
        int position; // -1: not read
        EncodageAncien encodage;
    };
    using S = SorteEnregistrement;
    using E = EncodageAncien;
    const Cas cas[] = {
        {"1.4", S::Ligne, "DRA_PCTMEL", 136, E::Reel},      {"1.5", S::Ligne, "DRA_PCTMEL", 128, E::Reel},
        {"1.4", S::Ligne, "DRA_PTM", -1, E::Reel},          {"1.0", S::Ligne, "DRA_NOM", 12, E::Texte},
        {"1.9", S::Ligne, "DRA_CALCAUTOIT3", 1251, E::Booleen}, {"2.0", S::Ligne, "DRA_OPTIPROTTAN", 1459, E::Booleen},
        {"1.0", S::Ligne, "DRA_VAL15", 832, E::Reel},       {"1.0", S::Ligne, "DRA_COUT2", -1, E::Reel},
        {"1.0", S::Cumul, "CRA_AGMONO", 208, E::Reel},      {"1.0", S::Cumul, "CRA_AGSATURE", 216, E::Reel},
        {"1.3", S::Cumul, "CRA_AGMONO", 216, E::Reel},      {"1.4", S::Cumul, "CRA_VITB1", 448, E::Reel},
        {"1.5", S::Cumul, "CRA_PTM", 448, E::Reel},         {"1.5", S::Cumul, "CRA_C182", -1, E::Reel},
        {"1.2", S::Cumul, "CRA_C183", 240, E::Reel},        {"3.0", S::Cumul, "CRA_AGMIL", 264, E::Reel},
        {"1.0", S::Ration, "RAT_GMQ", 440, E::Reel},        {"1.1", S::Ration, "RAT_GMQ", 696, E::Entier},
        {"1.1", S::Ration, "RAT_DATERATION", -1, E::Date},  {"3.0", S::Ration, "RAT_STADE_LACT", 2112, E::Entier},
        {"3.1", S::Ration, "RAT_STADE_LACT", 2112, E::Reel}, {"2.0", S::Ration, "RAT_NIV_ETABLE", 724, E::Entier},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.version) + " " + c.champ);
        const DispositionAncienne* d = c.sorte == S::Ligne    ? DispositionLigneAncienne(c.version)
                                       : c.sorte == S::Cumul ? DispositionCumulAncienne(c.version)
                                                             : DispositionRationAncienne(c.version);
        const SlotAncien* s = d->Slot(c.champ);
        if (c.position < 0) {
            EXPECT_EQ(s, nullptr);
            continue;
        }
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Position, c.position);
        EXPECT_EQ(s->Encodage, c.encodage);
    }
    EXPECT_EQ(DispositionLigneAncienne("1.0")->Slot("DRA_NOM")->Capacite, 30);
    EXPECT_EQ(DispositionLigneAncienne("1.3")->Slot("DRA_NOM")->Capacite, 50);
}

// Bytes of a fixture record compared with what the layout tables say, by hand.
TEST(WorkbookOldLayouts, FixtureWriterGoldenBytes)
{
    std::string e = EnregistrementAncien(*DispositionLigneAncienne("1.0"),
                                         {{"DRA_NOM", std::string("Foin")}, {"DRA_KGMS", 10.0}, {"DRA_NOALI", 3}});
    ASSERT_EQ(e.size(), 928u);
    EXPECT_EQ(e.substr(8, 4), std::string("\x03\x00\x00\x00", 4));
    EXPECT_EQ(e.substr(12, 5), std::string("\x04" "Foin"));
    EXPECT_EQ(e.substr(72, 8), std::string("\x00\x00\x00\x00\x00\x00\x24\x40", 8)); // 10.0
    EXPECT_EQ(e.substr(0, 4), std::string("\xff\xff\xff\x7f", 4));                 // empty DRA_ORDRE
    EXPECT_EQ(e.substr(80, 8), std::string("\x00\x00\xc0\xff\xff\xff\xdf\x41", 8)); // empty DRA_KGMB

    std::string r = EnregistrementAncien(*DispositionRationAncienne("1.6"), {{"RAT_GESTATION", 7}});
    ASSERT_EQ(r.size(), 856u);
    EXPECT_EQ(r.substr(716, 4), std::string("\x07\x00\x00\x00", 4));
    std::string c = EnregistrementAncien(*DispositionCumulAncienne("1.5"),
                                         {{"CRA_NOMCUMUL", std::string("GMQ permis")}, {"CRA_VITB1", 1.0}});
    EXPECT_EQ(c.substr(10, 11), std::string("\x0a" "GMQ permis"));
    EXPECT_EQ(c.substr(456, 8), std::string("\x00\x00\x00\x00\x00\x00\xf0\x3f", 8)); // 1.0
}

} // namespace

// The frame every analysis print-out shares, on a small template holding it.
#include "analyses/CadreEdition.h"

#include "core/EditionCommune.h"
#include "core/RatApplication.h"
#include "core/Routines.h"
#include "core/Traductor.h"
#include "platform/report/Report.h"
#include "platform/ui/ScriptedUi.h"
#include "ration/ESFichierRation.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// A minimal template in the report format: a page header and a page footer band whose components
// carry the names the frame loader looks up. Every caption is a placeholder "x", so a test can
// tell a caption the loader filled from one it left alone, and the preset language "de" lets a
// test see when loading replaces it.
const char* const Cadre = R"({"format": "velantix-report", "language": "de", "page": {"size": "A4"}, "bands": [
 {"kind": "pageHeader", "height": 20, "components": [
  {"name": "ppLbClasseur", "kind": "label", "left": 0, "top": 0, "width": 30, "height": 5, "caption": "x"},
  {"name": "ppLabelClasseur", "kind": "label", "left": 30, "top": 0, "width": 60, "height": 5, "caption": "x"},
  {"name": "ppLbRation", "kind": "label", "left": 0, "top": 5, "width": 30, "height": 5, "caption": "x"},
  {"name": "ppLbDateImpression", "kind": "label", "left": 0, "top": 10, "width": 30, "height": 5, "caption": "x"},
  {"name": "ppLbPage", "kind": "label", "left": 0, "top": 15, "width": 30, "height": 5, "caption": "x"},
  {"name": "ppNomSociete", "kind": "label", "left": 100, "top": 0, "width": 50, "height": 5, "caption": "x"},
  {"name": "ppImageLogo", "kind": "image", "left": 150, "top": 0, "width": 40, "height": 15}]},
 {"kind": "pageFooter", "height": 20, "components": [
  {"name": "ppCommentaireLigne1", "kind": "label", "left": 0, "top": 0, "width": 90, "height": 5, "caption": "x"},
  {"name": "ppCommentaireLigne2", "kind": "label", "left": 0, "top": 5, "width": 90, "height": 5, "caption": "x"},
  {"name": "ppLabelVersion", "kind": "label", "left": 0, "top": 10, "width": 90, "height": 5, "caption": "x"},
  {"name": "ppLbMentionLegale", "kind": "label", "left": 0, "top": 15, "width": 90, "height": 5, "caption": "x"}]}]})";

// Each test gets a fresh temporary program folder holding the translation table and the template.
// The application and translator are created over that folder in SetUp and released in TearDown.
class CadreEdition : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The translator reads Language.csv from the program's data folder, so the file must be
        // copied there before CreerTraductor runs.
        std::filesystem::copy_file(std::string(VELANTIX_DATA_DIR) + "/Data/Language.csv", m_dir.path() + "Data/Language.csv");
        CreerRatApp(m_dir.path());
        // Must follow CreerRatApp, since it takes the data folder and the language from RatApp.
        CreerTraductor(RatApp->RepertoireData, RatApp->Langue);
        // A fixed version label, so the footer caption checked below is predictable.
        RatApp->LibelleVersion = "Version 2.4";
        // The template is written under Data/, where ChargerCadreEdition finds it by bare file
        // name. The error test builds its expected path the same way.
        std::ofstream(m_dir.path() + "Data/VxCadre.rtm") << Cadre;
    }
    void TearDown() override
    {
        LibererRatApp();
        LibererTraductor();
    }
    // Dereferences the lookup without a check, so it is only for names the template holds and only
    // after a successful load.
    std::string caption(const char* nom) { return m_rapport.component(nom)->caption; }

    TempDir m_dir;
    vx::ui::ScriptedUi m_ui;
    vx::ui::ScopedUi m_installed{m_ui};
    // Filled by ChargerCadreEdition and shared by every load within one test.
    vx::report::Report m_rapport;
};

TEST_F(CadreEdition, HeaderFooterAndWorkbookNameFillTheFrame)
{
    // An open workbook. The label shows its file name without folder or extension, and the dots in
    // the folder name must not cut it.
    RatApp->FichierRation = std::make_shared<TESFichierRation>();
    RatApp->FichierRation->NomFichier = "/clients/Gaec.des.Prés/Hiver 2026.rat";
    // Settings in the EDITIONS section of the program's ini file feed the company name, the second
    // comment line and the logo.
    ASSERT_TRUE(EcrireIni(RatApp->FichierIni(), "EDITIONS", "IDSOCIETE", "Ferme des Essais"));
    ASSERT_TRUE(EcrireIni(RatApp->FichierIni(), "EDITIONS", "LIGNE2COMMENTAIRE", "Visite de mars"));
    // The logo must exist in the data folder for its path to be set. Its contents are never read
    // here.
    std::ofstream(m_dir.path() + "Data/logo.png") << "png";
    ASSERT_TRUE(EcrireIni(RatApp->FichierIni(), "EDITIONS", "LOGOFILENAME", "logo.png"));

    ASSERT_TRUE(ChargerCadreEdition(m_rapport, "VxCadre.rtm", LangueCode3Anglais));
    EXPECT_TRUE(m_rapport.allowPrintToFile);
    // A successful load shows no message.
    EXPECT_TRUE(m_ui.messages().empty());
    // The fixed labels take translated texts looked up by these ids.
    const std::pair<const char*, int> textes[] = {{"ppLbClasseur", 35001}, {"ppLbRation", 35002},
                                                  {"ppLbDateImpression", 35008}, {"ppLbPage", 35009},
                                                  {"ppLbMentionLegale", 100156}};
    for (const auto& [nom, id] : textes)
        EXPECT_EQ(caption(nom), Texte(id)) << nom;
    EXPECT_EQ(caption("ppLabelClasseur"), "Hiver 2026");
    EXPECT_EQ(caption("ppLabelVersion"), std::string("Version 2.4 - ") + MentionEditeur);
    EXPECT_EQ(caption("ppNomSociete"), "Ferme des Essais");
    // A comment line with no ini value reads empty, which replaces the placeholder.
    EXPECT_EQ(caption("ppCommentaireLigne1"), "");
    EXPECT_EQ(caption("ppCommentaireLigne2"), "Visite de mars");
    // The picture path is the data folder plus the file name taken from the ini file.
    EXPECT_EQ(m_rapport.component("ppImageLogo")->pictureFile, RatApp->RepertoireData + "logo.png");
}

TEST_F(CadreEdition, NoWorkbookNoLogoFileLeaveThemEmpty)
{
    // The ini file names a logo that does not exist, so no picture path is set; with no workbook
    // open, the workbook label stays empty.
    ASSERT_TRUE(EcrireIni(RatApp->FichierIni(), "EDITIONS", "LOGOFILENAME", "absent.png"));
    ASSERT_TRUE(ChargerCadreEdition(m_rapport, "VxCadre.rtm", LangueCode3Anglais));
    EXPECT_EQ(caption("ppLabelClasseur"), "");
    EXPECT_EQ(m_rapport.component("ppImageLogo")->pictureFile, "");
}

TEST_F(CadreEdition, LanguageFollowsTheProgramAndThePrintsChoiceForCode3)
{
    struct Cas {
        int langue;
        const char* code3;
        const char* attendu;
    };
    // Each case gives the program language index, the code offered for prints and the expected
    // design language. Indexes 0, 2 and 4 give fr, es and de whatever the code; 1 gives en; 3
    // follows the code (en or it); -1 ends on de, the template's own value.
    const Cas cas[] = {{0, LangueCode3Anglais, "fr"}, {1, LangueCode3Italien, "en"}, {2, LangueCode3Anglais, "es"},
                       {3, LangueCode3Anglais, "en"}, {3, LangueCode3Italien, "it"}, {4, LangueCode3Anglais, "de"},
                       {-1, LangueCode3Italien, "de"}};
    for (const Cas& c : cas) {
        // A fresh report per case, so no case sees the language left by the previous one.
        vx::report::Report r;
        RatApp->Langue = c.langue;
        ASSERT_TRUE(ChargerCadreEdition(r, "VxCadre.rtm", c.code3));
        EXPECT_EQ(r.design.language, c.attendu) << c.langue << " " << c.code3;
    }
}

TEST_F(CadreEdition, MissingOrDamagedTemplateTellsThePathThenStops)
{
    // Truncated JSON: the file exists but cannot be parsed.
    std::ofstream(m_dir.path() + "Data/Casse.rtm") << R"({"format": "velantix-report", "page": )";
    for (const char* nom : {"Absent.rtm", "Casse.rtm"}) {
        // Cleared so that each name's messages are counted on their own.
        m_ui.clear();
        EXPECT_FALSE(ChargerCadreEdition(m_rapport, nom, LangueCode3Anglais));
        ASSERT_EQ(m_ui.messages().size(), 1u) << nom;
        // The message is the translated prefix followed by the full path of the template.
        EXPECT_EQ(m_ui.messages()[0].text, Texte(100039) + RatApp->RepertoireData + nom);
        EXPECT_EQ(m_ui.messages()[0].type, vx::ui::Error);
        // Besides the message, exactly one error box appears, with text 100000.
        EXPECT_EQ(m_ui.errorBoxes(), std::vector<std::string>{Texte(100000)});
        // A failed load leaves the report without the template's components.
        EXPECT_EQ(m_rapport.component("ppLbPage"), nullptr);
    }
}

} // namespace

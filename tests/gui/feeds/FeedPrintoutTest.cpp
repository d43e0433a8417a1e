// Feed print-outs: every template printed to PDF offscreen and read back as
// text; the rights and the filter choose the feeds; a missing or damaged
// template stops the print with its messages and no file.
#include "Capture.h"
#include "GuiFixture.h"

#include "core/Routines.h"
#include "core/ZephraUser.h"
#include "feeds/DmAliments.h"
#include "feeds/DmAlimentsHote.h"
#include "feeds/EditionAliments.h"
#include "feeds/FeedValues.h"
#include "feeds/RatFichierAliment.h"
#include "feeds/forms/FmEditionAliments.h"
#include "platform/qt/report/ReportRenderer.h"
#include "platform/report/Report.h"
#include "platform/text/NumberFormat.h"
#include "PdfText.h"

#include <QImage>
#include <QPushButton>
#include <QRadioButton>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

// One test feed: its number and name, and the values written to ALI_UFL, ALI_PDIN and ALI_CATOT.
struct Aliment {
    int no;
    const char* nom;
    double ufl, pdin, catot;
};
// Two numbers below 1000 and one above. The rights test expects 5 and 7 to print as principal
// feeds and 1005 as secondary.
constexpr Aliment kAliments[] = {
    {5, "Orge aplatie", 1.05, 80, 0.9},
    {7, "Blé tendre", 1.12, 77, 0.7},
    {1005, "Tourteau de colza", 0.96, 226, 8.2},
};

// Answers every password request with true, and hands the data module filtre, whose Fichier the
// tests set.
class Hote : public TDmAlimentsHote {
public:
    bool DemanderMotDePasse(int, const std::string&) override { return true; }
    const TFiltreAliments* FiltreAliments() const override { return &filtre; }
    TFiltreAliments filtre;
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class FeedPrintout : public GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // A comma for decimals and a space for thousands, so 1.05 prints as "1,05" and 185.5 as
        // "185,50". Only templates 0, 1, 2, 3 and 5 are copied.
        vx::FormatSettings::setDecimalSeparator(',');
        vx::FormatSettings::setThousandSeparator(' ');
        for (const char* tag : {"0", "1", "2", "3", "5"})
            std::filesystem::copy_file(std::string(VELANTIX_DATA_DIR) + "/Data/VxAli" + tag + ".rtm",
                                       m_root + "Data/VxAli" + tag + ".rtm");
        RatApp->Utilisateur = std::make_shared<TZephraUser>();
        // The module is built over hote and published as the global DmAliments. TearDown clears
        // the global only if it still points here.
        dm = std::make_unique<TDmAliments>(&hote);
        DmAliments = dm.get();
        TRatFichierAliment& t = *dm->RatFichierAliment;
        t.open();
        dm->InLoading = dm->InSelection = true; // filled as a load would, past the edit rules
        for (const Aliment& a : kAliments) {
            ASSERT_TRUE(t.append());
            t.fieldByName("ALI_NO").setAsInteger(a.no);
            t.fieldByName("ALI_NOM").setAsString(a.nom);
            t.fieldByName("ALI_TYPE").setAsString("33001");
            t.fieldByName("ALI_TYPSPE").setAsString("34011");
            t.fieldByName("ALI_PMS").setAsFloat(87);
            t.fieldByName("ALI_UFL").setAsFloat(a.ufl);
            t.fieldByName("ALI_PDIN").setAsFloat(a.pdin);
            t.fieldByName("ALI_CATOT").setAsFloat(a.catot);
            t.fieldByName("ALI_NATOT").setAsFloat(0.2);
            t.fieldByName("ALI_KTOT").setAsFloat(5);
            t.fieldByName("ALI_CLTOT").setAsFloat(1);
            t.fieldByName("ALI_S").setAsFloat(1.5);
            t.fieldByName("ALI_COUT1").setAsFloat(185.5);
            // Read back by the card test, whose read-only check box must come out ticked.
            t.fieldByName("ALI_READONLY").setAsBoolean(true);
            ASSERT_TRUE(t.post());
        }
        dm->InLoading = dm->InSelection = false;
        // The cursor is left on feed 7. Tests check that printing and copying keep it there.
        ASSERT_TRUE(t.locate("ALI_NO", vx::Variant(7)));
    }
    void TearDown() override
    {
        if (DmAliments == dm.get())
            DmAliments = nullptr;
        dm.reset();
        GuiFixture::TearDown();
    }
    std::string pdf(int tag) const { return m_root + "VxAli" + std::to_string(tag) + ".pdf"; }
    // Prints a kind to PDF and reads it back as text; empty when nothing was printed.
    std::string imprimer(int tag)
    {
        const std::string file = pdf(tag);
        if (!ImprimerAliments(tag, LibelleEditionAliments(tag), nullptr, QString::fromStdString(file)))
            return {};
        EXPECT_TRUE(std::filesystem::exists(file));
        copierCapture(file, "VxAli" + std::to_string(tag) + ".pdf");
        return pdfText(file);
    }
    // Clears every right before granting the listed ones, so one case's rights never leak into the
    // next.
    void droits(std::initializer_list<TDroitUtilisateur> accordes)
    {
        RatApp->Utilisateur->DroitsUtilisateur.fill(false);
        for (TDroitUtilisateur d : accordes)
            RatApp->Utilisateur->DroitsUtilisateur[d] = true;
    }
    int courant() const { return dm->RatFichierAliment->fieldByName("ALI_NO").asInteger(); }

    Hote hote;
    std::unique_ptr<TDmAliments> dm;
};

} // namespace

TEST_F(FeedPrintout, EveryListTemplatePrintsEveryFeedWithItsValues)
{
    // The expected mineral value is formatted from the same inputs set in SetUp (NATOT 0.2, KTOT
    // 5, CLTOT 1, S 1.5) with ALI_BIOPH's display format, rather than written out.
    const std::string baca = vx::formatFloat(dm->RatPrintFichierAliment->fieldByName("ALI_BIOPH").displayFormat(),
                                             BilanCationAnion(0.2, 5, 1, 1.5));
    // Values expected for "Orge aplatie". Empty lists check only the names and the page text.
    const struct {
        int tag;
        std::vector<std::string> values; // of "Orge aplatie"
    } cases[] = {
        {EditionGeneralites, {"1,05", "80", "185,50", "Concentré"}},
        {EditionMinerauxMajeurs, {"0,9", baca}},
        {EditionAAOligos, {}},
        {EditionFibresAmidon, {}},
    };
    for (const auto& c : cases) {
        const std::string text = imprimer(c.tag);
        SCOPED_TRACE(LibelleEditionAliments(c.tag));
        EXPECT_TRUE(contains(text, LibelleEditionAliments(c.tag))) << text;
        for (const Aliment& a : kAliments)
            EXPECT_TRUE(contains(text, a.nom)) << a.nom << "\n" << text;
        for (const std::string& v : c.values)
            EXPECT_TRUE(contains(text, v)) << v << "\n" << text;
        // Page text every list must carry: text 35008, the page as "1/1", text 100156, and the
        // version label followed by " - ".
        EXPECT_TRUE(contains(text, Traductor->Traduire(35008))) << text;
        EXPECT_TRUE(contains(text, Traductor->Traduire(35009) + " 1/1") || contains(text, "1/1")) << text;
        EXPECT_TRUE(contains(text, Traductor->Traduire(100156))) << text;
        EXPECT_TRUE(contains(text, RatApp->LibelleVersion + " - ")) << text;
    }
    EXPECT_EQ(courant(), 7); // the feed table kept its place
    EXPECT_TRUE(m_ui.messages().empty());
}

TEST_F(FeedPrintout, TheFeedCardPrintsTheCurrentFeedOnly)
{
    const std::string text = imprimer(EditionDetail);
    EXPECT_TRUE(contains(text, "Fiche de l'aliment")) << text;
    EXPECT_TRUE(contains(text, "Blé tendre")) << text;
    EXPECT_FALSE(contains(text, "Orge aplatie")) << text;
    EXPECT_FALSE(contains(text, "colza")) << text;
    EXPECT_TRUE(contains(text, "1,12")) << text; // its UFL
    // Besides printing, the report is prepared without rendering, to inspect its components: the
    // %M1 placeholder must be gone from the cost caption, and the check boxes must follow
    // ALI_READONLY true with the second flag unset.
    EXPECT_TRUE(contains(text, "77")) << text;   // its PDIN
    // Cost captions with the currency put in, the stored flags on the check boxes.
    vx::report::Report r;
    CopierAlimentsAImprimer(*dm, EditionDetail);
    ASSERT_TRUE(PreparerEditionAliments(r, *dm, EditionDetail, "Fiche"));
    EXPECT_EQ(r.component("ppCOUT1")->caption.find("%M1"), std::string::npos);
    EXPECT_TRUE(r.component("cbReadOnly")->checked);
    EXPECT_FALSE(r.component("cbAutoUpdate")->checked);
    EXPECT_EQ(r.component("ppDBCOUT1")->displayFormat, dm->RatPrintFichierAliment->fieldByName("ALI_COUT1").displayFormat());
}

TEST_F(FeedPrintout, RightsAndFilterChooseTheFeeds)
{
    const struct {
        int tag;
        std::initializer_list<TDroitUtilisateur> rights;
        int fichier; // the feed screen's file selector
        // File 0 leaves the table unfiltered. File 2 filters it, and the cursor is put on 1005
        // because 7 would be filtered out. The minerals print needs the detail rights: the
        // generalities right alone copies nothing. The card with only the secondary right copies
        // nothing for principal feed 7. The returned count must equal the number of records
        // copied, and the cursor must not move.
        std::vector<int> printed;
    } cases[] = {
        {EditionGeneralites, {DroitImprimerGeneralitesPrinc}, 0, {5, 7}},
        {EditionGeneralites, {DroitImprimerGeneralitesSec}, 0, {1005}},
        {EditionMinerauxMajeurs, {DroitImprimerGeneralitesPrinc}, 0, {}},
        {EditionMinerauxMajeurs, {DroitImprimerDetailPrinc, DroitImprimerDetailSec}, 0, {5, 7, 1005}},
        {EditionGeneralites, {DroitImprimerGeneralitesPrinc, DroitImprimerGeneralitesSec}, 2, {1005}},
        {EditionDetail, {DroitImprimerDetailSec}, 0, {}}, // the current feed 7 is principal
        {EditionDetail, {DroitImprimerDetailPrinc}, 0, {7}},
    };
    for (const auto& c : cases) {
        droits(c.rights);
        hote.filtre.Fichier = c.fichier;
        dm->RatFichierAliment->setFiltered(c.fichier != 0);
        ASSERT_TRUE(dm->RatFichierAliment->locate("ALI_NO", vx::Variant(c.fichier == 2 ? 1005 : 7)));
        const int avant = courant();
        EXPECT_EQ(CopierAlimentsAImprimer(*dm, c.tag), int(c.printed.size()));
        std::vector<int> imprimes;
        TRatFichierAliment& p = *dm->RatPrintFichierAliment;
        for (p.first(); !p.eof(); p.next())
            imprimes.push_back(p.fieldByName("ALI_NO").asInteger());
        EXPECT_EQ(imprimes, c.printed) << "kind " << c.tag << " file " << c.fichier;
        EXPECT_EQ(courant(), avant);
    }
    // An empty print still prints its page, without a feed.
    droits({DroitImprimerDetailSec});
    hote.filtre.Fichier = 0;
    dm->RatFichierAliment->setFiltered(false);
    ASSERT_TRUE(dm->RatFichierAliment->locate("ALI_NO", vx::Variant(7)));
    const std::string text = imprimer(EditionDetail);
    EXPECT_TRUE(contains(text, "Fiche de l'aliment")) << text;
    EXPECT_FALSE(contains(text, "Blé tendre")) << text;
}

TEST_F(FeedPrintout, MissingOrDamagedTemplateStopsThePrintWithItsMessages)
{
    // Three ways to fail: template 1 is removed, 2 is cut off mid-JSON, and 3 is valid JSON whose
    // detail band names the field ALI_ABSENT.
    std::filesystem::remove(m_root + "Data/VxAli1.rtm");
    write("Data/VxAli2.rtm", "{\"format\": \"velantix-report\", \"page\": ");
    write("Data/VxAli3.rtm", "{\"format\": \"velantix-report\", \"page\": {}, \"bands\": [{\"kind\": \"detail\", "
                             "\"table\": \"DonneesAliments\", \"height\": 5, \"components\": [{\"kind\": \"dbText\", "
                             "\"field\": \"ALI_ABSENT\"}]}]}");
    for (int tag : {1, 2, 3}) {
        // Each failure gives one error message (100039 followed by the template path) and one
        // error box (100000). It writes no PDF, keeps the cursor, and leaves the busy state off.
        m_ui.clear();
        EXPECT_FALSE(ImprimerAliments(tag, LibelleEditionAliments(tag), nullptr, QString::fromStdString(pdf(tag))));
        ASSERT_EQ(m_ui.messages().size(), 1u) << tag;
        EXPECT_EQ(m_ui.messages()[0].text, Traductor->Traduire(100039) + m_root + "Data/VxAli" + std::to_string(tag) + ".rtm");
        EXPECT_EQ(m_ui.messages()[0].type, vx::ui::Error);
        EXPECT_EQ(m_ui.errorBoxes(), std::vector<std::string>{Traductor->Traduire(100000)});
        EXPECT_FALSE(std::filesystem::exists(pdf(tag))) << tag;
        EXPECT_EQ(courant(), 7);
        EXPECT_FALSE(m_ui.busy());
    }
}

TEST_F(FeedPrintout, CompanyLinesAndLogoFromTheSettings)
{
    // 120 x 100 pixels at 96 dots an inch: 31.75 x 26.46 mm, narrower than the 40 mm box.
    QImage logo(120, 100, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    // 3780 dots per metre is 3.78 pixels per mm, so the expected width is 120 / 3.78.
    logo.setDotsPerMeterX(3780);
    logo.setDotsPerMeterY(3780);
    ASSERT_TRUE(logo.save(QString::fromStdString(m_root + "Data/logo.png")));
    ASSERT_TRUE(EcrireIni(RatApp->FichierIni(), "EDITIONS", "LOGOFILENAME", "logo.png"));
    ASSERT_TRUE(EcrireIni(RatApp->FichierIni(), "EDITIONS", "IDSOCIETE", "Ferme des Essais"));
    ASSERT_TRUE(EcrireIni(RatApp->FichierIni(), "EDITIONS", "LIGNE1COMMENTAIRE", "Conseil en alimentation"));

    vx::report::Report r;
    CopierAlimentsAImprimer(*dm, EditionGeneralites);
    ASSERT_TRUE(PreparerEditionAliments(r, *dm, EditionGeneralites, "Généralités"));
    vx::report::ReportComponent& box = *r.component("ppImageLogo");
    const double droite = box.left + box.width;
    // fitLogo may shrink the box; its right edge must stay where it was, so left moves by the
    // amount removed.
    vx::qt::report::fitLogo(box, r.design.folder);
    EXPECT_NEAR(box.width, 120 / 3.78, 0.05);
    EXPECT_NEAR(box.left + box.width, droite, 1e-9);

    const std::string text = imprimer(EditionGeneralites);
    EXPECT_TRUE(contains(text, "Ferme des Essais")) << text;
    EXPECT_TRUE(contains(text, "Conseil en alimentation")) << text;
}

TEST_F(FeedPrintout, ManyFeedsBreakPagesWithTheHeaderOnEachPage)
{
    TRatFichierAliment& t = *dm->RatFichierAliment;
    dm->InLoading = dm->InSelection = true;
    // Adds 80 feeds numbered 100 to 179, making 83 rows. The list must run to three pages,
    // numbered "1/3" through "3/3".
    for (int i = 0; i < 80; ++i) {
        ASSERT_TRUE(t.append());
        t.fieldByName("ALI_NO").setAsInteger(100 + i);
        t.fieldByName("ALI_NOM").setAsString("Aliment " + std::to_string(100 + i));
        ASSERT_TRUE(t.post());
    }
    dm->InLoading = dm->InSelection = false;
    const std::string text = imprimer(EditionGeneralites);
    EXPECT_TRUE(contains(text, "Aliment 179")) << text;
    EXPECT_TRUE(contains(text, "1/3")) << text;
    EXPECT_TRUE(contains(text, "3/3")) << text;
    std::size_t titres = 0;
    // p is advanced one past each hit to resume the search. Three copies of the title mean the
    // header was printed on every page.
    for (std::size_t p = 0; (p = text.find("Généralités", p)) != std::string::npos; ++p)
        ++titres;
    EXPECT_EQ(titres, 3u);
}

TEST_F(FeedPrintout, DialogOffersTheKindsTheRightsAllow)
{
    // With only the principal detail right, the generalities choice is disabled, and minerals
    // becomes the first enabled choice and is checked.
    droits({DroitImprimerDetailPrinc});
    {
        TFmEditionAliments f;
        EXPECT_FALSE(f.rbGeneralites->isEnabled());
        EXPECT_TRUE(f.rbMinerauxMajeurs->isEnabled());
        EXPECT_TRUE(f.rbMinerauxMajeurs->isChecked());
        EXPECT_TRUE(f.rbAAOligos->isEnabled());
        EXPECT_TRUE(f.rbFibresAmidon->isEnabled());
        EXPECT_FALSE(f.rbDetail->isEnabled()); // needs right 160 as well
        EXPECT_FALSE(f.rbAutres->isEnabled());
        EXPECT_TRUE(f.rbAutres->isHidden());
        EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Édition du fichier aliments"));
    }
    droits({DroitImprimerGeneralitesPrinc, DroitImprimerDetailPrinc});
    // Allocated with new, because the print button frees the dialog. FichierSortie sends the card
    // to pdf(5).
    auto* f = new TFmEditionAliments;
    EXPECT_TRUE(f->rbGeneralites->isChecked());
    EXPECT_TRUE(f->rbDetail->isEnabled());
    f->rbDetail->setChecked(true);
    f->FichierSortie = QString::fromStdString(pdf(5));
    f->btImprimer->click(); // closes and frees the dialog
    const std::string text = pdfText(pdf(5));
    EXPECT_TRUE(contains(text, "Blé tendre")) << text;
}

TEST_F(FeedPrintout, GeneralListCostColumnAndLanguageFollowTheProgram)
{
    // Currency 1 is priced per 1000 kg and currency 2 per 100 kg. AfficherM2 picks the caption and
    // the cost field. Language codes 0, 1 and 3 map to fr, en and it; 100 falls back to fr. Of
    // these cases, ImpressionAlimentsProposee is true only for language 0.
    RatApp->Monnaie1.Symbole = "€";
    RatApp->Monnaie1.NbKgPourPrix = 1000;
    RatApp->Monnaie2.Symbole = "CHF";
    RatApp->Monnaie2.NbKgPourPrix = 100;
    const struct {
        bool m2;
        int langue;
        const char* caption;
        const char* field;
        const char* language;
    } cases[] = {
        {false, 0, "€/1000kg", "ALI_COUT1", "fr"},
        {true, 1, "CHF/100kg", "ALI_COUT2", "en"},
        {false, 3, "€/1000kg", "ALI_COUT1", "it"},
        {false, 100, "€/1000kg", "ALI_COUT1", "fr"}, // text ids shown: the template's language
    };
    for (const auto& c : cases) {
        RatApp->AfficherM2 = c.m2;
        RatApp->Langue = c.langue;
        vx::report::Report r;
        ASSERT_TRUE(PreparerEditionAliments(r, *dm, EditionGeneralites, "Généralités"));
        EXPECT_EQ(r.component("ppCOUT1")->caption, c.caption);
        EXPECT_EQ(r.component("ppDBCOUT1")->field, c.field);
        EXPECT_EQ(r.component("ppDBCOUT1")->displayFormat,
                  dm->RatPrintFichierAliment->fieldByName(c.field).displayFormat());
        EXPECT_EQ(r.design.language, c.language);
        EXPECT_EQ(r.component("ppLbTitre")->caption, "Généralités");
        EXPECT_EQ(r.component("ppLbPage")->caption, Traductor->Traduire(35009));
        EXPECT_TRUE(r.allowPrintToFile);
        EXPECT_EQ(ImpressionAlimentsProposee(), c.langue == 0);
    }
}

TEST_F(FeedPrintout, PricesPrintWithTheirBasis)
{
    // A forage is priced per weight of dry matter, a concentrate as fed.
    TRatFichierAliment& t = *dm->RatFichierAliment;
    // Feed 5 is switched to type "33000" under the load flags, so the post passes the edit rules.
    // The list must then show 185,50 with both text 109720 and text 109721. The card for feed 7
    // must show only the 109721 form.
    dm->InLoading = dm->InSelection = true;
    ASSERT_TRUE(t.locate("ALI_NO", vx::Variant(5)));
    ASSERT_TRUE(t.edit());
    t.fieldByName("ALI_TYPE").setAsString("33000");
    ASSERT_TRUE(t.post());
    dm->InLoading = dm->InSelection = false;
    const std::string ms = "185,50 " + Traductor->Traduire(109720), brut = "185,50 " + Traductor->Traduire(109721);
    const std::string liste = imprimer(EditionGeneralites);
    EXPECT_TRUE(contains(liste, ms)) << liste;
    EXPECT_TRUE(contains(liste, brut)) << liste;
    ASSERT_TRUE(t.locate("ALI_NO", vx::Variant(7)));
    const std::string fiche = imprimer(EditionDetail);
    EXPECT_TRUE(contains(fiche, brut)) << fiche;
    EXPECT_FALSE(contains(fiche, ms)) << fiche;
}

// The ration print-out: the print copy of a calculated dairy-cow ration, the
// template printed to PDF and read back as text, the objective columns and their
// frame, the mix columns, the calving-period text, the personal template and a
// missing or damaged template.
#include "GuiFixture.h"

#include "calc/CalculRation.h"
#include "calc/ParseCritere.h"
#include "core/ConstantTables.h"
#include "core/Routines.h"
#include "core/ZephraUser.h"
#include "platform/qt/report/ReportRenderer.h"
#include "platform/report/Report.h"
#include "platform/text/Cp1252.h"
#include "platform/text/NumberFormat.h"
#include "ration/DmEditionRation.h"
#include "ration/DmRation.h"
#include "ration/ParametresCache.h"
#include "ration/forms/FmEditionRation.h"
#include "ration/EditionRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"
#include "ration/RatParametres.h"
#include "ration/RatPrintResultatRation.h"
#include "PdfText.h"

#include <QImage>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <initializer_list>
#include <memory>

namespace {

// Substring search used on PDF text extracted for the checks below.
bool contient(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Each test starts with the shipped VxRation.rtm copied under the test root. It has ration 10
// "Vaches 30 kg" as the only header row, all five ration tables open, and the calculation engine
// pointed at them.
class RationPrintout : public GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // Expected strings such as "8.50" and "#,###,##0.00" depend on a point for decimals and a
        // space for thousands.
        vx::FormatSettings::setDecimalSeparator('.');
        vx::FormatSettings::setThousandSeparator(' ');
        // Templates are looked up in the Data folder under the test root, as the load at the frame
        // test and the error message paths show, so the shipped template is copied there.
        std::filesystem::copy_file(std::string(VELANTIX_DATA_DIR) + "/Data/VxRation.rtm", m_root + "Data/VxRation.rtm");
        RatApp->Utilisateur = std::make_shared<TZephraUser>();
        // Ration number 10 ties the application, the totals table, the parameter table and the
        // engine to the single header row posted below.
        RatApp->NoRation = 10;
        for (vx::Dataset* t : std::initializer_list<vx::Dataset*>{&rations, &cumuls, &lignes, &resultats, &paramRation})
            t->open();
        rations.append();
        rations.fieldByName("RAT_NORAT").setAsInteger(10);
        rations.fieldByName("RAT_LIBELLE").setAsString("Vaches 30 kg");
        rations.post();
        cumuls.NoRation = 10;
        cumuls.SetRationFilter(false);
        paramRation.NoRation = 10;
        moteur.SetTables(&rations, &cumuls, &lignes, &resultats, &paramRation);
        moteur.NoRation = 10;
    }
    void TearDown() override
    {
        // The separators are process-wide, so they are restored even if a test changed them.
        vx::FormatSettings::setDecimalSeparator('.');
        vx::FormatSettings::setThousandSeparator(' ');
        GuiFixture::TearDown();
    }

    // Adds a totals row for ration 10, identified by its code in CRA_NOMCUMUL and placed by
    // CRA_ORDRE.
    void ajouterCumul(const char* code, int ordre)
    {
        cumuls.append();
        cumuls.fieldByName("CRA_ORDRE").setAsInteger(ordre);
        cumuls.fieldByName("CRA_NORAT").setAsInteger(10);
        cumuls.fieldByName("CRA_NOMCUMUL").setAsString(code);
        cumuls.post();
    }
    // Adds a result row whose code goes in RES_LIBELLE. valeurResultat parses that code with stoi,
    // so codes must be numeric. Order 0 marks a result that is not shown.
    void resultat(const char* code, int ordre, double valeur)
    {
        resultats.append();
        resultats.fieldByName("RES_NORAT").setAsInteger(10);
        resultats.fieldByName("RES_ORDRE").setAsInteger(ordre);
        resultats.fieldByName("RES_LIBELLE").setAsString(code);
        resultats.fieldByName("RES_VALEUR").setAsFloat(valeur);
        resultats.post();
    }
    void entete(const char* champ, double valeur)
    {
        // edit() works on the current header row, which is ration 10, the only one posted.
        rations.edit();
        rations.fieldByName(champ).setAsFloat(valeur);
        rations.post();
    }
    // A line of ration 10: a feed (number above 0), or an empty line (number 0).
    void ligne(int noali, const char* nom, std::initializer_list<std::pair<const char*, double>> valeurs, int type = 1)
    {
        lignes.append();
        lignes.fieldByName("DRA_NORAT").setAsInteger(10);
        // Orders grow by 10 with each line, in the order the lines are added.
        lignes.fieldByName("DRA_ORDRE").setAsInteger(10 * (lignes.recordCount() + 1));
        lignes.fieldByName("DRA_TYPE1LIGNE").setAsInteger(type);
        // An empty line leaves DRA_NOALI null rather than setting it to 0.
        if (noali > 0)
            lignes.fieldByName("DRA_NOALI").setAsInteger(noali);
        lignes.fieldByName("DRA_NOM").setAsString(nom);
        for (const auto& [c, v] : valeurs) {
            // DRA_NOMEL holds a mix number as an integer. The value arrives as a double and is
            // truncated. Every other field is set as a float.
            if (std::string(c) == "DRA_NOMEL")
                lignes.fieldByName(c).setAsInteger(int(v));
            else
                lignes.fieldByName(c).setAsFloat(v);
        }
        lignes.post();
    }

    // The dairy cow of the engine's tests (production 10020), calculated.
    void vacheCalculee()
    {
        TRatParametres* table = nullptr;
        int calcul = 0;
        // Looks up the parameter table and calculation type for production 10020 in the cache. The
        // test stops if none is found.
        ASSERT_TRUE(cache.Choisir(10020, table, calcul));
        RatApp->ParametresCourants = table;
        RatApp->TypeCalcul = calcul;
        RatApp->TypeRation = 10020;
        // CalculEnCours is true only around the calculation and is reset once SequenceCalcul
        // returns.
        RatApp->CalculEnCours = true;
        moteur.Critere->SetParametres(table);
        moteur.ChampUE = "RA_" + GetParamField(table, "TypeUE", "PAR_FORMULE");
        moteur.ChampUF = "RA_" + GetParamField(table, "TypeUF", "PAR_FORMULE");
        // Copies the cover and PDI/UF tolerance formulas that this parameter table defines into
        // ration 10's parameters. Ids with an empty formula are skipped.
        for (const char* id : {"COUVBESENTR_UF_", "COUVBESPROD_UF_", "COUVBESENTR_PDI_", "COUVBESPROD_PDI_", "PDIUFTOL"}) {
            const std::string v = GetParamField(table, id, "PAR_FORMULE");
            if (!v.empty())
                paramRation.SetParamValue(id, v, 110);
        }
        entete("RAT_PDSVIF", 650);
        entete("RAT_PRODLAIT", 30);
        entete("RAT_TB", 40);
        entete("RAT_TP", 31);
        entete("RAT_ETATCORP", 3);
        int ordre = 0;
        // Eight totals rows with codes "0" to "7", at orders 1 to 8.
        for (const char* code : {"0", "1", "2", "3", "4", "5", "6", "7"})
            ajouterCumul(code, ++ordre);
        resultat("1", 1, 21);
        resultat("3", 2, 0);
        resultat("7", 3, 0);
        // Order 0 keeps this result out of the print copy, which holds three results.
        resultat("10", 0, 0); // not shown
        ligne(12, "Ensilage de maïs", {{"DRA_UEL", 1.05}, {"DRA_UFL", 0.9}, {"DRA_PDIN", 45}, {"DRA_PDIE", 65},
                                       {"DRA_PMS", 33.3}, {"DRA_KGMS", 15}, {"DRA_KGMB", 45}, {"DRA_CATOT", 3},
                                       {"DRA_CADIG", 1}, {"DRA_PTOT", 2.5}, {"DRA_PDIG", 1.8}, {"DRA_MGTOT", 1.5},
                                       {"DRA_MGDIG", 0.3}, {"DRA_AMIDSOLUBLE", 1}, {"DRA_SUCRE", 1}, {"DRA_NDF", 42}});
        ligne(1005, "Concentré de production", {{"DRA_UFL", 1.1}, {"DRA_PDIN", 150}, {"DRA_PDIE", 120}, {"DRA_PMS", 80},
                                                {"DRA_KGMS", 6}, {"DRA_KGMB", 7.5}, {"DRA_CATOT", 6}, {"DRA_CADIG", 2},
                                                {"DRA_PTOT", 7}, {"DRA_PDIG", 4}, {"DRA_MGTOT", 3}, {"DRA_MGDIG", 0.6},
                                                {"DRA_AMIDSOLUBLE", 5}, {"DRA_SUCRE", 4}, {"DRA_NDF", 25}});
        // A trailing empty line that the print copy must leave out.
        ligne(0, "", {});
        // Line preparation has to succeed before the calculation sequence runs on them.
        ASSERT_TRUE(moteur.PreparerLignes(true));
        moteur.SequenceCalcul();
        RatApp->CalculEnCours = false;
        // Rewinding makes the ration row and the first line current. The first test checks that
        // printing leaves the first line current.
        rations.first();
        lignes.first();
    }
    // Scans the totals for a code and moves the totals cursor. An absent code returns 0, which
    // cannot be told apart from a real zero.
    double cumul(const char* code, const char* champ)
    {
        for (cumuls.first(); !cumuls.eof(); cumuls.next())
            if (cumuls.fieldByName("CRA_NOMCUMUL").asString() == code)
                return cumuls.fieldByName(champ).asFloat();
        return 0;
    }
    std::string valeurResultat(const char* code)
    {
        for (resultats.first(); !resultats.eof(); resultats.next())
            if (resultats.fieldByName("RES_LIBELLE").asString() == code)
                return vx::formatFloat(ResultFormats[std::size_t(std::stoi(code))],
                                       resultats.fieldByName("RES_VALEUR").asFloat());
        // An absent code gives an empty string.
        return {};
    }

    std::unique_ptr<TDmEditionRation> copie()
    {
        // Builds the print data module from the four ration tables and the current parameter
        // table.
        return std::make_unique<TDmEditionRation>(rations, lignes, cumuls, resultats, RatApp->ParametresCourants);
    }
    // Prepares the print-out of the copy; false when the template failed.
    bool preparer(vx::report::Report& rapport, TDmEditionRation& dm, SourceEditionRation source = {})
    {
        // An empty template name falls back to the shipped VxRation.rtm.
        if (source.Modele.empty())
            source.Modele = "VxRation.rtm";
        return PreparerEditionRation(rapport, dm, source);
    }

    // The cache reads parameter files from the shipped data folder, not from the test root.
    TParametresCache cache{std::string(VELANTIX_DATA_DIR) + "/Data/"};
    TRatFichierRation rations;
    TRatFichierCumulRation cumuls;
    TRatFichierDetailRation lignes;
    TRatFichierResultatRation resultats;
    TRatFichierParamRation paramRation;
    TCalculRation moteur;
};

} // namespace

TEST_F(RationPrintout, ACalculatedRationPrintsItsNameLinesTotalsAndResults)
{
    vacheCalculee();
    // The production total's code comes from the parameter table. Its printed label is the
    // translation of 310000 plus that code.
    const std::string prod = GetParamField(RatApp->ParametresCourants, "CumulPROD", "PAR_FORMULE");
    ASSERT_FALSE(prod.empty());
    auto dm = copie();
    // Two feeds; the empty line after the last feed is not printed.
    EXPECT_EQ(dm->DetailRation->recordCount(), 2);
    EXPECT_FALSE(dm->AvecMelange);
    EXPECT_EQ(dm->ProdRation->recordCount(), 1);
    // Of the eight totals rows, the copy keeps seven in CumulRation and puts one, the production
    // row, in ProdRation.
    EXPECT_EQ(dm->CumulRation->recordCount(), 7);
    EXPECT_EQ(dm->ResultatRation->recordCount(), 3);
    dm->ProdRation->first();
    EXPECT_EQ(dm->ProdRation->fieldByName("CRA_NOMCUMUL").asString(), Traductor->Traduire(310000 + std::stoi(prod)));
    dm->ResultatRation->first();
    // The copy replaces a result's code with the translation of 311000 plus the code, and its
    // value with the formatted text.
    EXPECT_EQ(dm->ResultatRation->fieldByName("RES_LIBELLE").asString(), Traductor->Traduire(311001));
    EXPECT_EQ(dm->ResultatRation->fieldByName("RES_VALEUR").asString(), valeurResultat("1"));

    vx::report::Report rapport;
    SourceEditionRation source;
    // The five header fields set in vacheCalculee become five objective columns.
    source.Objectifs = ObjectifsRenseignes(*dm);
    ASSERT_EQ(source.Objectifs.size(), 5u); // weight, milk, butterfat, protein, body condition
    ASSERT_TRUE(preparer(rapport, *dm, source));
    // Data components are bound to the unit fields of the current parameter table. The template
    // must load for these lookups to succeed.
    EXPECT_EQ(rapport.component("ppDBUF")->field, "DRA_UFL");
    EXPECT_EQ(rapport.component("ppDBCumUE")->field, "CRA_UEL");
    EXPECT_EQ(rapport.component("ppLabelTypeRation")->caption, Traductor->Traduire(210020));
    EXPECT_EQ(rapport.component("ppLbMentionLegaleRation")->caption, Traductor->Traduire(100157));
    const std::string pdf = m_root + "ration.pdf";
    std::string erreur;
    // On failure, writePdf returns false and leaves its message in erreur, which the assertion
    // prints.
    ASSERT_TRUE(vx::qt::report::writePdf(rapport, QString::fromStdString(pdf), erreur)) << erreur;
    const std::string texte = pdfText(pdf);
    EXPECT_TRUE(contient(texte, "Vaches 30 kg")) << texte;
    EXPECT_TRUE(contient(texte, "Ensilage de maïs")) << texte;
    EXPECT_TRUE(contient(texte, "Concentré de production")) << texte;
    EXPECT_TRUE(contient(texte, Traductor->Traduire(310001))) << texte; // supplies per day
    // The per-day UFL total must appear with the two-decimal, space-grouped pattern.
    EXPECT_TRUE(contient(texte, vx::formatFloat("#,###,##0.00;- #,###,##0.00;0.00", cumul("1", "CRA_UFL")))) << texte;
    EXPECT_TRUE(contient(texte, Traductor->Traduire(310000 + std::stoi(prod)))) << texte;
    EXPECT_TRUE(contient(texte, Traductor->Traduire(311001))) << texte;
    EXPECT_TRUE(contient(texte, Traductor->Traduire(35006))) << texte;
    EXPECT_TRUE(contient(texte, Traductor->Traduire(301000))) << texte; // the weight objective
    EXPECT_TRUE(contient(texte, "650")) << texte;
    EXPECT_TRUE(contient(texte, Traductor->Traduire(100157))) << texte;
    // No message box appeared during preparation or printing.
    EXPECT_TRUE(m_ui.messages().empty());
    // The print copy left the ration tables where they were.
    EXPECT_EQ(lignes.fieldByName("DRA_NOM").asString(), "Ensilage de maïs");
    // Setting VELANTIX_KEEP_PDF keeps a copy of the PDF at that path, replacing any existing file.
    if (const char* keep = std::getenv("VELANTIX_KEEP_PDF"))
        std::filesystem::copy_file(pdf, keep, std::filesystem::copy_options::overwrite_existing);
}

// A feed name as long as the line holds (a custom feed's) prints whole in its
// column, on a second line where it needs one.
TEST_F(RationPrintout, ALongFeedNamePrintsWholeInItsColumn)
{
    const std::string nom = "Aliment a la carte genisses croissance tres rapide";
    // The name is checked to be exactly 50 characters, the full length of the line.
    ASSERT_EQ(nom.size(), 50u);
    ligne(1005, nom.c_str(), {{"DRA_KGMB", 2}});
    ligne(12, "Foin", {{"DRA_KGMB", 8}});
    auto dm = copie();
    vx::report::Report rapport;
    ASSERT_TRUE(preparer(rapport, *dm));
    const std::string pdf = m_root + "nom-long.pdf";
    std::string erreur;
    ASSERT_TRUE(vx::qt::report::writePdf(rapport, QString::fromStdString(pdf), erreur)) << erreur;
    // The name column only: 10 mm of margin, 55 mm wide (points).
    const std::string colonne = pdfText(pdf, "-x 28 -y 0 -W 157 -H 595");
    // Words are checked one by one, so the name may break over two lines in the column.
    for (const char* mot : {"Aliment", "genisses", "croissance", "rapide"})
        EXPECT_TRUE(contient(colonne, mot)) << mot << "\n" << colonne;
    EXPECT_TRUE(contient(colonne, "Foin")) << colonne;
}

TEST_F(RationPrintout, LinesArePrintedUpToTheLastFeedOrCustomLine)
{
    struct Cas {
        std::vector<int> lignes; // feed number per line; 0 empty, -4 a custom-feed head, -5 a mix head
        int imprimees;
    };
    const Cas cas[] = {
        {{5, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 3}, // last feed on line 3 of 15, an empty line between
        {{0, 0, 0}, 1},                                    // no feed: the first line only
        {{5, 0, -4, 0}, 3},
        {{0, -5, 0}, 2},
    };
    for (const Cas& c : cas) {
        lignes.emptyTable();
        for (int no : c.lignes)
            ligne(no > 0 ? no : 0, no > 0 ? "Aliment" : "", {}, no < 0 ? -no : 1);
        lignes.last();
        const int ordre = lignes.fieldByName("DRA_ORDRE").asInteger();
        auto dm = copie();
        EXPECT_EQ(dm->DetailRation->recordCount(), c.imprimees) << c.lignes.size();
        // Building the copy must leave the source table's cursor on its last line and its controls
        // enabled.
        EXPECT_EQ(lignes.fieldByName("DRA_ORDRE").asInteger(), ordre);
        EXPECT_FALSE(lignes.controlsDisabled());
    }
    // A line with a mix number set makes the copy report a mix.
    lignes.emptyTable();
    ligne(5, "Orge", {});
    ligne(7, "Blé", {{"DRA_NOMEL", 1}, {"DRA_PCTMEL", 40}});
    EXPECT_TRUE(copie()->AvecMelange);
}

TEST_F(RationPrintout, ObjectiveColumnsAndTheirFrame)
{
    ligne(5, "Orge", {});
    struct Cas {
        int n;
        double droiteLeft, hautWidth, basTop, cotesHeight;
        int visibles;
    };
    std::vector<ColonneEdition> onze;
    for (int i = 0; i < 11; ++i)
        onze.push_back({"Objectif\r\n" + std::to_string(i + 1), i == 0 ? "RAT_VELAGE" : "RAT_PDSVIF"});
    auto dm0 = copie();
    // The template's frame as shipped.
    vx::report::Report brut;
    brut.bindTable(PipelineRation, dm0->Ration.get());
    brut.bindTable(PipelineDetailRation, dm0->DetailRation.get());
    brut.bindTable(PipelineCumulRation, dm0->CumulRation.get());
    brut.bindTable(PipelineProdRation, dm0->ProdRation.get());
    brut.bindTable(PipelineResultatRation, dm0->ResultatRation.get());
    std::string erreur;
    ASSERT_TRUE(brut.loadTemplate(m_root + "Data/VxRation.rtm", erreur)) << erreur;
    const auto* droite = brut.component("ppLineDroiteObj");
    const auto* haut = brut.component("ppLineHautObj");
    const auto* bas = brut.component("ppLineBasObj");
    const auto* gauche = brut.component("ppLineGaucheObj");
    // With 4 objectives, the right edge moves 67.47 left and the frame loses 4.23 in height. With
    // 5, only the width shrinks. With 6 or more, the shipped frame is kept. Eleven still show only
    // ten labels.
    const Cas cas[] = {
        {4, droite->left - 67.47, haut->width - 67.47, bas->top - 4.23, gauche->height - 4.23, 4},
        {5, droite->left - 67.47, haut->width - 67.47, bas->top, gauche->height, 5},
        {6, droite->left, haut->width, bas->top, gauche->height, 6},
        {11, droite->left, haut->width, bas->top, gauche->height, 10},
    };
    for (const Cas& c : cas) {
        vx::report::Report rapport;
        auto dm = copie();
        SourceEditionRation source;
        // Each case takes the first n of the eleven columns.
        source.Objectifs.assign(onze.begin(), onze.begin() + c.n);
        ASSERT_TRUE(preparer(rapport, *dm, source));
        EXPECT_NEAR(rapport.component("ppLineDroiteObj")->left, c.droiteLeft, 1e-9) << c.n;
        EXPECT_NEAR(rapport.component("ppLineHautObj")->width, c.hautWidth, 1e-9) << c.n;
        EXPECT_NEAR(rapport.component("ppLineBasObj")->width, c.hautWidth, 1e-9) << c.n;
        EXPECT_NEAR(rapport.component("ppLineBasObj")->top, c.basTop, 1e-9) << c.n;
        EXPECT_NEAR(rapport.component("ppLineGaucheObj")->height, c.cotesHeight, 1e-9) << c.n;
        EXPECT_NEAR(rapport.component("ppLineDroiteObj")->height, c.cotesHeight, 1e-9) << c.n;
        int visibles = 0;
        // The template has labels lbObj1 to lbObj10, so at most ten can be visible.
        for (int i = 1; i <= 10; ++i)
            visibles += rapport.component("lbObj" + std::to_string(i))->visible;
        EXPECT_EQ(visibles, c.visibles);
        // The caption's line break is printed as a blank.
        EXPECT_EQ(rapport.component("lbObj1")->caption, "Objectif 1"); // line break printed as a blank
        EXPECT_EQ(rapport.component("dbObj2")->field, "RAT_PDSVIF");
    }
}

TEST_F(RationPrintout, CalvingPeriodPrintsAsWords)
{
    struct Cas {
        const char* champ;
        const char* texte;
        std::string attendu;
    };
    // For RAT_VELAGE, "0" and "1" become translated words. Empty, fractional and other values pass
    // through unchanged, and other fields are never rewritten.
    const Cas cas[] = {
        {"RAT_VELAGE", "0", Traductor->Traduire(100164)},
        {"RAT_VELAGE", "1", Traductor->Traduire(100163)},
        {"RAT_VELAGE", "", ""},
        {"RAT_VELAGE", "1.5", "1.5"},
        {"RAT_VELAGE", "2", "2"},
        {"RAT_PDSVIF", "1", "1"},
    };
    for (const Cas& c : cas) {
        std::string s = c.texte;
        TDmEditionRation::ppEpoqueVelageGetText(c.champ, s);
        EXPECT_EQ(s, c.attendu) << c.champ << " " << c.texte;
    }
    // Through the report: the objective's text hook.
    ligne(5, "Orge", {});
    rations.edit();
    rations.fieldByName("RAT_VELAGE").setAsString("1");
    rations.post();
    auto dm = copie();
    vx::report::Report rapport;
    SourceEditionRation source;
    source.Objectifs = {{"Vêlage", "RAT_VELAGE"}};
    ASSERT_TRUE(preparer(rapport, *dm, source));
    std::vector<vx::report::LaidOutPage> pages;
    std::string erreur;
    // Laying out with default options gives the pages whose items carry their final text after the
    // hooks.
    ASSERT_TRUE(rapport.layOut({}, pages, erreur)) << erreur;
    bool vu = false;
    // vu is overwritten on every dbObj1 item, so the last one on the first page decides.
    for (const auto& item : pages.at(0).items)
        if (item.component->name == "dbObj1")
            vu = item.text == Traductor->Traduire(100163);
    EXPECT_TRUE(vu);
}

TEST_F(RationPrintout, WithoutAMixTheMixCaptionsGoAndTheCaptionLineEndsAtPhosphorus)
{
    ligne(5, "Orge", {});
    // Runs first without a mix, then again after a mixed line is added. The copy is rebuilt each
    // time.
    for (bool melange : {false, true}) {
        if (melange)
            ligne(7, "Blé", {{"DRA_NOMEL", 1}, {"DRA_PCTMEL", 40}});
        auto dm = copie();
        vx::report::Report rapport;
        ASSERT_TRUE(preparer(rapport, *dm));
        const auto* mel2 = rapport.component("ppLibMel2");
        const auto* p = rapport.component("ppLbP");
        const auto* ligneMel = rapport.component("ppLineMel6");
        EXPECT_EQ(rapport.component("ppLibMel1")->visible, melange);
        EXPECT_EQ(mel2->visible, melange);
        // The caption line ends at ppLibMel2's right edge when there is a mix, and at the
        // phosphorus caption's right edge when there is none.
        EXPECT_NEAR(ligneMel->left + ligneMel->width, melange ? mel2->left + mel2->width : p->left + p->width, 1e-9);
    }
}

TEST_F(RationPrintout, PersonalTemplateIsOfferedAndAMissingOrDamagedOneStopsThePrint)
{
    ligne(5, "Orge", {});
    // With no personal template in the ini file, the default is used and no question is asked.
    EXPECT_EQ(NomModeleRation(), "VxRation.rtm");
    EXPECT_TRUE(m_ui.messages().empty());
    // Once the ini file names a personal template, every call asks a yes/no question. Yes gives
    // the name with ".rtm", no gives the default.
    EcrireIni(RatApp->FichierIni(), "SPECIFIQUE", "RAPPORT RATION PERSO", "MonRapport");
    m_ui.queueAnswer(vx::ui::ResultYes);
    EXPECT_EQ(NomModeleRation(), "MonRapport.rtm");
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.messages()[0].text, "Utiliser le rapport MonRapport ?");
    EXPECT_EQ(m_ui.messages()[0].title, "Question");
    m_ui.queueAnswer(vx::ui::ResultNo);
    EXPECT_EQ(NomModeleRation(), "VxRation.rtm");

    // The personal template does not exist: 100039 with its path, then 100000.
    struct Cas {
        const char* modele;
        const char* contenu; // nullptr: no file
    };
    // Three failures: no file, truncated JSON, and a well-formed template bound to RAT_ABSENT, a
    // field the table lacks.
    const Cas cas[] = {{"MonRapport.rtm", nullptr}, {"Abime.rtm", "{\"format\": \"velantix-report\", "},
                       {"SansChamp.rtm", R"({"format": "velantix-report", "page": {"size": "A4"}, "bands": [
                          {"kind": "title", "height": 5, "components": [{"kind": "dbText", "table": "DonneesRation",
                           "field": "RAT_ABSENT", "left": 0, "top": 0, "width": 10, "height": 5}]}]})"}};
    for (const Cas& c : cas) {
        if (c.contenu)
            write(std::string("Data/") + c.modele, c.contenu);
        // Messages are cleared per case, so each case must raise exactly one message and one error
        // box.
        m_ui.clear();
        auto dm = copie();
        vx::report::Report rapport;
        SourceEditionRation source;
        source.Modele = c.modele;
        // Each failure makes preparation return false. The message is 100039 followed by the
        // template's full path, then the error box 100000.
        EXPECT_FALSE(PreparerEditionRation(rapport, *dm, source)) << c.modele;
        ASSERT_EQ(m_ui.messages().size(), 1u) << c.modele;
        EXPECT_EQ(m_ui.messages()[0].text, Traductor->Traduire(100039) + m_root + "Data/" + c.modele);
        EXPECT_EQ(m_ui.errorBoxes(), std::vector<std::string>{Traductor->Traduire(100000)});
    }
}

TEST_F(RationPrintout, ColumnCaptionsComeFromTheScreensGrids)
{
    ligne(5, "Orge", {});
    auto dm = copie();
    vx::report::Report sansEcran;
    ASSERT_TRUE(preparer(sansEcran, *dm));
    // Without a TitreColonne callback, the template's own captions stay.
    EXPECT_EQ(sansEcran.component("ppLbMS")->caption, "MS (kg)"); // the template's
    EXPECT_EQ(sansEcran.component("ppLbUE")->caption, "UEL");
    EXPECT_EQ(sansEcran.component("ppLbCumUF")->caption, "UFL");

    SourceEditionRation source;
    // The callback returns an empty title for DRA_PTOT, so that column keeps the template's "P
    // (g)". Every other column gets grid name, line break, field.
    source.TitreColonne = [](const std::string& grille, const std::string& champ) {
        return champ == "DRA_PTOT" ? std::string() : grille + "\r\n" + champ;
    };
    vx::report::Report rapport;
    ASSERT_TRUE(preparer(rapport, *dm, source));
    EXPECT_EQ(rapport.component("ppLbMS")->caption, "dbgDetailTitre\r\nDRA_KGMS"); // line break kept
    EXPECT_EQ(rapport.component("ppLbUF")->caption, "dbgAlimentsRation\r\nDRA_UFL");
    EXPECT_EQ(rapport.component("ppLbP")->caption, "P (g)");
    // Totals captions have their line break replaced by a blank, while line captions keep it.
    EXPECT_EQ(rapport.component("ppLbCumMB")->caption, "dbgCumulTitre CRA_KGMB"); // on one line
    EXPECT_EQ(rapport.component("ppLbCumPDIE")->caption, "dbgCumulRation CRA_PDIE");
}

// The commands' entry points work on the ration data module's tables.
TEST_F(RationPrintout, PrintCommandsPrintTheDataModulesCurrentRation)
{
    // An empty, opened parameter table is enough for the print commands here.
    TRatParametres courants;
    courants.open();
    RatApp->ParametresCourants = &courants;
    RatApp->TypeRation = 10020;
    RatApp->NumerosGroupes = {"0"};
    TDmRation module;
    // The global DmRation points at this local module and is reset to null before the module goes
    // out of scope.
    DmRation = &module;
    for (vx::Dataset* t : std::initializer_list<vx::Dataset*>{module.RatFichierRation.get(), module.RatFichierDetailRation.get(),
                                                              module.RatFichierCumulRation.get(),
                                                              module.RatFichierResultatRation.get()})
        if (!t->active())
            t->open();
    auto& r = *module.RatFichierRation;
    ASSERT_TRUE(r.append());
    if (!r.isEditing()) { // the module posts a new ration at once
        ASSERT_TRUE(r.edit());
    }
    r.fieldByName("RAT_LIBELLE").setAsString("Génisses");
    if (r.isEditing()) {
        ASSERT_TRUE(r.post());
    }
    auto& l = *module.RatFichierDetailRation;
    ASSERT_TRUE(l.append());
    l.fieldByName("DRA_ORDRE").setAsInteger(10);
    l.fieldByName("DRA_TYPE1LIGNE").setAsInteger(1);
    l.fieldByName("DRA_NOM").setAsString("Foin de prairie");
    l.fieldByName("DRA_KGMS").setAsFloat(8.5);
    ASSERT_TRUE(l.post());

    m_ui.clear(); // the module's own set-up messages
    const std::string pdf = m_root + "commande.pdf";
    // With a null parent and a path, the command writes the PDF to that path.
    ASSERT_TRUE(ImprimerRation(nullptr, QString::fromStdString(pdf)));
    const std::string texte = pdfText(pdf);
    EXPECT_TRUE(contient(texte, "Génisses")) << texte;
    EXPECT_TRUE(contient(texte, "Foin de prairie")) << texte;
    // 8.5 kg of dry matter is printed with two decimals.
    EXPECT_TRUE(contient(texte, "8.50")) << texte;
    EXPECT_TRUE(m_ui.messages().empty());
    // The print notice on panel 2, cleared afterwards.
    ASSERT_GE(m_ui.statusTexts().size(), 2u);
    EXPECT_EQ(m_ui.statusTexts().front().text, Traductor->Traduire(100019));
    EXPECT_EQ(m_ui.statusTexts().back().panel, 2);
    EXPECT_EQ(m_ui.statusTexts().back().text, "");
    // The command leaves the busy state off.
    EXPECT_FALSE(m_ui.busy());

    // The custom compound feed of the current line: its ";" file (a cancelled dialog
    // writes nothing) and its sheet.
    auto ajouter = [&](int type, int noali, const char* nom, double part) {
        ASSERT_TRUE(l.append());
        l.fieldByName("DRA_ORDRE").setAsInteger(20);
        l.fieldByName("DRA_TYPE1LIGNE").setAsInteger(type);
        if (noali) {
            module.DefinirOccupe(true); // no feed table here: keep the number as given
            l.fieldByName("DRA_NOALI").setAsInteger(noali);
            module.DefinirOccupe(false);
        }
        l.fieldByName("DRA_NOM").setAsString(nom);
        l.fieldByName("DRA_PCTMEL").setAsFloat(part);
        // Only the custom-feed head, type 4, gets a cost of 200.
        if (type == 4)
            l.fieldByName("DRA_COUT1").setAsFloat(200);
        ASSERT_TRUE(l.post());
    };
    // A type-4 head followed by two type-3 components at 60% and 40%. All three share order 20.
    ajouter(4, 0, "Aliment maison", 0);
    ajouter(3, 101, "Orge", 60);
    ajouter(3, 102, "Pois", 40);
    // Locating order 20 lands on the head, as the type check confirms, so the export works on that
    // custom feed.
    ASSERT_TRUE(l.locate("DRA_ORDRE", vx::Variant(20)));
    ASSERT_EQ(l.fieldByName("DRA_TYPE1LIGNE").asInteger(), 4);
    const std::string csv = m_root + "carte.csv";
    // A cancelled save dialog makes the export return false and write no file.
    m_ui.queueSaveFile(std::nullopt);
    EXPECT_FALSE(ExporterAlimentCarteCsv(nullptr));
    EXPECT_FALSE(std::filesystem::exists(csv));
    m_ui.queueSaveFile(csv);
    EXPECT_TRUE(ExporterAlimentCarteCsv(nullptr));
    std::ifstream in(csv, std::ios::binary);
    const std::string octets((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file is CP1252 with CRLF line ends: the name, the cost with two decimals, a blank row,
    // the column heads, then one row per component with its number, name and share to six
    // decimals.
    EXPECT_EQ(octets, vx::utf8ToCp1252("Aliment maison;;;\r\n" + Traductor->Traduire(100186) + ";200.00;;\r\n;;;\r\n" +
                                       Traductor->Traduire(100184) + ";" + Traductor->Traduire(100185) +
                                       ";%;\r\n101;Orge;60.000000;\r\n102;Pois;40.000000;\r\n"));
    // The export leaves the head as the current line.
    EXPECT_EQ(l.fieldByName("DRA_NOM").asString(), "Aliment maison");
    // The feed sheet prints with the Expert.rtm template, so it is copied to the test root too.
    std::filesystem::copy_file(std::string(VELANTIX_DATA_DIR) + "/Data/Expert.rtm", m_root + "Data/Expert.rtm");
    const std::string fiche = m_root + "carte.pdf";
    ASSERT_TRUE(ImprimerAlimentCarte(nullptr, "Quantités", QString::fromStdString(fiche)));
    const std::string texteFiche = pdfText(fiche);
    for (const char* attendu : {"Aliment maison", "Orge", "Pois", "Génisses", "Quantités"})
        EXPECT_TRUE(contient(texteFiche, attendu)) << attendu << "\n" << texteFiche;
    // The globals are reset before the module and parameter table are destroyed.
    DmRation = nullptr;
    RatApp->ParametresCourants = nullptr;
}

TEST_F(RationPrintout, LogoBoxFitsThePictureAndAMissingLogoLeavesItEmpty)
{
    ligne(5, "Orge", {});
    QImage logo(100, 80, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    // 96 dots per inch, converted to whole dots per metre.
    logo.setDotsPerMeterX(int(96 / 0.0254));
    logo.setDotsPerMeterY(int(96 / 0.0254));
    ASSERT_TRUE(logo.save(QString::fromStdString(m_root + "Data/logo.png")));
    struct Cas {
        const char* fichier;
        bool image;
    };
    // A present logo, a file that does not exist, and no file name at all.
    for (const Cas& c : {Cas{"logo.png", true}, Cas{"absent.png", false}, Cas{"", false}}) {
        EcrireIni(RatApp->FichierIni(), "EDITIONS", "LOGOFILENAME", c.fichier);
        auto dm = copie();
        vx::report::Report rapport;
        ASSERT_TRUE(preparer(rapport, *dm));
        vx::report::ReportComponent& boite = *rapport.component("ppImageLogo");
        // The box's right edge, height and width are recorded before fitting.
        const double droite = boite.left + boite.width, hauteur = boite.height, largeur = boite.width;
        // fitLogo looks for the file in the report's folder. A found picture narrows the box to
        // the image width, keeping the right edge and height. Otherwise the box is left empty and
        // unchanged.
        vx::qt::report::fitLogo(boite, rapport.design.folder);
        EXPECT_EQ(boite.pictureFile.empty(), !c.image) << c.fichier;
        EXPECT_NEAR(boite.left + boite.width, droite, 1e-9) << c.fichier; // right edge kept
        EXPECT_DOUBLE_EQ(boite.height, hauteur);
        if (c.image) {
            // 100 pixels at 96 dpi are 26.46 mm: narrower than the box, which takes that width.
            EXPECT_NEAR(boite.width, 100 * 25.4 / 96, 0.01); // dots per metre are whole
        } else {
            EXPECT_DOUBLE_EQ(boite.width, largeur);
        }
        std::string erreur;
        // The PDF must print in all three cases, including without a picture.
        EXPECT_TRUE(vx::qt::report::writePdf(rapport, QString::fromStdString(m_root + "logo.pdf"), erreur)) << erreur;
    }
}

TEST_F(RationPrintout, ThePdfIsNamedAfterTheWorkbookAndTheRationWithoutForbiddenCharacters)
{
    struct Cas {
        const char* classeur;
        const char* ration;
        const char* attendu;
    };
    const Cas cas[] = {
        {"Ferme Martin", "Vaches 30 kg", "Ferme Martin - Vaches 30 kg"},
        {"Essai", "Lot 1/2: \"hiver\" <A|B>?*", "Essai - Lot 1_2_ _hiver_ _A_B___"},
        {"Essai", "Back\\slash\tTab", "Essai - Back_slash_Tab"},
        {"", "Génisses", "Génisses"},
        {"Essai", "", "Essai"},
        {"Essai", "fin. . ", "Essai - fin"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(NomFichierEditionRation(c.classeur, c.ration), c.attendu) << c.ration;
}

TEST_F(RationPrintout, ResultsAreCopiedInTheirDisplayOrderWithWholeLabels)
{
    ligne(5, "Orge", {});
    // Results are added out of order. The copy is expected to sort them by RES_ORDRE and drop code
    // 7, whose order is 0.
    resultat("18", 3, 1);
    resultat("1", 1, 21.5);
    resultat("17", 2, 2);
    resultat("7", 0, 30); // not shown
    auto dm = copie();
    std::vector<std::string> libelles;
    auto& r = *dm->ResultatRation;
    for (r.first(); !r.eof(); r.next())
        libelles.push_back(r.fieldByName("RES_LIBELLE").asString());
    const std::vector<std::string> attendus = {Traductor->Traduire(311001), Traductor->Traduire(311017),
                                               Traductor->Traduire(311018)};
    EXPECT_EQ(libelles, attendus);
    // The second label is longer than 30 characters, so the wrap is actually exercised.
    ASSERT_GT(attendus[1].size(), 30u);
    // A label too long for its column wraps in the printed region instead of being cut:
    // the labels column alone reads them whole.
    vx::report::Report rapport;
    ASSERT_TRUE(preparer(rapport, *dm));
    const std::string pdf = m_root + "resultats.pdf";
    std::string erreur;
    ASSERT_TRUE(vx::qt::report::writePdf(rapport, QString::fromStdString(pdf), erreur)) << erreur;
    // Extracts only the labels column, on the right of the page.
    std::string region = pdfText(pdf, "-x 615 -y 0 -W 140 -H 595");
    // Line and page breaks become blanks. Leading and repeated blanks are then dropped, so a
    // wrapped label reads as one line.
    for (char& ch : region)
        if (ch == '\n' || ch == '\f')
            ch = ' ';
    std::string serre;
    for (char ch : region)
        if (ch != ' ' || (!serre.empty() && serre.back() != ' '))
            serre += ch;
    // Each label is searched for after the end of the previous match, so they must appear whole
    // and in order.
    std::size_t avant = 0;
    for (const std::string& l : attendus) {
        const std::size_t p = serre.find(l, avant);
        EXPECT_NE(p, std::string::npos) << l << "\n" << serre;
        if (p != std::string::npos)
            avant = p + l.size();
    }
}

TEST_F(RationPrintout, TheRowPerKgOfDryMatterLeavesTheDaysQuantitiesOut)
{
    vacheCalculee();
    // The calculation leaves a dry-matter quantity in totals row "0", so a null there in the copy
    // comes from the copy itself.
    ASSERT_GT(cumul("0", "CRA_KGMS"), 0); // kept by the calculation
    auto dm = copie();
    auto& c = *dm->CumulRation;
    int vues = 0;
    for (c.first(); !c.eof(); c.next()) {
        const std::string nom = c.fieldByName("CRA_NOMCUMUL").asString();
        // Only the per-kg-of-dry-matter row (310000) and the per-day row (310001) are checked.
        if (nom != Traductor->Traduire(310000) && nom != Traductor->Traduire(310001))
            continue;
        ++vues;
        const bool parKg = nom == Traductor->Traduire(310000);
        // The per-kg row has null dry and fresh quantities, while the per-day row keeps them. Both
        // keep their UFL.
        EXPECT_EQ(c.fieldByName("CRA_KGMS").isNull(), parKg) << nom;
        EXPECT_EQ(c.fieldByName("CRA_KGMB").isNull(), parKg) << nom;
        EXPECT_FALSE(c.fieldByName("CRA_UFL").isNull()) << nom;
    }
    EXPECT_EQ(vues, 2);
}

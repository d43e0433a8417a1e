// The ration generators through their dialogs: the fattening plan from the
// Ration menu on a young bull's workbook and the heifer growth plan on a dairy
// ration whose production offers batch options; the rations they write, the
// calculations they run, their refusals and the fattening plan's print.
#include "Capture.h"
#include "AttenteModale.h"
#include "PdfText.h"
#include "ProgrammeFixture.h"

#include "analyses/CourbeGenisse.h"
#include "analyses/GenerationRations.h"
#include "analyses/forms/FmCourbeCroissGenisse.h"
#include "analyses/forms/FmGenererRations.h"
#include "core/Edition.h"
#include "optim/ServicesOptimisation.h"
#include "platform/text/Dates.h"
#include "platform/text/NumberFormat.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatParametres.h"

#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace {

struct RationEcrite {
    int no = 0;
    std::string libelle;
    int groupe = 0;
    double pdsvif = 0, deb = 0, fin = 0, date = 0;
    int gmq = 0, duree = 0, nbanx = 0;
};

class GenerateursRations : public ProgrammeFixture {
protected:
    // The calculation fixture workbook reduced to one of its rations, labelled
    // and in the group "Troupeau": a young bull (20) or a dairy cow (10).
    std::string uneRation(const std::string& nom, int garde, const std::string& libelle)
    {
        TDmRation dm; // no cache: no production is loaded while the rations are rewritten
        TESFichierRation& fichier = dm.FichierRation();
        // The workbook is opened from the shared test data folder under its own name, and the name
        // is switched to the test root only just before saving, so the save writes the reduced
        // copy to the new path.
        fichier.NomFichier = std::string(VELANTIX_TEST_DATA) + "/workbooks/Calcul.rat";
        EXPECT_TRUE(dm.OuvrirClasseur());
        auto& rat = *dm.RatFichierRation;
        // The numbers of the other rations are collected during the walk and deleted only after it
        // ends, so the table is not changed under the running cursor.
        std::vector<int> autres;
        for (rat.first(); !rat.eof(); rat.next()) {
            const int no = rat.fieldByName("RAT_NORAT").asInteger();
            if (no != garde) {
                autres.push_back(no);
                continue;
            }
            EXPECT_TRUE(rat.edit());
            troupeau(rat, 0);
            rat.fieldByName("RAT_LIBELLE").setAsString(libelle);
            EXPECT_TRUE(rat.post());
        }
        // Deletion runs in the reverse of reading order, from the last ration read back to the
        // first.
        for (auto it = autres.rbegin(); it != autres.rend(); ++it)
            EXPECT_TRUE(dm.SupprimerRation(*it, 0));
        fichier.NomFichier = m_root + nom;
        EXPECT_TRUE(dm.SauverClasseur());
        dm.FermerTables();
        // The file name is cleared and the recorded messages emptied, so nothing raised while
        // preparing the workbook counts in a test's message checks.
        fichier.NomFichier.clear();
        m_ui.clear();
        return m_root + nom;
    }
    std::string taurillons() { return uneRation("Taurillons.rat", 20, "Taurillons"); }
    std::string genisses() { return uneRation("Genisses.rat", 10, "Genisses"); }
    // Reads every ration row of the open workbook in table order, with the fields RationEcrite
    // keeps. A bookmark taken first brings the cursor back afterwards, so the window's current
    // ration is unchanged.
    static std::vector<RationEcrite> rationsEcrites()
    {
        std::vector<RationEcrite> v;
        auto& r = *DmRation->RatFichierRation;
        const vx::Bookmark b = r.bookmark();
        for (r.first(); !r.eof(); r.next())
            v.push_back({r.fieldByName("RAT_NORAT").asInteger(), r.fieldByName("RAT_LIBELLE").asString(),
                         r.fieldByName("RAT_GROUPNUMBER").asInteger(), r.fieldByName("RAT_PDSVIF").asFloat(),
                         r.fieldByName("RAT_PDSDEB").asFloat(), r.fieldByName("RAT_PDSFIN").asFloat(),
                         r.fieldByName("RAT_DATERATION").asFloat(), r.fieldByName("RAT_GMQ").asInteger(),
                         r.fieldByName("RAT_DUREE").asInteger(), r.fieldByName("RAT_NBREANX").asInteger()});
        r.gotoBookmark(b);
        return v;
    }
    // Each ration's energy totals, in ration order: a calculation gives each its own.
    static std::vector<std::string> energies()
    {
        std::vector<std::string> v;
        auto& c = *DmRation->RatFichierCumulRation;
        // The cumulative table may be filtered to one ration. The filter is lifted to see every
        // ration's totals, then set back to exactly what it was.
        const bool f = c.filtered();
        c.setFiltered(false);
        // The map is keyed by ration number, so the texts come out in ascending ration order. Rows
        // with a null UFV are skipped. Each ration's text joins "name=value " pairs, with the UFV
        // to three decimals, in reading order.
        std::map<int, std::string> m;
        for (c.first(); !c.eof(); c.next())
            if (!c.fieldByName("CRA_UFV").isNull())
                m[c.fieldByName("CRA_NORAT").asInteger()] += c.fieldByName("CRA_NOMCUMUL").asString() + "="
                    + vx::formatFloat("0.000", c.fieldByName("CRA_UFV").asFloat()) + " ";
        c.setFiltered(f);
        // A ration without a single non-null UFV total gets no entry. So the vector's size counts
        // the calculated rations only, which is how the tests use it.
        for (auto& [no, texte] : m)
            v.push_back(texte);
        return v;
    }
    // The per-ration rows of a parameter, by ration.
    static std::map<int, std::string> parametre(const char* id, int code)
    {
        // The filter is lifted and restored as in energies. A later matching row for the same
        // ration overwrites an earlier one, so each ration keeps its last value.
        std::map<int, std::string> m;
        auto& p = *DmRation->RatFichierParamRation;
        const bool f = p.filtered();
        p.setFiltered(false);
        for (p.first(); !p.eof(); p.next())
            if (p.fieldByName("PAR_ID").asString() == id && p.fieldByName("PAR_CODETYPE").asInteger() == code)
                m[p.fieldByName("PAR_NORAT").asInteger()] = p.fieldByName("PAR_VALEUR").asString();
        p.setFiltered(f);
        return m;
    }
    // Types text as a user would. The dialog's window is activated and the field focused, with
    // events processed after each step, then the whole text is selected. The typed keys then
    // replace the old value, and the dialog's focus handling runs as with real input.
    static void saisir(QLineEdit* e, const QString& texte)
    {
        e->window()->activateWindow();
        QCoreApplication::processEvents();
        e->setFocus();
        QCoreApplication::processEvents();
        e->selectAll();
        QTest::keyClicks(e, texte);
    }
    // The batch options of the test data appended to the dairy cow's system file.
    void optionsTypeLot()
    {
        // The system file is exported to text, the option lines are appended, and the text is
        // imported back over the same file. An ASSERT failing here only returns from this helper,
        // so callers wrap it in ASSERT_NO_FATAL_FAILURE.
        const std::string syr = m_root + "Data/RA10020.syr";
        const std::string texte = m_root + "RA10020.txt";
        ASSERT_TRUE(ExportParamFile(syr, texte));
        std::ifstream options(std::string(VELANTIX_TEST_DATA) + "/params/ENVRATLOT.txt");
        std::ofstream sortie(texte, std::ios::app | std::ios::binary);
        // Empty lines and lines starting with '#' are skipped. Each kept line gets CRLF, and the
        // binary mode keeps the stream from translating it.
        for (std::string ligne; std::getline(options, ligne);)
            if (!ligne.empty() && ligne[0] != '#')
                sortie << ligne << "\r\n";
        // Closed explicitly, so the appended lines are flushed before the import reads the file.
        sortie.close();
        ASSERT_TRUE(ImportParamFile(texte, syr));
    }
};

TEST_F(GenerateursRations, FatteningPlanWritesCalculatesAndChainsItsRations)
{
    ASSERT_NO_FATAL_FAILURE(administrateur());
    ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(taurillons()));
    ASSERT_EQ(RatApp->TypeCalcul, 3);
    // The reference's energy totals before generating. Comparing them later shows that the first
    // generated ration got fresh totals. An empty list gives an empty string here.
    const auto avant = energies();
    const std::string energieAvant = avant.empty() ? std::string() : avant.front();
    // vu records that the dialog really appeared. The handler is registered before declencher runs
    // the command that shows the dialog, and it runs while the dialog is modal.
    bool vu = false;
    quandModal<TFmGenererRations>([&](TFmGenererRations* d) {
        vu = true;
        // No "ENVTYPERAT": the curve's second variant, and its defaults.
        EXPECT_EQ(d->VarianteCourbe(), "CC");
        EXPECT_EQ(d->lbMasterRation->text(), "Taurillons");
        EXPECT_EQ(d->EditPD->text(), "300");
        EXPECT_EQ(d->EditPF->text(), "700");
        EXPECT_EQ(d->EditGMQ->text().toStdString(), vx::formatFloat(",0", 1450));
        EXPECT_EQ(d->udGMQ->Min(), 100);
        EXPECT_EQ(d->udGMQ->Max(), 2500);
        EXPECT_EQ(d->EditNBR->text(), "5");
        EXPECT_FALSE(d->pnChart->isVisible()) << "the inputs only in this edition";
        EXPECT_FALSE(d->btPrint->isVisible());
        EXPECT_EQ(d->Series1->count(), 5) << "fed all the same";
        EXPECT_EQ(d->Series2->count(), 51);
        EXPECT_EQ(d->lbDuree->text(), "276"); // 400 kg at 1.45 kg/day
        // The step: 400 kg over 5 rations gives 80 kg per ration.
        EXPECT_EQ(d->lbPas->text(), "80");

        // The up-downs keep the middle weights inside the curve (250 to 750 kg).
        d->udPD->stepBy(-1);
        EXPECT_EQ(d->EditPD->text(), "250");
        d->udPD->stepBy(-1); // 200: first middle weight 250
        EXPECT_EQ(d->EditPD->text(), "200");
        d->udPD->stepBy(-1); // 150: first middle weight 205
        EXPECT_EQ(d->EditPD->text(), "200");
        // Three steps down from 5 leave 2 rations.
        d->udNBR->stepBy(-3);
        EXPECT_EQ(d->EditNBR->text(), "2");

        // A weight with a decimal part, a gain of 0: refused naming the input and
        // the range it takes now (an end weight from the start, 400 kg, to where the
        // last of 2 rations' middle weight, 867 - 117, reaches the curve's 750 kg),
        // and put back. Left with Tab for the next field first, the gain still gets
        // back its own value, not the one of the field the focus went on to.
        saisir(d->EditPD, "400");
        // One refusal case: the field, the text typed into it, the exact message expected, the
        // text the field must show again, and whether Tab leaves the field before Validate is
        // clicked.
        struct Refus {
            QLineEdit* edit;
            const char* texte;
            std::string message;
            const char* remis;
            bool tab = false;
        };
        // The gain is written with the locale's thousands separator, as the dialog shows it, so
        // the restored text compares equal.
        const std::string gmq = vx::formatFloat(",0", 1450);
        const std::string messageGmq = "GMQ (g/j) : la valeur doit \xC3\xAAtre un nombre entier compris entre 100 et 2500.";
        const Refus refus[] = {
            {d->EditPF, "600.5",
             "Poids de fin (kg) : la valeur doit \xC3\xAAtre un nombre entier compris entre 400 et 867.", "700"},
            {d->EditGMQ, "0", messageGmq, gmq.c_str()},
            {d->EditGMQ, "0", messageGmq, gmq.c_str(), true},
        };
        // The messages are cleared just before each click, so exactly one message must come from
        // that validation. rations() staying at 1 shows that nothing was written.
        for (const Refus& r : refus) {
            SCOPED_TRACE(r.texte);
            saisir(r.edit, r.texte);
            if (r.tab) {
                QTest::keyClick(r.edit, Qt::Key_Tab);
                EXPECT_FALSE(r.edit->hasFocus());
            }
            m_ui.clear();
            QTest::mouseClick(d->btValider, Qt::LeftButton);
            ASSERT_EQ(m_ui.messages().size(), 1u);
            EXPECT_EQ(m_ui.messages()[0].text, r.message);
            EXPECT_EQ(r.edit->text().toStdString(), r.remis) << "the value the field had on entering";
            EXPECT_EQ(rations(), 1);
        }

        // 400 -> 600 kg in 5 rations, thousands separator typed, 12 animals.
        saisir(d->EditPF, "600");
        saisir(d->EditGMQ, QString::fromStdString(vx::formatFloat(",0", 1400)));
        saisir(d->EditNBR, "5");
        saisir(d->EditNBAnx, "12");
        d->dtpDateDebutRation->setDate(QDate(2026, 3, 1));
        // The first middle weight is half of the 40 kg step, (600 - 400) / 5, above 400: 400 + 20
        // = 420.
        EXPECT_EQ(d->Series1->at(0).x(), 420);
        capturer(d, "generer-rations.png");
        m_ui.clear();
        QTest::mouseClick(d->btValider, Qt::LeftButton);
    });
    // This runs the command. The handler above fills in the dialog and validates it while the
    // dialog is modal.
    declencher("acGenererRations");
    ASSERT_TRUE(vu);
    EXPECT_TRUE(m_ui.messages().empty()) << m_ui.lastMessage();
    const auto r = rationsEcrites();
    ASSERT_EQ(r.size(), 5u);
    // The start date of the first ration. Each later ration starts on the previous ration's date
    // plus its duration in days, which the loop adds after each check.
    double date = vx::encodeDate(2026, 3, 1);
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r[i].libelle, "Taurillons " + std::to_string(i + 1));
        // From 400 to 600 kg in 5 rations gives 40 kg steps. Ration i spans 400 + 40i to 440 +
        // 40i, with its live weight at the middle, 420 + 40i.
        EXPECT_EQ(r[i].deb, 400 + 40.0 * double(i));
        EXPECT_EQ(r[i].fin, 440 + 40.0 * double(i));
        EXPECT_EQ(r[i].pdsvif, 420 + 40.0 * double(i));
        EXPECT_EQ(r[i].gmq % 10, 0);
        // The duration is the 40 kg step divided by the daily gain in kg, rounded. For example,
        // 1400 g/day gives 40 / 1.4 = 28.57, so 29 days.
        EXPECT_EQ(r[i].duree, std::lround(40 / (r[i].gmq / 1000.0)));
        EXPECT_EQ(r[i].nbanx, 12);
        EXPECT_EQ(r[i].date, date);
        EXPECT_EQ(r[i].groupe, 0) << "the reference was alone in its group";
        date += r[i].duree;
    }
    // Each one calculated: its own energy totals, none the reference's as it was.
    const auto e = energies();
    ASSERT_EQ(e.size(), 5u);
    // The set keeps five members only if no two rations have identical totals.
    EXPECT_EQ(std::set<std::string>(e.begin(), e.end()).size(), 5u);
    EXPECT_NE(e.front(), energieAvant);
    EXPECT_EQ(onglets(FmQuantite->tsClasseur).size(), 5u);
    EXPECT_EQ(FmQuantite->tsClasseur->tabText(0), "Taurillons 1");
    EXPECT_EQ(courante(), 10) << "the group's first ration is current";
    EXPECT_TRUE(FmQuantite->SaveLayoutEnabled);
    EXPECT_FALSE(RatApp->RationCopiee);
    EXPECT_TRUE(m_w->Panel(2).isEmpty());

    // A second plan from that group of five: a new group, the reference moved last.
    FmQuantite->tsClasseur->setCurrentIndex(1);
    QCoreApplication::processEvents();
    ASSERT_EQ(courante(), 20);
    quandModal<TFmGenererRations>([&](TFmGenererRations* d) {
        saisir(d->EditPD, "450");
        saisir(d->EditPF, "550");
        saisir(d->EditNBR, "2");
        // The second plan type. The check below then expects the last ration's end weight only
        // near 550 kg, within 10 kg.
        d->cbType->setCurrentIndex(1);
        QTest::mouseClick(d->btValider, Qt::LeftButton);
    });
    declencher("acGenererRations");
    const auto s = rationsEcrites();
    // Rows are addressed by their position in table order. Rows 4 and 5 are the two rations of the
    // second plan.
    ASSERT_EQ(s.size(), 6u);
    EXPECT_EQ(s[4].no, 50);
    EXPECT_EQ(s[4].libelle, "Taurillons 2 1");
    EXPECT_EQ(s[4].groupe, 1);
    EXPECT_EQ(s[5].libelle, "Taurillons 2 2");
    EXPECT_NEAR(s[5].fin, 550, 10) << "days stepping: about the end weight";
    EXPECT_EQ(RatApp->LibellesGroupes.back(), texte(32013));
    EXPECT_EQ(FmQuantite->tsRations->count(), 2);
    EXPECT_TRUE(FmQuantite->pntsRations->isVisible());
    EXPECT_EQ(onglets(FmQuantite->tsClasseur).size(), 2u);
}

// A fresh data folder offers the young bull: a new workbook of it, fed from the starter
// library as a maize-silage fattening ration (silage calculated; soybean meal, barley and
// a mineral fixed), calculates and the fattening plan makes its rations from it, each
// calculated.
TEST_F(GenerateursRations, FatteningPlanOnANewYoungBullFedFromTheLibrary)
{
    // Maize silage 32 % DM, soybean meal 48, barley, mineral 7-21-5 (tools/data/Aliments.txt).
    ASSERT_NO_FATAL_FAILURE(nouvelleRationDeLaBibliotheque(
        20470, 220470, "Taurillons",
        [](vx::Dataset& rat) {
            // The starting live weight and the daily gain are set on the new ration before it is
            // fed.
            rat.fieldByName("RAT_PDSVIF").setAsFloat(350);
            rat.fieldByName("RAT_GMQ").setAsInteger(1300);
        },
        {{3, 0}, {20, 1.2}, {17, 1.5}, {36, 0.1}}));
    ASSERT_EQ(RatApp->TypeCalcul, 3);
    EXPECT_NE(texte(220470).find("valeurs de travail"), std::string::npos);
    m_ui.clear();
    declencher("acRationCalculer");
    EXPECT_TRUE(m_ui.messages().empty()) << m_ui.lastMessage();
    // One entry: the single ration now has its calculated totals.
    ASSERT_EQ(energies().size(), 1u);

    bool vu = false;
    quandModal<TFmGenererRations>([&](TFmGenererRations* d) {
        vu = true;
        EXPECT_EQ(d->lbMasterRation->text(), "Taurillons");
        saisir(d->EditPD, "300");
        saisir(d->EditPF, "500");
        saisir(d->EditNBR, "4");
        capturer(d, "generer-rations-jeune-bovin.png");
        m_ui.clear();
        QTest::mouseClick(d->btValider, Qt::LeftButton);
    });
    declencher("acGenererRations");
    ASSERT_TRUE(vu);
    EXPECT_TRUE(m_ui.messages().empty()) << m_ui.lastMessage();
    const auto r = rationsEcrites();
    ASSERT_EQ(r.size(), 4u);
    for (std::size_t i = 0; i < r.size(); ++i) {
        // From 300 to 500 kg in 4 rations gives 50 kg steps, starting at 300, 350, 400 and 450 kg.
        EXPECT_EQ(r[i].deb, 300 + 50.0 * double(i));
        EXPECT_GT(r[i].gmq, 0);
    }
    const auto e = energies();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(std::set<std::string>(e.begin(), e.end()).size(), 4u) << "each calculated on its own weight";
}

TEST_F(GenerateursRations, FatteningPlansThatCannotBeMadeAreRefusedAndCancelLeavesTheWorkbook)
{
    ASSERT_NO_FATAL_FAILURE(administrateur());
    ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(taurillons()));
    // The modified flag before the dialog opens, to show afterwards that a refused and then
    // cancelled plan leaves it as it was.
    const bool modifie = DmRation->RatFichierRation->ModifiedFlag;
    quandModal<TFmGenererRations>([&](TFmGenererRations* d) {
        // Pre-fattening of 31 days at 1200 g/day from 500 kg ends above 520 kg.
        saisir(d->EditPD, "500");
        saisir(d->EditPF, "520");
        saisir(d->EditNBR, "2");
        d->cbPreEng->setChecked(true);
        // 31 days at 1.2 kg/day add 37.2 kg, so starting at 500 kg the pre-fattening ends near 537
        // kg, past the 520 kg end weight.
        saisir(d->edGMQPreEng, "1200");
        saisir(d->edDureePreEng, "31");
        m_ui.clear();
        QTest::mouseClick(d->btValider, Qt::LeftButton);
        ASSERT_EQ(m_ui.messages().size(), 1u);
        EXPECT_EQ(m_ui.messages()[0].text, texte(TexteRefusPreEng));
        // After the refusal the dialog stays open on its input page, where the values can be
        // corrected.
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->pnPages->currentWidget(), d->pnSaisies);
        QTest::mouseClick(d->btAnnuler, Qt::LeftButton);
    });
    declencher("acGenererRations");
    EXPECT_EQ(rations(), 1);
    EXPECT_EQ(rationsEcrites()[0].libelle, "Taurillons");
    EXPECT_EQ(DmRation->RatFichierRation->ModifiedFlag, modifie);
}

TEST_F(GenerateursRations, InTheOptimisationViewEachRationIsOptimised)
{
    // An optimisation service that counts its calls and reports a solution on each one. Its other
    // services do nothing.
    struct Optimiseur : IServicesOptimisation {
        void OptimiserRation(double, double, double) override
        {
            ++appels;
            SolutionTrouvee = true;
        }
        void ProposerListeAliments() override {}
        ChoixAlimentCarte ChoisirFichierAliCarte() override { return {}; }
        void CreateCarte(const std::string&, const std::string&, const std::string&, double) override {}
        int appels = 0;
    } optimiseur;
    ASSERT_NO_FATAL_FAILURE(administrateur());
    ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(taurillons()));
    // The global service is swapped for the counter. Retrait's destructor puts the previous one
    // back at scope exit, including when an ASSERT returns early.
    IServicesOptimisation* avant = ServicesOptimisation;
    ServicesOptimisation = &optimiseur;
    struct Retrait {
        IServicesOptimisation* avant;
        ~Retrait() { ServicesOptimisation = avant; }
    } retrait{avant};
    // The optimisation panel is shown in place of the classic one, which is what VueOptimisation
    // checks.
    FmQuantite->pnClassic->setVisible(false);
    FmQuantite->pnOptimize->setVisible(true);
    ASSERT_TRUE(m_w->VueOptimisation());
    quandModal<TFmGenererRations>([&](TFmGenererRations* d) {
        saisir(d->EditNBR, "3");
        QTest::mouseClick(d->btValider, Qt::LeftButton);
    });
    declencher("acGenererRations");
    EXPECT_EQ(rations(), 3);
    // Three rations and three calls: one optimisation per generated ration.
    EXPECT_EQ(optimiseur.appels, 3);
}

TEST_F(GenerateursRations, FatteningPlanPrintsItsInputsAndChart)
{
    // Forces the alternative edition for this test. In it the dialog shows the chart and the print
    // button, which the first test found hidden.
    EditionAlternativeForcee autre;
    ASSERT_NO_FATAL_FAILURE(administrateur());
    ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(taurillons()));
    bool vu = false;
    quandModal<TFmGenererRations>([&](TFmGenererRations* d) {
        vu = true;
        EXPECT_TRUE(d->btPrint->isVisible());
        EXPECT_TRUE(d->pnChart->isVisible());
        EXPECT_TRUE(d->Chart->isVisible());
        saisir(d->EditPD, "400");
        saisir(d->EditPF, "600");
        saisir(d->EditNBAnx, "12");
        d->dtpDateDebutRation->setDate(QDate(2026, 3, 1));
        capturer(d, "generer-rations-graphe.png");
        const std::string pdf = m_root + "plan.pdf";
        // Prints to the given path and returns whether it printed.
        ASSERT_TRUE(d->btPrintClick(QString::fromStdString(pdf)));
        const std::string t = pdfText(pdf);
        // Each expected text must appear somewhere in the PDF's text. These are the texts, the
        // label, the inputs, the start date as short text, the duration shown, and the step with
        // its unit.
        for (const std::string& attendu :
             {texte(32013), std::string("Taurillons"), texte(32003), std::string("400"), std::string("600"),
              std::string("12"), vx::dateToShortText(vx::encodeDate(2026, 3, 1)), d->lbDuree->text().toStdString(),
              d->lbPas->text().toStdString() + " kg"})
            EXPECT_NE(t.find(attendu), std::string::npos) << attendu;
        capturerPdf(pdf, "plan-engraissement");
        // A missing template: its message, nothing printed.
        std::filesystem::remove(m_root + "Data/PlanEngraissement.rtm");
        m_ui.clear();
        EXPECT_FALSE(d->btPrintClick(QString::fromStdString(m_root + "absent.pdf")));
        EXPECT_FALSE(exists("absent.pdf"));
        EXPECT_FALSE(m_ui.messages().empty() && m_ui.errorBoxes().empty());
        // Reject closes the dialog without generating, so the workbook still holds one ration.
        d->reject();
    });
    declencher("acGenererRations");
    EXPECT_TRUE(vu);
    EXPECT_EQ(rations(), 1);
}

TEST_F(GenerateursRations, HeiferPlanMakesItsStagesWithTheBatchOption)
{
    // The batch options are appended before the workbook opens, so the dialog offers them.
    ASSERT_NO_FATAL_FAILURE(optionsTypeLot());
    ASSERT_NO_FATAL_FAILURE(administrateur());
    ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(genisses()));
    // The menu entry stays hidden, so the test calls the command's handler directly below.
    EXPECT_FALSE(m_w->MenuItem("MenuCourbeDeCroissanceGenisse")->isVisible()) << "its command stays hidden";
    bool vu = false;
    quandModal<TfmCourbeCroissGenisse>([&](TfmCourbeCroissGenisse* d) {
        vu = true;
        EXPECT_EQ(d->edAgeIA->text(), "21");
        EXPECT_EQ(d->edPoidsaIA->text(), "458");
        EXPECT_EQ(d->edGMQ0a6->text(), "1124");
        EXPECT_EQ(d->edGMQ6aIA->text(), "456");
        EXPECT_EQ(d->Series1->count(), 7);
        EXPECT_EQ(d->Series2->count(), 33);
        ASSERT_EQ(d->cbTypeRat->count(), 2);
        EXPECT_EQ(d->cbTypeRat->currentIndex(), 0);
        EXPECT_EQ(d->cbTypeRat->currentText().toStdString(), texte(100376));
        EXPECT_EQ(d->Libellecb->text().toStdString(), texte(100375));
        // The codes of the two batch options in combo order. The chosen code is what each written
        // ration carries as its ENVRATLOT parameter below.
        EXPECT_EQ(d->CodesTypeRat, (std::vector<std::string>{"100376", "100377"}));
        capturer(d, "courbe-genisse.png");

        // Values the plan cannot use: each says why, nothing is made.
        struct Cas {
            QLineEdit* champ;
            const char* texte;
            int message;
        } cas[] = {{d->edPoids6Mois, "deux cents", TexteRefusIncalculable},
                   {d->edAgeAuVelage, "15", TexteRefusIncalculable}, // insemination at 6 months: "???"
                   {d->edAgeAuVelage, "14", TexteRefusAges}};
        for (const Cas& k : cas) {
            const QString avant = k.champ->text();
            k.champ->setText(k.texte);
            m_ui.clear();
            QTest::mouseClick(d->btOK, Qt::LeftButton);
            ASSERT_EQ(m_ui.messages().size(), 1u) << k.texte;
            EXPECT_EQ(m_ui.messages()[0].text, texte(k.message)) << k.texte;
            EXPECT_EQ(rations(), 1);
            k.champ->setText(avant);
        }
        // The gain between 6 months and insemination is unchanged after the refused cases.
        EXPECT_EQ(d->edGMQ6aIA->text(), "456");

        // After these settings the first series holds four points, matching the four rations
        // written below.
        d->UpDown1->setValue(1);
        d->UpDown2->setValue(0);
        EXPECT_EQ(d->Series1->count(), 4);
        // The second option, code 100377, which every written ration must carry.
        d->cbTypeRat->setCurrentIndex(1);
        m_ui.clear();
        QTest::mouseClick(d->btGenererPlan, Qt::LeftButton);
    });
    m_w->acCourbeCroissanceGenisseExecute();
    ASSERT_TRUE(vu);
    // The dairy cow's production refuses 250 kg: the engine says so for that
    // ration and the plan goes on with the next.
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_NE(m_ui.messages()[0].text.find("350 - 900"), std::string::npos) << m_ui.lastMessage();
    const auto r = rationsEcrites();
    ASSERT_EQ(r.size(), 4u); // 3 + 1 + 0
    const char* libelles[] = {"Ration 6 mois", "Ration vers IA n°1", "Ration IA", "Ration vêlage"};
    // 250 kg at 6 months and 458 kg at insemination, as in the inputs. The middle ration sits
    // halfway: (250 + 458) / 2 = 354.
    const double poids[] = {250, 354, 458, 650};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(r[i].libelle, libelles[i]);
        EXPECT_EQ(r[i].pdsvif, poids[i]);
    }
    EXPECT_EQ(r[1].gmq, 456);
    EXPECT_EQ(r[3].gmq, 700);
    // From 458 to 650 kg is 192 kg at 700 g/day: 192 / 0.7 = 274.3, so 274 days.
    EXPECT_EQ(r[3].duree, 274);
    // Parameter rows by ration. A ration with no row compares as an empty string, so a missing
    // parameter fails the check.
    const std::map<int, std::string> option = parametre("ENVRATLOT", 140);
    const std::map<int, std::string> coefficient = parametre("ENV_ENTR_UF", 400);
    for (int no : {10, 20, 30, 40}) {
        EXPECT_EQ(option.count(no) ? option.at(no) : "", "100377") << no;
        EXPECT_EQ(coefficient.count(no) ? coefficient.at(no) : "", vx::formatFloat("0.0", 110)) << no;
    }
    const auto e = energies();
    EXPECT_EQ(std::set<std::string>(e.begin(), e.end()).size(), 3u) << "each of the three others calculated";
}

TEST_F(GenerateursRations, HeiferPlanWithoutBatchOptionsIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(administrateur());
    ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(genisses()));
    bool vu = false;
    quandModal<TfmCourbeCroissGenisse>([&](TfmCourbeCroissGenisse* d) {
        vu = true;
        // No batch options were appended for this workbook, so the combo is empty and OK must be
        // refused with the batch-type message.
        EXPECT_EQ(d->cbTypeRat->count(), 0);
        m_ui.clear();
        QTest::mouseClick(d->btOK, Qt::LeftButton);
        ASSERT_EQ(m_ui.messages().size(), 1u);
        EXPECT_EQ(m_ui.messages()[0].text, texte(TexteRefusTypeLot));
        d->reject();
    });
    m_w->acCourbeCroissanceGenisseExecute();
    EXPECT_TRUE(vu);
    EXPECT_EQ(rations(), 1);
}

} // namespace

// The successive-rations window, opened by the Distribution menu through the
// ration choice: displaying leaves the workbook as it was; a duration typed in
// the objectives grid reaches the workbook with the dates chained; a duration
// that is not a whole number is refused; the date picker writes the start
// date; the print and the export; the batch check in the other edition.
#include "Capture.h"
#include "AttenteModale.h"
#include "ClasseurPlans.h"
#include "PdfText.h"
#include "ProgrammeFixture.h"

#include "analyses/RationsSuccessives.h"
#include "analyses/forms/FmAnalyseGlobaleEcoBV.h"
#include "analyses/forms/FmRationsSuccessives.h"
#include "core/Edition.h"
#include "core/SaisieBornee.h"
#include "mainwindow/forms/FmSelectRations.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/fs/Files.h"
#include "platform/text/Cp1252.h"
#include "platform/text/Dates.h"
#include "ration/RatFichierRation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

using namespace plans;

class RationsSuccessivesFenetre : public ProgrammeFixture {
protected:
    // Three full-lactation rations of one herd; the second starts on 1 March 2026.
    // Labels and modification dates (day counts, 0 none) as given.
    std::string classeur(const std::array<std::string, 3>& libelles = {"Debut", "Milieu", "Fin"},
                         const std::array<double, 3>& modifiees = {})
    {
        ClasseurPlans c;
        c.ration({.no = 10, .type = 10020, .libelle = libelles[0], .permis = 32, .duree = 60});
        c.ration({.no = 20, .type = 10020, .libelle = libelles[1], .permis = 28, .duree = 90});
        c.ration({.no = 30, .type = 10020, .libelle = libelles[2], .permis = 20, .duree = 100});
        c.rations.locate("RAT_NORAT", vx::Variant(std::int32_t(20)));
        c.rations.edit();
        c.rations.fieldByName("RAT_DATERATION").setAsDateTime(vx::encodeDate(2026, 3, 1));
        c.rations.post();
        for (int i = 0; i < 3; ++i) {
            if (modifiees[std::size_t(i)] == 0)
                continue;
            c.rations.locate("RAT_NORAT", vx::Variant(std::int32_t(10 * (i + 1))));
            c.rations.edit();
            c.rations.fieldByName("RAT_DATEMODIF").setAsDateTime(modifiees[std::size_t(i)]);
            c.rations.post();
        }
        c.ligne(10, 10, Mais, 14);
        c.ligneBrut(10, 20, Soja, 3);
        c.ligne(20, 10, Mais, 15);
        c.ligneBrut(20, 20, Ble, 4);
        c.ligne(30, 10, Foin, 12);
        c.ligneBrut(30, 20, Mineral, 0.2);
        const std::string chemin = m_root + "Series.rat";
        EXPECT_TRUE(c.enregistrer(chemin));
        return chemin;
    }
    void ouvrir()
    {
        ASSERT_NO_FATAL_FAILURE(administrateur());
        ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(classeur()));
        m_modifiees = modifiees();
    }
    static std::vector<bool> modifiees()
    {
        std::vector<bool> v;
        for (auto* t : DmRation->TablesDuClasseur().Toutes())
            v.push_back(t->ModifiedFlag);
        return v;
    }
    // Opens the window through the menu and the choice of every ration offered.
    void ouvrirSerie(const std::function<void(TFmRationsSuccessives*)>& act)
    {
        bool vu = false;
        quandModal<TFmSelectRations>([&](TFmSelectRations* choix) {
            EXPECT_FALSE(choix->Stock());
            EXPECT_EQ(choix->Numeros(choix->lbDest), (std::vector<std::string>{"10", "20", "30"}));
            quandModal<TFmRationsSuccessives>([&](TFmRationsSuccessives* d) {
                vu = true;
                d->resize(1300, 760);
                QApplication::processEvents();
                act(d);
                d->btFermer->click();
            });
            choix->btValider->click();
        });
        declencher("acRationsSuccessives");
        EXPECT_TRUE(vu);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    static QString cellule(vx::qt::DbGrid* g, int row, int col) { return g->gridModel().displayText(row, col); }
    static int ligne(vx::qt::DbGrid* g, int id)
    {
        for (int r = 0; r < g->gridModel().rowCount(); ++r)
            if (cellule(g, r, 1).toStdString() == texte(id))
                return r;
        return -1;
    }
    // Types into an objective cell and presses Enter.
    static void taper(vx::qt::DbGrid* g, int row, int col, const QString& t)
    {
        const QModelIndex i = g->gridModel().index(row, col);
        g->setFocus();
        g->setCurrentIndex(i);
        QApplication::processEvents();
        g->edit(i);
        QLineEdit* ed = nullptr;
        for (auto* e : g->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                ed = e;
        ASSERT_NE(ed, nullptr);
        ed->selectAll();
        QTest::keyClicks(ed, t);
        QTest::keyClick(ed, Qt::Key_Return);
        QApplication::processEvents();
        QApplication::processEvents();
    }
    // A header field of ration no, read or written without the change of current ration.
    static double valeur(int no, const char* nom, std::optional<int> ecrire = {})
    {
        auto& rat = *DmRation->RatFichierRation;
        const int ici = courante();
        auto avant = std::move(rat.MemBeforeScroll);
        auto apres = std::move(rat.MemAfterScroll);
        rat.MemBeforeScroll = nullptr;
        rat.MemAfterScroll = nullptr;
        double v = 0;
        EXPECT_TRUE(rat.locate("RAT_NORAT", vx::Variant(std::int32_t(no)))) << no;
        if (ecrire) {
            rat.edit();
            rat.fieldByName(nom).setAsInteger(*ecrire);
            rat.post();
        }
        v = rat.fieldByName(nom).asFloat();
        rat.locate("RAT_NORAT", vx::Variant(std::int32_t(ici)));
        rat.MemBeforeScroll = std::move(avant);
        rat.MemAfterScroll = std::move(apres);
        return v;
    }
    std::vector<bool> m_modifiees;
};

TEST_F(RationsSuccessivesFenetre, DisplayingChangesNothingAndAnEditedDurationChainsTheDates)
{
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    const int courante0 = courante();
    ouvrirSerie([&](TFmRationsSuccessives* d) {
        vx::qt::DbGrid* o = d->dgObjectifs;
        EXPECT_EQ(d->windowTitle().toStdString(), texte(1069));
        EXPECT_FALSE(d->btAnalyseEco->isVisible());
        EXPECT_EQ(o->gridModel().headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Debut");
        EXPECT_EQ(o->gridModel().headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), "Fin");
        EXPECT_EQ(o->gridModel().headerData(12, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(), texte(17024));
        EXPECT_EQ(o->gridModel().headerData(5, Qt::Horizontal, Qt::DisplayRole).toString().trimmed(), "")
            << "no ration, no title";
        // Main objectives: number, permitted milk, duration, head count.
        EXPECT_EQ(o->gridModel().rowCount(), 4);
        EXPECT_EQ(cellule(o, ligne(o, 17028), 3), "28.0");
        EXPECT_EQ(cellule(o, ligne(o, 16007), 4), "100");
        // Feeds: maize shared by the first two, then hay; soy, wheat; mineral.
        EXPECT_EQ(d->dgAliments->gridModel().rowCount(), 5);
        EXPECT_EQ(cellule(d->dgAliments, 0, 1), "Ensilage de mais");
        EXPECT_EQ(cellule(d->dgAliments, 0, 2), "14.00");
        EXPECT_EQ(cellule(d->dgAliments, 0, 3), "15.00");
        EXPECT_FALSE(d->pnAucunAliment->isVisible());
        EXPECT_EQ(d->dgResultats->gridModel().rowCount(), 3);
        EXPECT_EQ(d->lbQtes->text().toStdString(), texte(100114));

        // Per batch and period: the cumul column totals.
        d->tcTypeAffichageAliments->setCurrentIndex(2);
        EXPECT_EQ(o->gridModel().headerData(12, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(), texte(17025));
        EXPECT_EQ(cellule(d->dgAliments, 0, 2), "840.0");
        EXPECT_EQ(cellule(d->dgAliments, 0, 12), "2190.0");
        // The cost view renames the tabs with the currency.
        d->cbTypeAffichage->setCurrentIndex(2);
        EXPECT_EQ(d->tcTypeAffichageAliments->tabText(2).toStdString(),
                  TRationsSuccessives::SymboleMonnaie() + texte(16002));
        EXPECT_EQ(d->tcTypeAffichageAliments->currentIndex(), 2);
        EXPECT_EQ(d->lbQtes->text().toStdString(), texte(100116));
        d->tcResultats->setCurrentIndex(2);
        EXPECT_EQ(d->dgResultats->gridModel().rowCount(), 1);
        d->tcObjectifs->setCurrentIndex(1);
        EXPECT_EQ(o->gridModel().rowCount(), 8);
        EXPECT_EQ(modifiees(), m_modifiees) << "merely displaying leaves the workbook as it was";
        EXPECT_EQ(courante(), courante0);

        // The duration of the second ration typed, dates chained: the third starts 120 days after 1 March.
        d->cbAssocierDates->setChecked(true);
        ASSERT_NO_FATAL_FAILURE(taper(o, ligne(o, 16007), 3, "120"));
        EXPECT_EQ(valeur(20, "RAT_DUREE"), 120);
        EXPECT_EQ(valeur(30, "RAT_DATERATION"), vx::encodeDate(2026, 3, 1) + 120);
        EXPECT_EQ(valeur(10, "RAT_DATERATION"), vx::encodeDate(2026, 3, 1) - 60);
        EXPECT_EQ(cellule(o, ligne(o, 16007), 3), "120");
        EXPECT_EQ(cellule(o, ligne(o, 17030), 4), "29/06/26");
        EXPECT_TRUE(DmRation->RatFichierRation->ModifiedFlag);
        EXPECT_EQ(o->currentRow(), ligne(o, 16007)) << "back on the edited row";

        // Not a whole number: refused, with its message, and the ration keeps 120.
        m_ui.clear();
        ASSERT_NO_FATAL_FAILURE(taper(o, ligne(o, 16007), 3, "7.5"));
        QApplication::processEvents();
        ASSERT_EQ(m_ui.messages().size(), 1u);
        EXPECT_EQ(m_ui.messages()[0].text, MessageHorsPlage(PlageDureeJours()));
        EXPECT_EQ(valeur(20, "RAT_DUREE"), 120);
        EXPECT_EQ(cellule(o, ligne(o, 16007), 3), "120");

        // The date picker over the first ration's date: F2, a date, Enter.
        o->setFocus();
        o->setCurrentIndex(o->gridModel().index(ligne(o, 17030), 2));
        QApplication::processEvents();
        QTest::keyClick(o, Qt::Key_F2);
        ASSERT_TRUE(d->dtpDate->isVisible());
        d->dtpDate->setDate(QDate(2025, 12, 1));
        QTest::keyClick(d->dtpDate, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_FALSE(d->dtpDate->isVisible());
        EXPECT_EQ(valeur(10, "RAT_DATERATION"), vx::encodeDate(2025, 12, 1));
        EXPECT_EQ(valeur(20, "RAT_DATERATION"), vx::encodeDate(2025, 12, 1) + 60) << "chained forward";
        // Escape leaves it without writing.
        o->setFocus();
        o->setCurrentIndex(o->gridModel().index(ligne(o, 17030), 2));
        QApplication::processEvents();
        QTest::keyClick(o, Qt::Key_F2);
        ASSERT_TRUE(d->dtpDate->isVisible());
        d->dtpDate->setDate(QDate(2020, 1, 1));
        QTest::keyClick(d->dtpDate, Qt::Key_Escape);
        EXPECT_FALSE(d->dtpDate->isVisible());
        EXPECT_EQ(valeur(10, "RAT_DATERATION"), vx::encodeDate(2025, 12, 1));

        // Printed: the rations, the feeds, the synthesis of the tab in view.
        d->cbTypeAffichage->setCurrentIndex(0);
        d->tcTypeAffichageAliments->setCurrentIndex(0);
        d->tcResultats->setCurrentIndex(0);
        capturer(d, "rations-successives.png");
        ASSERT_TRUE(d->Imprimer(QString::fromStdString(m_root + "serie.pdf")));
        const std::string pdf = pdfText(m_root + "serie.pdf");
        for (const char* t : {"Debut", "Milieu", "Fin", "Ensilage de mais", "Tourteau de soja", "Mineral", "14.00",
                              "15.00", "120"})
            EXPECT_NE(pdf.find(t), std::string::npos) << t;
        for (int id : {1069, 17001, 17003, 16007, 35000, 35010, 100114})
            EXPECT_NE(pdf.find(texte(id)), std::string::npos) << id;
        EXPECT_EQ(pdf.find(texte(17004)), std::string::npos) << "the costs are on another tab";
        capturerPdf(m_root + "serie.pdf", "ratsucc-page1");

        // The export through its button.
        m_ui.queueSaveFile(m_root + "serie.csv");
        d->spExport->click();
        EXPECT_TRUE(exists("serie.csv"));
        EXPECT_TRUE(m_ui.errorBoxes().empty());
    });
    EXPECT_EQ(courante(), courante0);
    // The placement is kept for the next time.
    EXPECT_NE(vx::cp1252ToUtf8(vx::fs::readFile(m_root + "Data/Velantix.pos").value_or("")).find("[FmRationsSuccessives]"),
              std::string::npos);
}

// The walk's labels, too long for a ration column: on screen each title shows
// whole on its two lines, the column as wide as its longer line; the print
// wraps them in their own columns and says when the series was last modified
// (the latest of its rations' dates).
TEST_F(RationsSuccessivesFenetre, LongLabelsShowWholeAndThePrintSaysWhenTheSeriesChanged)
{
    ASSERT_NO_FATAL_FAILURE(administrateur());
    const std::array<std::string, 3> libelles = {"Ration 10020", "Collective 22 L", "D\xC3\xA9" "but lactation"};
    ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(
        classeur(libelles, {vx::encodeDate(2026, 1, 15), vx::encodeDate(2026, 2, 20), 0})));
    ouvrirSerie([&](TFmRationsSuccessives* d) {
        vx::qt::DbGrid* o = d->dgObjectifs;
        const QFontMetrics fm = o->horizontalHeader()->fontMetrics();
        for (int k = 2; k <= 4; ++k) {
            SCOPED_TRACE(k);
            const QString titre = o->gridModel().headerData(k, Qt::Horizontal, Qt::DisplayRole).toString();
            EXPECT_EQ(QString(titre).replace('\n', ' ').toStdString(), libelles[std::size_t(k - 2)]);
            const QStringList lignes = titre.split('\n');
            EXPECT_LE(lignes.size(), 2);
            for (const QString& l : lignes)
                EXPECT_LT(fm.horizontalAdvance(l), o->columnWidth(k)) << l.toStdString();
            EXPECT_EQ(d->dgAliments->columnWidth(k), o->columnWidth(k)) << "the feeds stand under their ration";
        }
        capturer(d, "rations-successives-titres.png");
        // A width the user dragged stays when the series is computed again.
        const int large = o->columnWidth(3) + 60;
        o->horizontalHeader()->resizeSection(3, large);
        d->tcTypeAffichageAliments->setCurrentIndex(d->tcTypeAffichageAliments->currentIndex() == 1 ? 0 : 1);
        QApplication::processEvents();
        EXPECT_EQ(o->columnWidth(3), large);
        ASSERT_TRUE(d->Imprimer(QString::fromStdString(m_root + "serie-titres.pdf")));
    });
    std::string pdf = pdfText(m_root + "serie-titres.pdf");
    // The font draws "fi" as one ligature glyph.
    for (std::size_t p; (p = pdf.find("\xEF\xAC\x81")) != std::string::npos;)
        pdf.replace(p, 3, "fi");
    EXPECT_NE(pdf.find(texte(35007) + " 20/02/2026"), std::string::npos) << pdf;
    for (const char* mot : {"Collective", "lactation", "10020"})
        EXPECT_NE(pdf.find(mot), std::string::npos) << mot;
    capturerPdf(m_root + "serie-titres.pdf", "ratsucc-titres-page1");
}

// The other edition prints through its own template, which the default data
// folder holds: the series with its margin block, not a missing file.
TEST_F(RationsSuccessivesFenetre, TheOtherEditionPrintsThroughItsOwnTemplate)
{
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    EditionAlternativeForcee edition;
    ASSERT_TRUE(std::filesystem::exists(std::string(VELANTIX_DATA_DIR) + "/Data/RatSucc.rtm"));
    const std::string pdf = m_root + "serie-autre.pdf";
    ouvrirSerie([&](TFmRationsSuccessives* d) {
        EXPECT_EQ(d->windowTitle().toStdString(), texte(1059));
        d->tcResultats->setCurrentIndex(2);
        QApplication::processEvents();
        m_ui.clear();
        ASSERT_TRUE(d->Imprimer(QString::fromStdString(pdf)));
        EXPECT_TRUE(m_ui.messages().empty());
        EXPECT_TRUE(m_ui.errorBoxes().empty());
    });
    const std::string texteImprime = pdfText(pdf);
    ASSERT_FALSE(texteImprime.empty());
    for (const char* t : {"Debut", "Milieu", "Fin", "Ensilage de mais", "Mineral"})
        EXPECT_NE(texteImprime.find(t), std::string::npos) << t << "\n" << texteImprime;
    // The costs tab with the margin block that only this edition computes.
    for (int id : {1059, 17004, 17026, 17006, 35000, 35010})
        EXPECT_NE(texteImprime.find(texte(id)), std::string::npos) << id << "\n" << texteImprime;
    capturerPdf(pdf, "ratsucc-autre-page1");
}

TEST_F(RationsSuccessivesFenetre, BatchEconomicsTellWhenTheRationsAreNoBatch)
{
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    EditionAlternativeForcee edition;
    RatApp->TypeCalcul = 3;
    // Not the same head count: no batch.
    valeur(10, "RAT_NBREANX", 20);
    valeur(20, "RAT_NBREANX", 18);
    TFmRationsSuccessives d(m_w.get(), *DmRation);
    d.setAttribute(Qt::WA_DeleteOnClose, false);
    d.RationsSelectionnees() = {"10", "20"};
    d.show();
    QApplication::processEvents();
    EXPECT_EQ(d.windowTitle().toStdString(), texte(1059));
    ASSERT_TRUE(d.btAnalyseEco->isVisible());
    bool eco = false;
    quandModal<TFmAnalyseGlobaleEcoBV>([&](TFmAnalyseGlobaleEcoBV* e) {
        eco = true;
        ASSERT_NE(e->lbAvertissement, nullptr);
        EXPECT_FALSE(e->lbAvertissement->isHidden());
        e->reject();
    });
    m_ui.clear();
    d.btAnalyseEco->click();
    QApplication::processEvents();
    EXPECT_TRUE(eco);
    EXPECT_FALSE(d.Series().LotCoherent());
    ASSERT_FALSE(m_ui.messages().empty());
    EXPECT_EQ(m_ui.messages()[0].text, texte(100104));
    EXPECT_EQ(m_ui.messages()[0].title, texte(100007));
    d.close();
}

} // namespace

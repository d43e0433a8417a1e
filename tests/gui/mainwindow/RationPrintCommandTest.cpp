// The main window's print command on the calculation fixture workbook (a dairy
// cow), priced and calculated with F3: the preview it opens, the PDF saved from
// the preview, and what that PDF holds (results in the synthesis window's order
// with whole labels, the ration's cost, the per-kg row without the day's quantities).
#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "feeds/forms/FmConfigurerGrilles.h"
#include "mainwindow/forms/FmPrincipale.h"
#include "mainwindow/forms/FmQuantite.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "platform/text/NumberFormat.h"
#include "ration/DmRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"
#include "GuiTestMain.h"
#include "PdfText.h"
#include "ProgrammeFixture.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QScreen>
#include <QStandardPaths>
#include <QToolBar>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace {

// The text with every run of blanks and line breaks made one blank, and the
// typographic ligatures the PDF draws spelt out.
std::string serre(std::string s)
{
    static const std::pair<const char*, const char*> ligatures[] = {
        {"\xEF\xAC\x80", "ff"}, {"\xEF\xAC\x81", "fi"}, {"\xEF\xAC\x82", "fl"}, {"\xEF\xAC\x83", "ffi"}, {"\xEF\xAC\x84", "ffl"}};
    for (const auto& [ligature, lettres] : ligatures)
        for (std::size_t p; (p = s.find(ligature)) != std::string::npos;)
            s.replace(p, 3, lettres);
    std::string out;
    for (char c : s) {
        const bool blanc = c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f';
        if (!blanc)
            out += c;
        else if (!out.empty() && out.back() != ' ')
            out += ' ';
    }
    return out;
}

// The line of a text that holds a part; empty when none does.
std::string ligneDe(const std::string& texte, const std::string& part)
{
    std::istringstream in(texte);
    for (std::string l; std::getline(in, l);)
        if (l.find(part) != std::string::npos)
            return l;
    return {};
}

class RationPrintCommand : public ProgrammeFixture {
protected:
    void SetUp() override
    {
        ProgrammeFixture::SetUp();
        administrateur(); // who may print
        m_classeur = m_root + "Calcul.rat";
        std::filesystem::copy_file(std::string(VELANTIX_TEST_DATA) + "/workbooks/Calcul.rat", m_classeur);
    }
    void TearDown() override
    {
        fermer();
        QCoreApplication::processEvents();
        ProgrammeFixture::TearDown();
    }
    // A price on every feed line of the current ration, then F3.
    void prixEtCalcul(double prix)
    {
        auto& l = *DmRation->RatFichierDetailRation;
        for (l.first(); !l.eof(); l.next())
            if (!l.fieldByName("DRA_NOALI").isNull()) {
                ASSERT_TRUE(l.edit());
                l.fieldByName("DRA_COUT1").setAsFloat(prix);
                ASSERT_TRUE(l.post());
            }
        declencher("acRationCalculer");
    }
    static double cumul(const char* code, const char* champ)
    {
        auto& c = *DmRation->RatFichierCumulRation;
        for (c.first(); !c.eof(); c.next())
            if (c.fieldByName("CRA_NOMCUMUL").asString() == code)
                return c.fieldByName(champ).asFloat();
        return 0;
    }
    // The result labels the synthesis window shows, in its order.
    static std::vector<std::string> libellesSynthese()
    {
        std::vector<std::pair<int, int>> lignes; // order, code
        auto& r = *DmRation->RatFichierResultatRation;
        for (r.first(); !r.eof(); r.next()) {
            const int ordre = r.fieldByName("RES_ORDRE").asInteger();
            const int code = std::atoi(r.fieldByName("RES_LIBELLE").asString().c_str());
            if (ordre > 0 && code >= 1)
                lignes.emplace_back(ordre, code);
        }
        std::stable_sort(lignes.begin(), lignes.end(), [](auto& a, auto& b) { return a.first < b.first; });
        std::vector<std::string> v;
        for (const auto& l : lignes)
            v.push_back(Traductor->Traduire(311000 + l.second));
        return v;
    }
    std::string m_classeur;
};

} // namespace

TEST_F(RationPrintCommand, PreviewShowsAPageAndItsPdfHoldsResultsInOrderWholeLabelsAndTheCost)
{
    ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(m_classeur));
    auto& rat = *DmRation->RatFichierRation;
    ASSERT_TRUE(rat.edit());
    rat.fieldByName("RAT_LIBELLE").setAsString("Vaches 30/35 kg?");
    ASSERT_TRUE(rat.post());
    ASSERT_NO_FATAL_FAILURE(prixEtCalcul(250));
    const double coutJour = cumul("1", "CRA_COUT1");
    ASSERT_GT(coutJour, 0);

    const std::string pdf = m_root + "sortie.pdf";
    m_ui.clear();
    m_ui.queueSaveFile(pdf);
    bool vu = false;
    vxtest::whenModal([&](QWidget* w) {
        auto* dialogue = qobject_cast<QPrintPreviewDialog*>(w);
        ASSERT_NE(dialogue, nullptr);
        vu = true;
        // Where no window manager maximises it, the preview still opens the size of a page.
        const QRect place = dialogue->screen()->availableGeometry();
        EXPECT_GE(dialogue->normalGeometry().height(), place.height() * 9 / 10);
        EXPECT_GE(dialogue->normalGeometry().width(), place.width() * 9 / 10);
        QAction* enregistrer = nullptr;
        for (QAction* a : dialogue->findChild<QToolBar*>()->actions())
            if (a->text().contains(QStringLiteral("PDF")))
                enregistrer = a;
        ASSERT_NE(enregistrer, nullptr);
        enregistrer->trigger();
        dialogue->reject();
    });
    declencher("acFichierImprimer");
    ASSERT_TRUE(vu);

    // The save dialog proposes the workbook and the ration, in the user's documents.
    ASSERT_EQ(m_ui.fileCalls().size(), 1u);
    const auto& demande = m_ui.fileCalls()[0].request;
    EXPECT_EQ(demande.initialDirectory,
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString());
    EXPECT_EQ(demande.fileName, "Calcul - Vaches 30_35 kg_.pdf");

    const std::string texte = pdfText(pdf);
    ASSERT_FALSE(texte.empty());
    // The results labels alone (right of the lines), read in the synthesis window's order, labels whole.
    const std::string resultats = serre(pdfText(pdf, "-x 615 -y 0 -W 140 -H 595"));
    const std::vector<std::string> libelles = libellesSynthese();
    ASSERT_GE(libelles.size(), 5u);
    ASSERT_TRUE(std::any_of(libelles.begin(), libelles.end(), [](const std::string& l) { return l.size() > 30; }))
        << "a label longer than the stored code's 30 characters";
    std::size_t avant = 0;
    for (const std::string& l : libelles) {
        const std::size_t p = resultats.find(l, avant);
        EXPECT_NE(p, std::string::npos) << l << "\n" << resultats;
        if (p != std::string::npos)
            avant = p + l.size();
    }

    // The ration's cost heads its column and prints on the day's row and the per-kg row.
    const char* masque = "#,###,##0.00;- #,###,##0.00;0.00";
    EXPECT_NE(texte.find(serre(Traductor->Traduire(306012))), std::string::npos) << texte;
    const std::string jour = ligneDe(texte, Traductor->Traduire(310001));
    const std::string parKg = ligneDe(texte, Traductor->Traduire(310000));
    ASSERT_FALSE(jour.empty()) << texte;
    ASSERT_FALSE(parKg.empty()) << texte;
    EXPECT_NE(jour.find(vx::formatFloat(masque, coutJour)), std::string::npos) << jour;
    EXPECT_NE(parKg.find(vx::formatFloat(masque, cumul("0", "CRA_COUT1"))), std::string::npos) << parKg;
    // Each feed line prints its price under a title that says the price's basis.
    EXPECT_NE(texte.find(Traductor->Traduire(100800)), std::string::npos) << texte;
    auto& lignes = *DmRation->RatFichierDetailRation;
    int prix = 0;
    for (lignes.first(); !lignes.eof(); lignes.next())
        if (!lignes.fieldByName("DRA_NOALI").isNull()) {
            const std::string ligne = ligneDe(texte, lignes.fieldByName("DRA_NOM").asString());
            EXPECT_NE(ligne.find(vx::formatFloat(masque, 250)), std::string::npos) << ligne;
            ++prix;
        }
    EXPECT_GT(prix, 0);
    // The day's quantities on the day's row only.
    for (const char* champ : {"CRA_KGMS", "CRA_KGMB"}) {
        const std::string kg = vx::formatFloat(masque, cumul("1", champ));
        EXPECT_NE(jour.find(kg), std::string::npos) << champ << "\n" << jour;
        EXPECT_EQ(parKg.find(kg), std::string::npos) << champ << "\n" << parKg;
    }
}

// The quantities screen's price column is offered by its title in the grid
// configuration; once chosen, the ration's cost shows in the total rows.
TEST_F(RationPrintCommand, TheChosenPriceColumnShowsTheRationsCostInTheTotalRows)
{
    ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(m_classeur));
    ASSERT_NO_FATAL_FAILURE(prixEtCalcul(250));
    const double coutJour = cumul("1", "CRA_COUT1");
    ASSERT_GT(coutJour, 0);
    TFmQuantite& q = *FmQuantite;
    q.AppliquerVueOptimisation(false);
    DmRation->RatFichierDetailRation->first();
    const int lignes = q.dbgAlimentsRation->columnOfField("DRA_COUT1");
    const int cumuls = q.dbgCumulRation->columnOfField("CRA_COUT1");
    ASSERT_GE(lignes, 0);
    ASSERT_GE(cumuls, 0);
    ASSERT_FALSE(q.dbgCumulRation->column(cumuls).visible) << "the production's layout leaves prices out";
    const QString titre = q.dbgAlimentsRation->column(lignes).title;
    EXPECT_TRUE(titre.contains(QString::fromStdString(RatApp->Monnaie1.Symbole))) << titre.toStdString();
    EXPECT_FALSE(titre.contains(QLatin1Char('%'))) << titre.toStdString();

    bool propose = false;
    vxtest::whenModal([&](QWidget* w) {
        auto* choix = qobject_cast<TFmConfigurerGrilles*>(w);
        ASSERT_NE(choix, nullptr);
        // Every column the chooser offers has a title to be chosen by.
        for (int i = 0; i < choix->clbColonnes->count(); ++i) {
            QListWidgetItem* item = choix->clbColonnes->item(i);
            EXPECT_FALSE(item->text().trimmed().isEmpty()) << "entry " << i;
            if (item->text() == QString(titre).replace(QLatin1Char('\n'), QLatin1Char(' '))) {
                propose = true;
                item->setCheckState(Qt::Checked);
            }
        }
        choix->btFermer->click();
    });
    q.Item("MenuDetailConfigurerGrille")->trigger();
    ASSERT_TRUE(propose);
    EXPECT_TRUE(q.dbgAlimentsRation->column(lignes).visible);
    ASSERT_TRUE(q.dbgCumulRation->column(cumuls).visible);
    EXPECT_FALSE(q.dbgCumulRation->column(cumuls).title.trimmed().isEmpty());
    bool jour = false;
    for (int r = 0; r < q.dbgCumulRation->gridModel().rowCount(); ++r)
        if (q.dbgCumulRation->gridModel().value(r, "CRA_NOMCUMUL").string() == "1") {
            jour = true;
            QString texte = q.dbgCumulRation->gridModel().displayText(r, cumuls);
            texte.replace(QLatin1Char(','), QLatin1Char('.'));
            EXPECT_NEAR(texte.toDouble(), coutJour, 0.01) << texte.toStdString();
        }
    EXPECT_TRUE(jour);
}

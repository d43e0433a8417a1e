// A workbook whose rations belong to productions that have no parameter files
// (the ten-ration fixture: productions 4 to 13, each ration in a group of its
// own): every missing file is named once, with the production whose rations
// cannot be calculated, and the screens show the workbook's own names.
#include "core/Traductor.h"
#include "mainwindow/forms/FmQuantite.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "ration/RatFichierRation.h"

#include "GuiTestMain.h"
#include "ProgrammeFixture.h"

#include <QTabBar>

#include <filesystem>

namespace {

class ProductionManquante : public ProgrammeFixture {
protected:
    // How many messages so far name the file, and the first that does.
    int fois(const std::string& fichier, std::string* premier = nullptr) const
    {
        int n = 0;
        for (const auto& m : m_ui.messages()) {
            for (std::size_t p = m.text.find(fichier); p != std::string::npos; p = m.text.find(fichier, p + 1))
                ++n;
            if (premier && premier->empty() && m.text.find(fichier) != std::string::npos)
                *premier = m.text;
        }
        return n;
    }
    // The production's missing user file, as the message names it.
    std::string par(int production) const { return m_root + "Data/RA" + std::to_string(production) + ".par"; }
    // The message for a production whose user file is missing.
    std::string message(int production) const
    {
        std::string suite = texte(109931);
        suite.replace(suite.find("%s"), 2, std::to_string(production));
        return texte(100039) + par(production) + "\n\n" + suite;
    }
};

TEST_F(ProductionManquante, EachMissingFileNamedOnceWithItsProduction)
{
    const std::string classeur = m_root + "Dix.rat";
    std::filesystem::copy_file(std::string(VELANTIX_TEST_DATA) + "/workbooks/Dix.rat", classeur);
    ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(classeur));
    TFmQuantite& q = *FmQuantite;

    // Opening: the first ration's production 4, its file named once (its family,
    // numbered 4 as well, is that same file), in an error box.
    std::string premier;
    EXPECT_EQ(fois("RA4.par", &premier), 1);
    EXPECT_EQ(premier, message(4));
    ASSERT_FALSE(m_ui.messages().empty());
    EXPECT_EQ(m_ui.messages()[0].type, vx::ui::Error);
    EXPECT_EQ(m_ui.messages()[0].title, texte(100006));

    // The screen's title says which production it is, by its number, not by a
    // text the table lacks.
    std::string inconnue = texte(109932);
    inconnue.replace(inconnue.find("%s"), 2, "4");
    EXPECT_EQ(q.windowTitle().toStdString(), " -> " + inconnue);

    // The workbook's own names: ten groups all named "Texte 7", each holding
    // one ration named "Texte 1".
    ASSERT_EQ(q.tsRations->count(), 10);
    for (int i = 0; i < q.tsRations->count(); ++i)
        EXPECT_EQ(q.tsRations->tabText(i).toStdString(), "Texte 7") << i;
    EXPECT_EQ(onglets(q.tsClasseur), std::vector<QString>{QStringLiteral("Texte 1")});
    // Its feed lines by their own name "Texte 10", where the user reads them.
    vx::qt::DbGrid& noms = *q.dbgDetailTitre;
    const int colonne = noms.columnOfField("DRA_NOM");
    ASSERT_GE(colonne, 0);
    ASSERT_GT(noms.gridModel().rowCount(), 0);
    EXPECT_EQ(noms.gridModel().displayText(0, colonne).toStdString(), "Texte 10");

    // The user moves to the second ration (production 5), back to the first, then
    // to the second again: production 5 named once, production 4 not again.
    for (int onglet : {1, 0, 1}) {
        q.tsRations->setCurrentIndex(onglet);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(DmRation->RatFichierRation->fieldByName("RAT_TYPERAT").asInteger(), 5);
    EXPECT_EQ(fois("RA4.par"), 1);
    std::string cinq;
    EXPECT_EQ(fois("RA5.par", &cinq), 1);
    EXPECT_EQ(cinq, message(5));
    EXPECT_EQ(m_ui.messages().size(), 2u);
}

} // namespace

// Every print window on the calculated calculation workbook, its report template
// taken out of the data folder: the print says which file it misses, then the
// print error, writes nothing and leaves the window and the program as they were.
#include "analyses/forms/FmAnalyseEconomique.h"
#include "analyses/forms/FmAnalyseGlobale.h"
#include "analyses/forms/FmApportIntestinaux.h"
#include "analyses/forms/FmDeperditions.h"
#include "analyses/forms/FmIndicateursPerf.h"
#include "analyses/forms/FmSelectCriteresPrint.h"
#include "analyses/forms/OuvrirAnalyse.h"
#include "core/Edition.h"
#include "core/RatApplication.h"
#include "core/forms/Fenetres.h"
#include "mainwindow/forms/FmQuantite.h"
#include "ration/DmRation.h"
#include "ration/forms/FmEditionRation.h"

#include "AttenteModale.h"
#include "ProgrammeFixture.h"

#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <functional>
#include <optional>

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

class ImpressionSansModele : public ProgrammeFixture {
protected:
    void SetUp() override
    {
        ProgrammeFixture::SetUp();
        const std::string classeur = m_root + "Calcul.rat";
        std::filesystem::copy_file(std::string(VELANTIX_TEST_DATA) + "/workbooks/Calcul.rat", classeur);
        ASSERT_NO_FATAL_FAILURE(administrateur());
        ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(classeur));
        FmQuantite->activateWindow();
        QCoreApplication::processEvents();
        QTest::keyClick(FmQuantite, Qt::Key_F3);
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        for (QWidget* w : {static_cast<QWidget*>(TrouverFenetre<TFmAnalyseGlobale>()),
                           static_cast<QWidget*>(TrouverFenetre<TFmIndicateursPerf>()),
                           static_cast<QWidget*>(TrouverFenetre<TFmAnalyseEconomique>())})
            if (w)
                w->close();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TFmAnalyse*>(w))
                w->close();
        QCoreApplication::processEvents();
        fermer();
        QCoreApplication::processEvents();
        ProgrammeFixture::TearDown();
    }
    // The gauge window's print: the choice of gauges answered as it comes.
    void imprimerJauges(TFmAnalyse* f, const std::string& pdf)
    {
        bool vu = false, ferme = false;
        auto timer = quandModal<TFmSelectCriteresPrint>([&](TFmSelectCriteresPrint* d) {
            vu = true;
            d->FichierSortie = q(pdf);
            QObject::connect(d, &QDialog::finished, [&] { ferme = true; });
            d->btValider->click();
        });
        f->btImprimer->click();
        arreter(timer);
        EXPECT_TRUE(vu);
        EXPECT_TRUE(ferme);
    }
};

TEST_F(ImpressionSansModele, SaysWhichFileThenStopsWithoutWriting)
{
    struct Cas {
        const char* modele;
        bool autreEdition;
        // Opens the window and prints into the file; the print's own answer when it gives one.
        std::function<std::optional<bool>(const std::string&)> imprimer;
    };
    const Cas cas[] = {
        {"VelantixGlob.rtm", false,
         [this](const std::string& pdf) -> std::optional<bool> {
             declencher("acAnalyseGlobale");
             TFmAnalyseGlobale* f = TrouverFenetre<TFmAnalyseGlobale>();
             EXPECT_NE(f, nullptr);
             if (f) {
                 f->FichierSortie = q(pdf);
                 f->btImprimer->click();
             }
             return std::nullopt;
         }},
        {"Deper.rtm", true,
         [](const std::string& pdf) -> std::optional<bool> {
             auto* f = OuvrirFenetreAnalyse<TFmDeperditions>();
             QCoreApplication::processEvents();
             EXPECT_TRUE(f->btImprimer->isEnabled());
             f->FichierSortie = q(pdf);
             f->btImprimer->click();
             return std::nullopt;
         }},
        {"IndicPerf.rtm", false,
         [this](const std::string& pdf) -> std::optional<bool> {
             m_w->acIndicateursPerformanceExecute();
             QCoreApplication::processEvents();
             TFmIndicateursPerf* f = TrouverFenetre<TFmIndicateursPerf>();
             EXPECT_NE(f, nullptr);
             if (f) {
                 f->FichierSortie = q(pdf);
                 f->btPrint->click();
             }
             return std::nullopt;
         }},
        {"Eco.rtm", false,
         [this](const std::string& pdf) -> std::optional<bool> {
             m_w->acAnalyseEconomiqueExecute();
             QCoreApplication::processEvents();
             TFmAnalyseEconomique* f = TrouverFenetre<TFmAnalyseEconomique>();
             EXPECT_NE(f, nullptr);
             return f ? std::optional<bool>(f->Imprimer(q(pdf))) : std::nullopt;
         }},
        // The gauge windows print from one template, another in the other edition.
        {"VxAnalyse.rtm", false,
         [this](const std::string& pdf) -> std::optional<bool> {
             imprimerJauges(OuvrirFenetreAnalyse<TFmApportIntestinaux>(), pdf);
             return std::nullopt;
         }},
        {"Analyse.rtm", true,
         [this](const std::string& pdf) -> std::optional<bool> {
             imprimerJauges(OuvrirFenetreAnalyse<TFmApportIntestinaux>(), pdf);
             return std::nullopt;
         }},
        {"VxRation.rtm", false,
         [](const std::string& pdf) -> std::optional<bool> {
             return ImprimerRation(nullptr, q(pdf));
         }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.modele);
        EditionAlternativeForcee edition(c.autreEdition);
        const std::string modele = m_root + "Data/" + c.modele;
        std::filesystem::remove(modele);
        const std::string pdf = m_root + "sans-modele.pdf";
        const int ration = courante();
        m_ui.clear();
        const std::optional<bool> imprime = c.imprimer(pdf);
        if (imprime) {
            EXPECT_FALSE(*imprime);
        }
        ASSERT_EQ(m_ui.messages().size(), 1u);
        EXPECT_EQ(m_ui.messages()[0].text, texte(100039) + modele);
        EXPECT_EQ(m_ui.messages()[0].type, vx::ui::Error);
        EXPECT_EQ(m_ui.errorBoxes(), std::vector<std::string>{texte(100000)});
        EXPECT_FALSE(std::filesystem::exists(pdf));
        EXPECT_FALSE(m_ui.busy());
        EXPECT_EQ(courante(), ration);
    }
}

} // namespace

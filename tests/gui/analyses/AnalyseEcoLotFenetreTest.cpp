// The beef batch's economics window on a list of fattening rations, driven
// through its fields: defaults, the head counts that follow each other, the
// carcass weight and yield, the figures saved on close and back on the same
// series, the live-weight mode and the print.
#include "analyses/forms/FmAnalyseGlobaleEcoBV.h"

#include "analyses/EconomieLot.h"
#include "core/RatApplication.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "platform/text/NumberFormat.h"
#include "ration/DmRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"

#include "Capture.h"
#include "PdfText.h"
#include "ProgrammeFixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <cstdlib>

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

class AnalyseEcoLotFenetre : public ProgrammeFixture {
protected:
    void TearDown() override
    {
        if (m_f) {
            m_f->ModifieEco = false;
            m_f->close();
        }
        QCoreApplication::processEvents();
        fermer();
        QCoreApplication::processEvents();
        ProgrammeFixture::TearDown();
    }
    // Three fattening bulls of 20 head: 100, 150 and 120 days, final weights
    // 420, 610.6 and 700; the first current.
    void ouvrir()
    {
        const std::string classeur = classeurDix("Lot.rat", 3, [](vx::Dataset& rat, int i) {
            troupeau(rat, i);
            rat.fieldByName("RAT_ESPECE").setAsInteger(20);
            rat.fieldByName("RAT_TYPERAT").setAsInteger(20470);
            rat.fieldByName("RAT_NBREANX").setAsInteger(20);
            rat.fieldByName("RAT_DUREE").setAsInteger(std::array{100, 150, 120}[std::size_t(i)]);
            rat.fieldByName("RAT_PDSFIN").setAsFloat(std::array{420.0, 610.6, 700.0}[std::size_t(i)]);
        });
        ASSERT_NO_FATAL_FAILURE(administrateur());
        ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(classeur));
        vx::Dataset& rat = *DmRation->RatFichierRation;
        for (rat.first(); !rat.eof(); rat.next())
            m_rations.push_back(std::to_string(rat.fieldByName("RAT_NORAT").asInteger()));
        rat.first();
        QCoreApplication::processEvents();
    }
    // The current ration sold on carcass: no live-weight price.
    void carcasse()
    {
        auto& par = *DmRation->RatFichierParamRation;
        par.SetParamValue("ECOPRIXKGCARC", "4.5", 500);
        par.SetParamValue("ECORDTCARC", "57", 500);
        const bool filtre = par.filtered();
        par.setFiltered(false);
        const std::array<vx::Variant, 3> cle{vx::Variant(std::string("ECOPRIXKGPDSVIF")),
                                             vx::Variant(std::int32_t(RatApp->NoRation)), vx::Variant(std::int32_t(500))};
        if (par.locate("PAR_ID;PAR_NORAT;PAR_CODETYPE", cle))
            par.remove();
        par.setFiltered(filtre);
    }
    TFmAnalyseGlobaleEcoBV& montrer(const std::vector<std::string>& rations)
    {
        m_f = new TFmAnalyseGlobaleEcoBV(nullptr);
        m_f->AssignerRations(rations);
        m_f->show();
        QCoreApplication::processEvents();
        return *m_f;
    }
    // A value put into the field at once, over its text (as pasted).
    static void taper(QLineEdit* e, const QString& texte)
    {
        e->setFocus();
        e->selectAll();
        e->insert(texte);
        QCoreApplication::processEvents();
    }
    // Keys typed into the field over its text, one by one.
    static void frapper(QLineEdit* e, const QString& touches)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, touches);
        QCoreApplication::processEvents();
    }
    static QString cellule(vx::qt::DbGrid* g, int row, int col) { return g->gridModel().displayText(row, col); }
    static std::string champ(const std::string& no, const char* nom)
    {
        auto& rat = *DmRation->RatFichierRation;
        const vx::Bookmark b = rat.bookmark();
        auto avant = std::move(rat.MemAfterScroll);
        rat.MemAfterScroll = nullptr;
        rat.locate("RAT_NORAT", vx::Variant(std::int32_t(std::stoi(no))));
        std::string v = rat.fieldByName(nom).asString();
        rat.gotoBookmark(b);
        rat.MemAfterScroll = std::move(avant);
        return v;
    }
    // Every label shown whole: none cut by its column.
    static void libellesEntiers(QWidget& f)
    {
        QCoreApplication::processEvents();
        for (QLabel* l : f.findChildren<QLabel*>())
            if (l->isVisible() && !l->wordWrap() && !l->text().isEmpty())
                EXPECT_GE(l->contentsRect().width(), l->fontMetrics().horizontalAdvance(l->text()))
                    << l->objectName().toStdString() << ": " << l->text().toStdString();
    }
    void photo(const char* nom) { capturer(m_f, nom); }

    QPointer<TFmAnalyseGlobaleEcoBV> m_f;
    std::vector<std::string> m_rations;
};

TEST_F(AnalyseEcoLotFenetre, DefaultsAndHeadCountsFollowEachOther)
{
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    carcasse();
    TFmAnalyseGlobaleEcoBV& f = montrer(m_rations);
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Analyse économique de lot"));
    EXPECT_FALSE(f.VentePoidsVif());
    EXPECT_FALSE(f.lbAvertissement->isVisible()) << "shown by its caller only";
    EXPECT_EQ(f.EdNbBVAchetes->text(), "20");
    EXPECT_EQ(f.edNbAnxAbattus->text(), "20");
    EXPECT_EQ(f.EdPxAchatBV->text(), "750");
    EXPECT_EQ(f.edPdsFin->text(), "700");
    EXPECT_EQ(f.edPrixKgCarc->text(), "4.50");
    EXPECT_EQ(f.edRdmtCarc->text(), "57.00");
    EXPECT_EQ(f.edPdsCarcasse->text(), "399");
    EXPECT_EQ(f.edHaMaisParAnimal->text(), "0.15");
    EXPECT_EQ(f.edDureeEngAnxUrg->text(), "370");
    EXPECT_EQ(f.lbDuree->text(), "370");
    EXPECT_EQ(f.lbTauxMortalite->text(), "0.0");
    EXPECT_EQ(f.lblMonnaie1->text(), q("Prix d'achat par animal (" + RatApp->Monnaie1.Symbole + ")"));
    EXPECT_EQ(f.lbAJ->text(), q(RatApp->Monnaie1.Symbole + "/a/jour"));
    EXPECT_TRUE(f.lbCollective->text().endsWith('.'));
    EXPECT_FALSE(f.ModifieEco);
    // Sales: 4.5 x 20 x 399.
    EXPECT_EQ(cellule(f.dgGains, 0, 5), q(vx::formatFloat(",0", 4.5 * 20 * 399)));
    EXPECT_EQ(f.dgCharges->gridModel().rowCount(), 11);
    EXPECT_EQ(f.dgMarge->gridModel().rowCount(), 1);
    libellesEntiers(f);
    photo("FmAnalyseGlobaleEcoBV.png");

    struct Cas {
        const char* nom;
        int champ; // 0 N, 1 Ns, 2 Nu
        const char* tape;
        const char *n, *ns, *nu, *mortalite;
    } cas[] = {
        {"three emergencies lower the slaughtered", 2, "3", "20", "17", "3", "0.0"},
        {"more slaughtered raise the bought", 1, "19", "22", "19", "3", "0.0"},
        {"fewer bought than slaughtered", 0, "10", "10", "10", "0", "0.0"},
        {"bought between", 0, "12", "12", "10", "0", "16.7"},
        {"two emergencies fit in", 2, "2", "12", "10", "2", "0.0"},
        {"emergencies above all: never below 0", 2, "15", "15", "0", "15", "0.0"},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        QLineEdit* e = std::array{f.EdNbBVAchetes, f.edNbAnxAbattus, f.edNbAbattusUrg}[std::size_t(k.champ)];
        taper(e, k.tape);
        EXPECT_EQ(f.EdNbBVAchetes->text(), k.n);
        EXPECT_EQ(f.edNbAnxAbattus->text(), k.ns);
        EXPECT_EQ(f.edNbAbattusUrg->text(), k.nu);
        EXPECT_EQ(f.lbTauxMortalite->text(), k.mortalite);
    }
    EXPECT_TRUE(f.ModifieEco);

    // Emergency days beyond the batch's come back to them.
    taper(f.edDureeEngAnxUrg, "400");
    EXPECT_EQ(f.edDureeEngAnxUrg->text(), "370");
    // Carcass weight and yield follow each other; without a final weight the yield stays.
    taper(f.edPdsCarcasse, "350");
    EXPECT_EQ(f.edRdmtCarc->text(), "50.00");
    taper(f.edPdsFin, "600");
    EXPECT_EQ(f.edPdsCarcasse->text(), "300");
    taper(f.edPdsFin, "0");
    EXPECT_EQ(f.edPdsCarcasse->text(), "0");
    taper(f.edPdsCarcasse, "250");
    EXPECT_EQ(f.edRdmtCarc->text(), "50.00");
    // Keys: letters dropped, no decimal in a count, either separator in a price.
    frapper(f.EdNbBVAchetes, "1a.5");
    EXPECT_EQ(f.EdNbBVAchetes->text(), "15");
    frapper(f.edHaMaisParAnimal, "0,2");
    EXPECT_EQ(f.edHaMaisParAnimal->text(), "0.2");
    EXPECT_EQ(cellule(f.dgGains, 4, 5), q(vx::formatFloat(",0", 0.2 * f.Lot().Param.PMais * 15)));
}

TEST_F(AnalyseEcoLotFenetre, FiguresSavedOnCloseComeBackWithTheSameSeries)
{
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    carcasse();
    {
        TFmAnalyseGlobaleEcoBV& f = montrer(m_rations);
        taper(f.EdPxAchatBV, "812.5");
        taper(f.edNbAbattusUrg, "1");
        taper(f.edPxAbattusUrg, "300");
        m_ui.clear();
        m_ui.queueAnswer(vx::ui::ResultYes);
        f.btFermer->click();
        QCoreApplication::processEvents();
        ASSERT_EQ(m_ui.messages().size(), 1u);
        EXPECT_EQ(m_ui.messages()[0].text, "Enregistrer vos modifications ?");
        EXPECT_EQ(m_ui.messages()[0].title, "Confirmation");
        EXPECT_EQ(m_ui.messages()[0].buttons, vx::ui::ButtonYes | vx::ui::ButtonNo);
    }
    EXPECT_TRUE(m_f.isNull());
    const std::string stocke = champ(m_rations[0], "RAT_PARAMS2");
    EXPECT_EQ(stocke, "20$812.5$19$700$4.50$57.00$399$1$300$370$0.15");
    EXPECT_FALSE(champ(m_rations[2], "RAT_GUID").empty()) << "each ration of the ring has a GUID";
    EXPECT_EQ(champ(m_rations[0], "RAT_PARAMS1"), champ(m_rations[2], "RAT_GUID"));
    EXPECT_EQ(champ(m_rations[1], "RAT_PARAMS1"), champ(m_rations[0], "RAT_GUID"));
    EXPECT_EQ(champ(m_rations[2], "RAT_PARAMS1"), champ(m_rations[1], "RAT_GUID"));
    EXPECT_EQ(courante(), std::stoi(m_rations[0])) << "the current ration stays";

    // The same series: the figures as stored, decimals included, and nothing to save.
    {
        TFmAnalyseGlobaleEcoBV& f = montrer(m_rations);
        EXPECT_EQ(f.EdPxAchatBV->text(), "812.5");
        EXPECT_EQ(f.edNbAnxAbattus->text(), "19");
        EXPECT_EQ(f.edNbAbattusUrg->text(), "1");
        EXPECT_DOUBLE_EQ(f.Lot()[LotPxAchat], 812.5);
        EXPECT_EQ(cellule(f.dgCharges, 0, 5), q(vx::formatFloat(",0", 20 * 812.5)));
        EXPECT_EQ(cellule(f.dgGains, 1, 5), "300");
        EXPECT_FALSE(f.ModifieEco);
        m_ui.clear();
        f.close();
        QCoreApplication::processEvents();
        EXPECT_TRUE(m_ui.messages().empty());
    }
    // Another order: the defaults; closing without saving leaves the workbook's figures.
    {
        TFmAnalyseGlobaleEcoBV& f = montrer({m_rations[1], m_rations[0], m_rations[2]});
        EXPECT_EQ(f.EdPxAchatBV->text(), "750");
        taper(f.EdPxAchatBV, "900");
        m_ui.queueAnswer(vx::ui::ResultNo);
        f.close();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(champ(m_rations[0], "RAT_PARAMS2"), stocke);
}

TEST_F(AnalyseEcoLotFenetre, LiveWeightModeSellsOnTheFinalWeight)
{
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    auto& par = *DmRation->RatFichierParamRation;
    par.SetParamValue("ECOPRIXKGPDSVIF", "2.5", 500);
    TFmAnalyseGlobaleEcoBV& f = montrer({m_rations[0], m_rations[1]});
    EXPECT_TRUE(f.VentePoidsVif());
    EXPECT_EQ(f.GroupBoxAbattages->title(), "Ventes");
    EXPECT_EQ(f.lbAbattages->text(), "Nombre de bovins vendus");
    EXPECT_FALSE(f.edPdsCarcasse->isVisible());
    EXPECT_FALSE(f.lbPdsCarc->isVisible());
    EXPECT_FALSE(f.edRdmtCarc->isEnabled());
    EXPECT_EQ(f.lbPrixKgCarc->text(), q("Prix du Kg de poids vif (" + RatApp->Monnaie1.Symbole + ")"));
    EXPECT_EQ(f.edPdsFin->text(), "611");
    // The yield field shows the price of one animal; its first showing counts as a change.
    EXPECT_EQ(f.edRdmtCarc->text(), "1527.5");
    EXPECT_TRUE(f.ModifieEco);
    EXPECT_EQ(cellule(f.dgGains, 0, 5), q(vx::formatFloat(",0", 2.5 * 20 * 611)));
    taper(f.edPdsFin, "600");
    EXPECT_EQ(f.edRdmtCarc->text(), "1500.0");
    EXPECT_EQ(cellule(f.dgGains, 0, 5), q(vx::formatFloat(",0", 2.5 * 20 * 600)));
    libellesEntiers(f);
    photo("FmAnalyseGlobaleEcoBVVif.png");
}

TEST_F(AnalyseEcoLotFenetre, PrintShowsFiguresRowsMarginAndFrame)
{
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    carcasse();
    TFmAnalyseGlobaleEcoBV& f = montrer(m_rations);
    const std::string pdf = m_root + "Lot.pdf";
    ASSERT_TRUE(f.Imprimer(q(pdf)));
    const std::string t = pdfText(pdf);
    ASSERT_FALSE(t.empty());
    // (pdftotext joins "fi" into one ligature and drops a leading blank)
    for (const char* s : {"Analyse économique de lot", "Vente d'animaux", "Achat des animaux", "- dont Fourrages",
                          "Frais vétérinaire", "Marge brute", "Total", "Classeur :", "Lot",
                          "Rendement de carcasse (%)", "Taux de mortalité (%)"})
        EXPECT_NE(t.find(s), std::string::npos) << s;
    EXPECT_NE(t.find(q(vx::formatFloat(",0", 4.5 * 20 * 399)).toStdString()), std::string::npos);
    EXPECT_NE(t.find(f.lbCollective->text().toStdString()), std::string::npos);
    EXPECT_NE(t.find(f.Lot().Marge.fieldByName("PRIX5").asString()), std::string::npos) << "the margin";
    EXPECT_NE(t.find(texte(100156)), std::string::npos);
    capturerPdf(pdf, "EcoLotBV");
}

} // namespace

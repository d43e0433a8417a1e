// Feed mixes driven through the quantities screen on the calculation fixture
// workbook (a dairy cow: maize silage, wheat and soya bean meal calculated, a
// mineral fixed): wheat and soya made a mix by typing its number, a share typed,
// the mix completed, shown, saved as a feed, and the ration calculated.
#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "feeds/DmAliments.h"
#include "feeds/RatFichierAliment.h"
#include "mainwindow/DispositionQuantite.h"
#include "mainwindow/forms/FmPrincipale.h"
#include "mainwindow/forms/FmQuantite.h"
#include "optim/CalculMelange.h"
#include "optim/forms/FmDetailMelange.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "platform/text/NumberFormat.h"
#include "ration/DmRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatParametres.h"

#include "ProgrammeFixture.h"
#include "GuiTestMain.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <filesystem>

namespace {

using vx::qt::DbGrid;

class QuantiteMelanges : public ProgrammeFixture {
protected:
    void SetUp() override
    {
        ProgrammeFixture::SetUp();
        // The default feed file open, where a mix is saved.
        ASSERT_NO_FATAL_FAILURE(administrateurAvecAliments());
        vx::FormatSettings::setDecimalSeparator('.');
        m_classeur = m_root + "Calcul.rat";
        std::filesystem::copy_file(std::string(VELANTIX_TEST_DATA) + "/workbooks/Calcul.rat", m_classeur);
    }
    void ouvrir()
    {
        ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(m_classeur));
        FmQuantite->activateWindow();
        FmQuantite->tsClasseur->setCurrentIndex(0);
        QCoreApplication::processEvents();
        // The production's layout with the mix columns after the dry matter, as a
        // user would configure the value grid.
        std::vector<EtatColonneValeur> colonnes;
        for (const char* c : {"PMS", "NOMEL", "PCTMEL", "UEL", "UFL", "PDIN", "PDIE", "CADIG", "PDIG"})
            colonnes.push_back({std::string("DRA_") + c, 60, true, false});
        EnregistrerColonnesValeurs(*RatApp->ParametresCourants, colonnes);
        FmQuantite->LoadGridLayout();
        ASSERT_EQ(FmQuantite->dbgAlimentsRation->columnOfField("DRA_NOMEL"), 1);
        m_ui.clear();
    }
    static void aller(int noAliment)
    {
        ASSERT_TRUE(t().locate("DRA_NOALI", vx::Variant(std::int32_t(noAliment)))) << noAliment;
    }
    static double valeur(int noAliment, const char* champ)
    {
        const vx::Bookmark b = t().bookmark();
        double v = -1;
        if (t().locate("DRA_NOALI", vx::Variant(std::int32_t(noAliment))))
            v = t().fieldByName(champ).asFloat();
        t().gotoBookmark(b);
        return v;
    }
    // Types a value into a cell of the current line as a user does, Enter posting it.
    static void saisir(DbGrid* g, const char* champ, const char* valeur)
    {
        focaliser(g, champ);
        ASSERT_GE(g->columnOfField(champ), 0) << champ;
        // The first key opens the cell's editor, which takes the others.
        const std::string v = valeur;
        QTest::keyClicks(g, QString::fromStdString(v.substr(0, 1)));
        QWidget* editeur = QApplication::focusWidget();
        ASSERT_NE(editeur, nullptr);
        QTest::keyClicks(editeur, QString::fromStdString(v.substr(1)));
        QTest::keyClick(editeur, Qt::Key_Return);
        QCoreApplication::processEvents();
        ASSERT_FALSE(t().isEditing());
    }
    int compterMessages(const std::string& debut) const
    {
        int n = 0;
        for (const auto& m : m_ui.messages())
            n += m.text.rfind(debut, 0) == 0;
        return n;
    }

    static constexpr int Mais = 3, Ble = 16, Soja = 20;
    std::string m_classeur;
};

TEST_F(QuantiteMelanges, TwoConcentratesMixedCompletedShownSavedAndCalculated)
{
    ouvrir();
    TFmQuantite& q = *FmQuantite;
    DbGrid* valeurs = q.dbgAlimentsRation;

    // A feed line without a mix number offers no mix command but the calculator, which the main window installs.
    aller(Ble);
    EXPECT_FALSE(q.acDetailMelange->isEnabled());
    EXPECT_FALSE(q.acDetailCompleterMelange->isEnabled());
    EXPECT_FALSE(q.acDetailNouveauMelange->isEnabled());
    EXPECT_TRUE(q.acDetailCreerMelange->isEnabled());
    ASSERT_NE(q.Item("MenuCreerUnMelange"), nullptr);
    EXPECT_TRUE(q.pmAlimentRation->actions().contains(q.Item("MenuCreerUnMelange")));
    // Ctrl+M opens the calculator with the screen as owner.
    QWidget* proprietaire = nullptr;
    q.CalculateurMelange = [&proprietaire](QWidget* p) { proprietaire = p; };
    q.ActualiserCommandesMelange();
    EXPECT_TRUE(q.acDetailCreerMelange->isEnabled());
    focaliser(valeurs, "DRA_UFL");
    QTest::keyClick(valeurs, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(proprietaire, &q);
    q.CalculateurMelange = nullptr;
    q.ActualiserCommandesMelange();

    // Mix number 1 typed on wheat, then on soya: the shares follow their quantities (4 and 2 kg).
    saisir(valeurs, "DRA_NOMEL", "1");
    EXPECT_TRUE(q.acDetailMelange->isEnabled());
    EXPECT_TRUE(q.acDetailCompleterMelange->isEnabled());
    EXPECT_TRUE(q.acDetailNouveauMelange->isEnabled());
    aller(Soja);
    saisir(valeurs, "DRA_NOMEL", "1");
    EXPECT_NEAR(valeur(Ble, "DRA_PCTMEL") + valeur(Soja, "DRA_PCTMEL"), 100, 1e-9);

    // Wheat at 60 %: soya keeps its third, and the mix no longer totals 100 %.
    aller(Ble);
    saisir(valeurs, "DRA_PCTMEL", "60");
    const double soja = valeur(Soja, "DRA_PCTMEL");
    ASSERT_GT(60 + soja, 90);
    ASSERT_LT(60 + soja, 99.5);
    focaliser(valeurs, "DRA_UFL");
    QTest::keyClick(valeurs, Qt::Key_F6);
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.lastMessage(),
              texte(100092) + " 1 " + texte(100093) + " " + vx::formatFloat("0.00", 60 + soja) + "%");
    EXPECT_EQ(m_ui.messages().back().type, 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Completed with soya: 40 %.
    aller(Soja);
    ASSERT_TRUE(q.acDetailCompleterMelange->isEnabled());
    q.acDetailCompleterMelange->trigger();
    EXPECT_NEAR(valeur(Soja, "DRA_PCTMEL"), 40, 1e-9);
    EXPECT_NEAR(valeur(Ble, "DRA_PCTMEL"), 60, 1e-9);

    // F6 shows the mix: concentrates only, so no fill value and values per kg as fed.
    const double pdie = 0.6 * valeur(Ble, "DRA_PDIE") + 0.4 * valeur(Soja, "DRA_PDIE");
    const double pms = 0.6 * valeur(Ble, "DRA_PMS") + 0.4 * valeur(Soja, "DRA_PMS");
    bool montre = false;
    vxtest::whenModal([&](QWidget* w) {
        auto* d = dynamic_cast<TFmDetailMelange*>(w);
        ASSERT_NE(d, nullptr);
        montre = true;
        EXPECT_EQ(d->EditNom->text().toStdString(), "Mélange n°1");
        EXPECT_EQ(d->EditPMS->text().toStdString(), t().fieldByName("DRA_PMS").displayTextOf(vx::Variant(pms)));
        EXPECT_EQ(d->Edit("EditPDIE")->text().toStdString(),
                  t().fieldByName("DRA_PDIE").displayTextOf(vx::Variant(pdie)));
        EXPECT_TRUE(d->Edit("EditUEL")->text().isEmpty());
        EXPECT_TRUE(d->Label("LabelUEL")->font().bold());
        EXPECT_FALSE(d->Edit("EditBIOPH")->text().isEmpty());
        // A mix without fill value: its name in the concentrates' colour.
        EXPECT_EQ(d->EditNom->palette().color(QPalette::Base), QColor(206, 227, 231));
        EXPECT_TRUE(d->Label("lbUnitVal1")->text().endsWith("/kg"));
        d->BitBtnFermer->click();
    });
    focaliser(valeurs, "DRA_UFL");
    QTest::keyClick(valeurs, Qt::Key_F6);
    EXPECT_TRUE(montre);

    // Saved as a feed under the name asked for; the card is declined.
    vx::Dataset& aliments = *DmAliments->RatFichierAliment;
    const int nbAliments = aliments.recordCount();
    m_ui.clear();
    m_ui.queueText(std::string("Blé soja 60/40"));
    m_ui.queueAnswer(7);
    ASSERT_TRUE(q.acDetailNouveauMelange->isEnabled());
    q.acDetailNouveauMelange->trigger();
    ASSERT_EQ(m_ui.textCalls().size(), 1u);
    EXPECT_EQ(m_ui.textCalls()[0].request.title, texte(100175));
    EXPECT_EQ(m_ui.textCalls()[0].request.label, texte(100176));
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.lastMessage(), texte(100100));
    EXPECT_EQ(aliments.recordCount(), nbAliments + 1);
    ASSERT_TRUE(aliments.locate("ALI_NOM", vx::Variant(std::string("Blé soja 60/40"))));
    EXPECT_NEAR(aliments.fieldByName("ALI_PDIE").asFloat(), pdie, 1e-9);
    EXPECT_NEAR(aliments.fieldByName("ALI_PMS").asFloat(), pms, 1e-9);
    EXPECT_TRUE(aliments.fieldByName("ALI_UEL").isNull());
    EXPECT_TRUE(aliments.fieldByName("ALI_UEB").isNull());
    // The ration's lines are not changed.
    EXPECT_EQ(t().fieldByName("DRA_NOALI").asInteger(), Soja);
    EXPECT_NEAR(valeur(Soja, "DRA_PCTMEL"), 40, 1e-9);

    // F3 calculates the ration: the mix is found as one feed, its parts in their shares.
    const double avant = valeur(Ble, "DRA_KGMB");
    m_ui.clear();
    focaliser(valeurs, "DRA_UFL");
    QTest::keyClick(valeurs, Qt::Key_F3);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_w->Panel(2).isEmpty()) << m_w->Panel(2).toStdString();
    EXPECT_TRUE(m_w->Action("acRationDefaireCalcul")->isEnabled());
    EXPECT_NE(valeur(Ble, "DRA_KGMB"), avant);
    EXPECT_GT(valeur(Soja, "DRA_KGMB"), 0);
    EXPECT_NEAR(valeur(Ble, "DRA_KGMB") / valeur(Soja, "DRA_KGMB"), 60.0 / 40.0, 1e-6);
    EXPECT_GT(valeur(Mais, "DRA_KGMB"), 0);
    EXPECT_NEAR(valeur(Ble, "DRA_PCTMEL") + valeur(Soja, "DRA_PCTMEL"), 100, 1e-6);
    photo(&q);
}

// A calculated mix of wheat and soya, which give neither a fibrosity index nor
// ADF (no feed of the library does): its line shows them empty, and so do the
// totals once the ration is calculated, never 0.
TEST_F(QuantiteMelanges, AMixWithoutFibrosityShowsItUnknownOnItsLineAndInTheTotals)
{
    ouvrir();
    TFmQuantite& q = *FmQuantite;
    std::vector<LigneMelange> composants;
    for (const auto& [no, part] : {std::pair{Ble, 60.0}, std::pair{Soja, 40.0}}) {
        aller(no);
        LigneMelange l;
        for (int i = 0; i < t().fieldCount(); ++i)
            if (const vx::Field& f = t().field(i); f.isNumeric() && !f.isNull())
                l.emplace(f.name(), f.asFloat());
        l["DRA_PCTMEL"] = part;
        ASSERT_EQ(l.count("DRA_IFIB") + l.count("DRA_LC"), 0u) << no;
        composants.push_back(std::move(l));
    }
    // The head as the mix calculator's validation writes it, 1 kg as fed.
    struct SansSubstitution : ISubstitutionMelange {
        double TauxLaitDef(double, double) override { return 0; }
        double TauxCalcule(double, double) override { return 0; }
    } taux;
    ContexteTeteMelange ctx;
    ctx.TypeUE = "UEL";
    ctx.TypeUF = "UFL";
    ctx.TypeCalcul = RatApp->TypeCalcul;
    {
        auto occupe = DmRation->Occuper();
        ASSERT_TRUE(t().append());
        t().fieldByName("DRA_ORDRE").setAsInteger(900);
        t().fieldByName("DRA_TYPE1LIGNE").setAsInteger(5);
        t().fieldByName("DRA_TYPE2LIGNE").setAsInteger(0);
        t().fieldByName("DRA_NOM").setAsString(texte(27001));
        ASSERT_TRUE(t().post());
        ASSERT_TRUE(EcrireValeursTeteMelange(t(), composants, ctx, taux));
        ASSERT_TRUE(t().edit());
        t().fieldByName("DRA_CALC").setAsBoolean(false);
        t().fieldByName("DRA_KGMB").setAsFloat(1);
        ASSERT_TRUE(t().post());
    }
    focaliser(q.dbgAlimentsRation, "DRA_UFL");
    QTest::keyClick(q.dbgAlimentsRation, Qt::Key_F3);
    QCoreApplication::processEvents();
    ASSERT_TRUE(m_w->Panel(2).isEmpty()) << m_w->Panel(2).toStdString();

    const auto& lignes = q.dbgAlimentsRation->gridModel();
    int tete = -1;
    for (int r = 0; r < lignes.rowCount(); ++r)
        if (lignes.value(r, "DRA_TYPE1LIGNE").number() == 5)
            tete = r;
    ASSERT_GE(tete, 0);
    EXPECT_GT(lignes.value(tete, "DRA_PDIE").number(), 0);
    const auto& totaux = q.dbgCumulRation->gridModel();
    int jour = -1, parKg = -1;
    for (int r = 0; r < totaux.rowCount(); ++r) {
        const std::string code = totaux.value(r, "CRA_NOMCUMUL").string();
        if (code == "1")
            jour = r;
        else if (code == "0")
            parKg = r;
    }
    ASSERT_GE(jour, 0);
    ASSERT_GE(parKg, 0);
    EXPECT_FALSE(totaux.displayText(jour, q.dbgCumulRation->columnOfField("CRA_PDIE")).isEmpty());
    for (const char* code : {"IFIB", "LC"}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(lignes.displayText(tete, q.dbgAlimentsRation->columnOfField(std::string("DRA_") + code)), "");
        for (int r : {jour, parKg})
            EXPECT_EQ(totaux.displayText(r, q.dbgCumulRation->columnOfField(std::string("CRA_") + code)), "") << r;
    }
}

// Completing a mix whose other lines already exceed 100 % is refused with a
// message; the line keeps its share.
TEST_F(QuantiteMelanges, CompletingAMixAlreadyOver100IsRefused)
{
    ouvrir();
    TFmQuantite& q = *FmQuantite;
    DbGrid* valeurs = q.dbgAlimentsRation;
    for (int no : {Mais, Ble, Soja}) {
        aller(no);
        saisir(valeurs, "DRA_NOMEL", "2");
    }
    aller(Mais);
    saisir(valeurs, "DRA_PCTMEL", "70");
    aller(Ble);
    saisir(valeurs, "DRA_PCTMEL", "50");
    aller(Soja);
    const double part = valeur(Soja, "DRA_PCTMEL");
    const double autres = valeur(Mais, "DRA_PCTMEL") + valeur(Ble, "DRA_PCTMEL");
    ASSERT_GT(autres, 100);
    m_ui.clear();
    q.acDetailCompleterMelange->trigger();
    EXPECT_NEAR(valeur(Soja, "DRA_PCTMEL"), part, 1e-9);
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.lastMessage(), texte(109151) + " 2 : " + vx::formatFloat("0.00", autres) + " %");
    EXPECT_FALSE(t().isEditing());
}

} // namespace

// The least-cost optimisation as the user runs it: the quantities screen's
// optimisation view, constraints typed in its minimum and maximum grids, F3,
// then the lines, the three result rows and the grids that show them; the
// no-solution message; the study of a choice group with its progress window
// and its cancel button; the solver's files written only with Shift and
// Control held. On the calculation fixture's dairy cow (maize silage, wheat
// and soya bean meal to compute, a mineral fixed).
#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "mainwindow/ReglesQuantite.h"
#include "mainwindow/forms/FmPrincipale.h"
#include "mainwindow/forms/FmQuantite.h"
#include "optim/ServicesOptimisation.h"
#include "optim/forms/FmAbortOptim.h"
#include "optim/forms/FmOptimChoiceResults.h"
#include "platform/dataset/Dataset.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "platform/text/NumberFormat.h"
#include "ration/DmRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"

#include "ProgrammeFixture.h"
#include "GuiTestMain.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace {

using vx::qt::DbGrid;

// Prices per the currency's kilogram basis, by feed number.
const std::map<int, double> kPrix = {{3, 35}, {16, 190}, {20, 380}, {36, 600}};

class OptimisationCommand : public ProgrammeFixture {
protected:
    void SetUp() override
    {
        ProgrammeFixture::SetUp();
        administrateur();
        RatApp->Utilisateur->DroitsUtilisateur.fill(true);
        vx::FormatSettings::setDecimalSeparator('.');
    }
    void TearDown() override
    {
        fermer();
        QCoreApplication::processEvents();
        ProgrammeFixture::TearDown();
    }

    // The fixture workbook with the first ration's computed lines optimised,
    // priced, and, when asked, wheat offered as a choice group of two
    // alternatives (the second one cheaper).
    std::string classeur(bool choix)
    {
        const std::string fichier = m_root + "Optim.rat";
        std::filesystem::copy_file(std::string(VELANTIX_TEST_DATA) + "/workbooks/Calcul.rat", fichier,
                                   std::filesystem::copy_options::overwrite_existing);
        TDmRation dm;
        dm.FichierRation().NomFichier = fichier;
        EXPECT_TRUE(dm.OuvrirClasseur());
        dm.RatFichierRation->first();
        {
            auto occupe = dm.Occuper();
            auto& l = *dm.RatFichierDetailRation;
            std::vector<vx::Variant> ble;
            for (l.first(); !l.eof(); l.next()) {
                if (l.fieldByName("DRA_NOALI").isNull())
                    continue;
                const int aliment = l.fieldByName("DRA_NOALI").asInteger();
                EXPECT_TRUE(l.edit());
                l.fieldByName("DRA_OPTICALC").setAsBoolean(l.fieldByName("DRA_CALC").asBoolean());
                l.fieldByName("DRA_COUT1").setAsFloat(kPrix.at(aliment));
                if (choix && aliment == 16) {
                    l.fieldByName("DRA_TYPE1LIGNE").setAsInteger(2);
                    l.fieldByName("DRA_TYPE2LIGNE").setAsInteger(0);
                    l.fieldByName("DRA_NOM").setAsString("Blé");
                }
                EXPECT_TRUE(l.post());
                if (choix && aliment == 16)
                    for (int i = 0; i < l.fieldCount(); ++i)
                        ble.push_back(l.field(i).value());
            }
            if (choix) {
                EXPECT_TRUE(l.append());
                for (int i = 0; i < l.fieldCount(); ++i)
                    l.field(i).setValue(ble[i]);
                l.fieldByName("DRA_TYPE2LIGNE").setAsInteger(1);
                l.fieldByName("DRA_NOM").setAsString("Blé bon marché");
                l.fieldByName("DRA_COUT1").setAsFloat(150);
                EXPECT_TRUE(l.post());
            }
        }
        EXPECT_TRUE(dm.SauverClasseur());
        dm.FermerTables();
        m_ui.clear();
        return fichier;
    }
    void ouvrirOptimisation(bool choix = false)
    {
        ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(classeur(choix)));
        FmQuantite->activateWindow();
        QTest::keyClick(m_w.get(), Qt::Key_F9);
        QCoreApplication::processEvents();
        ASSERT_TRUE(FmQuantite->pnOptimize->isVisible());
        ASSERT_TRUE(m_w->VueOptimisation());
    }
    // Types a value in a constraint grid's cell, as the user does.
    static void taper(DbGrid* g, const char* champ, const std::string& texte)
    {
        focaliser(g, champ);
        ASSERT_GE(g->columnOfField(champ), 0) << champ;
        QTest::keyClick(g, texte[0]);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(texte.substr(1)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    void contraintes(const std::string& ufl)
    {
        TFmQuantite& q = *FmQuantite;
        taper(q.dbgMin, "CRA_UFL", ufl);
        taper(q.dbgMin, "CRA_PDIE", "1900");
        taper(q.XDBGridMax, "CRA_KGMS", "22");
    }
    // F3, as the user calculates.
    void calculer()
    {
        m_ui.clear();
        focaliser(FmQuantite->dbgAlimOptim);
        QTest::keyClick(m_w.get(), Qt::Key_F3);
        QCoreApplication::processEvents();
    }
    static double champ(vx::Dataset& t, const char* nom) { return t.fieldByName(nom).asFloat(); }
    // The current ration's lines with a feed, by (order, sub-line).
    struct LigneVue {
        int aliment, sorte;
        std::string nom;
        double kgms, kgmb, pms, prix;
        bool fourrage; // priced per kg of dry matter
        vx::Variant etat;
    };
    static std::map<std::pair<int, int>, LigneVue> lignes()
    {
        std::map<std::pair<int, int>, LigneVue> v;
        auto& l = t();
        for (l.first(); !l.eof(); l.next())
            if (!l.fieldByName("DRA_NOALI").isNull())
                v[{l.fieldByName("DRA_ORDRE").asInteger(), l.fieldByName("DRA_TYPE2LIGNE").asInteger()}] =
                    {l.fieldByName("DRA_NOALI").asInteger(), l.fieldByName("DRA_TYPE1LIGNE").asInteger(),
                     l.fieldByName("DRA_NOM").asString(), champ(l, "DRA_KGMS"), champ(l, "DRA_KGMB"),
                     champ(l, "DRA_PMS"), champ(l, "DRA_COUT1"), !l.fieldByName("DRA_UEL").isNull(),
                     l.fieldByName("DRA_OPTISTATE").value()};
        return v;
    }
    int compter(int id) const
    {
        int n = 0;
        for (const auto& m : m_ui.messages())
            n += m.text == texte(id);
        return n;
    }
};

// Constraints typed in the grids, F3: the computed lines take the cheapest
// quantities that meet them, the result rows hold the achieved values, their
// states and the cost, and the grids and the cost label show them.
TEST_F(OptimisationCommand, F3FindsTheLeastCostQuantitiesAndShowsTheResults)
{
    ouvrirOptimisation();
    TFmQuantite& q = *FmQuantite;
    contraintes("20");
    calculer();
    EXPECT_TRUE(m_ui.messages().empty()) << m_ui.messages().front().text;
    EXPECT_TRUE(m_w->Panel(2).isEmpty()) << m_w->Panel(2).toStdString();
    ASSERT_NE(ServicesOptimisation, nullptr);
    EXPECT_TRUE(ServicesOptimisation->SolutionTrouvee);
    EXPECT_FALSE(ServicesOptimisation->ModeChoix);

    auto& res = *DmRation->RatRes;
    auto& etat = *DmRation->RatState;
    // The achieved values meet the constraints.
    EXPECT_GE(champ(res, "CRA_UFL"), 20 - 1e-6);
    EXPECT_GE(champ(res, "CRA_PDIE"), 1900 - 1e-6);
    EXPECT_LE(champ(res, "CRA_KGMS"), 22 + 1e-6);
    // The lines: dry matter and as fed agree, their sum is the achieved total,
    // their cost the optimised cost.
    double kgms = 0, cout = 0;
    const double base = std::max(1, RatApp->Monnaie1.NbKgPourPrix);
    for (const auto& [cle, l] : lignes()) {
        SCOPED_TRACE(l.nom);
        EXPECT_NEAR(l.kgmb, l.kgms * 100 / l.pms, 1e-3);
        kgms += l.kgms;
        cout += (l.fourrage ? l.kgms : l.kgmb) * l.prix / base;
    }
    EXPECT_NEAR(kgms, champ(res, "CRA_KGMS"), 1e-3);
    EXPECT_NEAR(cout, champ(res, "CRA_COUT1"), 1e-3);
    // Silage is the cheapest energy and soya bean meal the cheapest protein:
    // silage up to the intake, soya for the protein, no wheat; the energy is
    // then more than enough. The binding rows have their state and their cost.
    auto& couts = *DmRation->RatCout;
    EXPECT_EQ(champ(etat, "CRA_PDIE"), etat_optim::MinimumAtteint);
    EXPECT_EQ(champ(etat, "CRA_KGMS"), etat_optim::MaximumAtteint);
    EXPECT_EQ(champ(etat, "CRA_UFL"), 0);
    EXPECT_NEAR(champ(res, "CRA_PDIE"), 1900, 1e-6);
    EXPECT_NEAR(champ(res, "CRA_KGMS"), 22, 1e-6);
    EXPECT_GT(champ(res, "CRA_UFL"), 20.1);
    EXPECT_GT(champ(couts, "CRA_PDIE"), 0);
    EXPECT_GT(champ(couts, "CRA_KGMS"), 0);
    EXPECT_TRUE(couts.fieldByName("CRA_UFL").isNull());
    for (const auto& [cle, l] : lignes()) {
        SCOPED_TRACE(l.nom);
        if (l.aliment == 16)
            EXPECT_EQ(l.kgms, 0);
        else
            EXPECT_GT(l.kgms, 0);
    }

    // The grids show the tables behind them.
    const QString ufl = q.dbgRes->gridModel().displayText(0, q.dbgRes->columnOfField("CRA_UFL"));
    EXPECT_NEAR(ufl.toDouble(), champ(res, "CRA_UFL"), 0.01) << ufl.toStdString();
    const int kgmb = q.dbgAlimOptim->columnOfField("DRA_KGMB");
    ASSERT_GE(kgmb, 0);
    for (int r = 0; r < q.dbgAlimOptim->gridModel().rowCount(); ++r)
        if (q.dbgAlimOptim->gridModel().value(r, "DRA_NOALI").isNumber()
            && int(q.dbgAlimOptim->gridModel().value(r, "DRA_NOALI").number()) == 3)
            EXPECT_NEAR(q.dbgAlimOptim->gridModel().displayText(r, kgmb).toDouble(), lignes().begin()->second.kgmb, 0.01);
    EXPECT_EQ(q.lbCout->text().toStdString(),
              TexteCoutOptimise(texte(100113), true, champ(res, "CRA_COUT1"), RatApp->Monnaie1.NbDecimales,
                                RatApp->Monnaie1.Symbole));
    // The engine calculated the ration as the optimisation left it; the lines
    // are back in their order.
    EXPECT_EQ(t().sortFields(), "DRA_NORAT;DRA_ORDRE");
    EXPECT_TRUE(DmRation->RatFichierRation->ModifiedFlag);
}

// A solved run, then a total dry-matter maximum no ration can meet: no
// solution, said in the status bar and in a box that names the bound; the lines,
// the results and the optimised cost stay those of the solved run.
TEST_F(OptimisationCommand, AFailedRunKeepsThePreviousSolutionAndSaysWhichBound)
{
    ouvrirOptimisation();
    TFmQuantite& q = *FmQuantite;
    contraintes("20");
    calculer();
    ASSERT_TRUE(ServicesOptimisation->SolutionTrouvee);
    const auto avant = lignes();
    const double cout = champ(*DmRation->RatRes, "CRA_COUT1");
    const double kgms = champ(*DmRation->RatRes, "CRA_KGMS");
    const QString libelleCout = q.lbCout->text();
    ASSERT_GT(cout, 0);

    taper(q.XDBGridMax, "CRA_KGMS", "10");
    calculer();
    EXPECT_FALSE(ServicesOptimisation->SolutionTrouvee);
    ASSERT_EQ(m_ui.messages().size(), 1u);
    const std::string& boite = m_ui.messages().front().text;
    EXPECT_EQ(m_ui.messages().front().title, texte(100007));
    EXPECT_EQ(boite.rfind(texte(100085) + "\n\n" + texte(100781) + "\n", 0), 0u) << boite;
    // The intake, or the energy or protein it starves.
    const bool nomme = boite.find(texte(100788)) != std::string::npos || boite.find("UFL") != std::string::npos
                    || boite.find("PDIE") != std::string::npos;
    EXPECT_TRUE(nomme) << boite;
    EXPECT_EQ(m_w->Panel(2).toStdString(), texte(100085));
    const auto apres = lignes();
    ASSERT_EQ(apres.size(), avant.size());
    for (const auto& [cle, l] : avant) {
        SCOPED_TRACE(l.nom);
        EXPECT_EQ(apres.at(cle).kgms, l.kgms);
        EXPECT_EQ(apres.at(cle).etat, l.etat);
    }
    EXPECT_EQ(champ(*DmRation->RatRes, "CRA_COUT1"), cout);
    EXPECT_EQ(champ(*DmRation->RatRes, "CRA_KGMS"), kgms);
    EXPECT_EQ(q.lbCout->text(), libelleCout);
}

// A line's minimum typed above its maximum is refused, naming the line; the
// minimum keeps its value.
TEST_F(OptimisationCommand, AMinimumAboveTheMaximumIsRefusedWhenTyped)
{
    ouvrirOptimisation();
    TFmQuantite& q = *FmQuantite;
    ASSERT_TRUE(t().locate("DRA_NOALI", vx::Variant(std::int32_t(16))));
    const std::string nom = t().fieldByName("DRA_NOM").asString();
    taper(q.dbgAlimOptim, "DRA_OPTIQTEMIN", "1");
    taper(q.dbgAlimOptim, "DRA_OPTIQTEMAX", "3");
    m_ui.clear();
    taper(q.dbgAlimOptim, "DRA_OPTIQTEMIN", "5");
    // The grid shows what its editor's commit refused once the commit is over.
    QCoreApplication::processEvents();
    ASSERT_EQ(m_ui.messages().size(), 1u);
    std::string attendu = texte(100790);
    attendu.replace(attendu.find("%s"), 2, nom);
    EXPECT_EQ(m_ui.messages().front().text, attendu);
    ASSERT_TRUE(t().locate("DRA_NOALI", vx::Variant(std::int32_t(16))));
    EXPECT_EQ(t().fieldByName("DRA_OPTIQTEMIN").asFloat(), 1);
    EXPECT_EQ(t().fieldByName("DRA_OPTIQTEMAX").asFloat(), 3);
    // Typed the other way round, the maximum below the minimum is refused too.
    m_ui.clear();
    taper(q.dbgAlimOptim, "DRA_OPTIQTEMAX", "0.5");
    QCoreApplication::processEvents();
    EXPECT_EQ(m_ui.messages().size(), 1u);
    ASSERT_TRUE(t().locate("DRA_NOALI", vx::Variant(std::int32_t(16))));
    EXPECT_EQ(t().fieldByName("DRA_OPTIQTEMAX").asFloat(), 3);
}

// A total's minimum typed above its maximum, or its maximum below its minimum,
// is refused as a line's is, naming the total as its column titles it; the
// bound keeps its value.
TEST_F(OptimisationCommand, ATotalsMinimumAboveItsMaximumIsRefusedWhenTyped)
{
    ouvrirOptimisation();
    TFmQuantite& q = *FmQuantite;
    const auto titre = [](DbGrid* g, const char* champ) {
        std::string t = g->column(g->columnOfField(champ)).title.toStdString();
        std::replace(t.begin(), t.end(), '\n', ' ');
        std::string m = texte(109822);
        return m.replace(m.find("%s"), 2, t);
    };
    const auto valeur = [](vx::Dataset& t, const char* champ) {
        t.first();
        return t.fieldByName(champ).value();
    };
    struct Cas {
        const char* quoi;
        DbGrid* borne;  // the grid of the bound typed first
        DbGrid* refusee;
        DbGrid* titres; // the result grid that titles the column
        const char* champ;
        const char* premiere;
        const char* seconde;
    };
    const Cas cas[] = {
        {"kg DM minimum above its maximum", q.XDBGridMax, q.XDBGridMin, q.XDBGridRes, "CRA_KGMS", "10", "19"},
        {"PDIE maximum below its minimum", q.dbgMin, q.dbgMax, q.dbgRes, "CRA_PDIE", "1900", "1500"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        taper(c.borne, c.champ, c.premiere);
        vx::Dataset& refusee = *c.refusee->gridModel().dataset();
        const vx::Variant avant = valeur(refusee, c.champ);
        m_ui.clear();
        taper(c.refusee, c.champ, c.seconde);
        QCoreApplication::processEvents();
        ASSERT_EQ(m_ui.messages().size(), 1u);
        EXPECT_EQ(m_ui.messages().front().text, titre(c.titres, c.champ));
        EXPECT_EQ(m_ui.messages().front().type, vx::ui::Error);
        EXPECT_FALSE(refusee.isEditing());
        EXPECT_EQ(valeur(refusee, c.champ), avant);
        EXPECT_DOUBLE_EQ(valeur(*c.borne->gridModel().dataset(), c.champ).number(), vx::strToFloat(c.premiere));
    }
    // Within its maximum a minimum is taken.
    m_ui.clear();
    taper(q.XDBGridMin, "CRA_KGMS", "9");
    EXPECT_TRUE(m_ui.messages().empty());
    EXPECT_DOUBLE_EQ(valeur(*DmRation->RatMin, "CRA_KGMS").number(), 9);
}

// A classic calculation after an optimisation: the optimisation view's totals
// and cost are those of the quantities the lines now show, counted as the
// optimisation counts them, and the cost is no longer called optimised; the
// undo takes them back with the quantities.
TEST_F(OptimisationCommand, TheTotalsFollowTheQuantitiesOfAClassicCalculation)
{
    ouvrirOptimisation();
    TFmQuantite& q = *FmQuantite;
    contraintes("20");
    calculer();
    ASSERT_TRUE(ServicesOptimisation->SolutionTrouvee);
    auto& res = *DmRation->RatRes;
    const double optimum = champ(res, "CRA_KGMS");
    ASSERT_NEAR(optimum, 22, 1e-6);

    // The supplies of the lines as they stand: forages per kg DM, the others per kg as fed.
    struct Totaux {
        double kgms = 0, ufl = 0, cout = 0;
    };
    const auto totaux = [] {
        Totaux s;
        const double base = std::max(1, RatApp->Monnaie1.NbKgPourPrix);
        auto& l = t();
        for (l.first(); !l.eof(); l.next()) {
            if (l.fieldByName("DRA_NOALI").isNull())
                continue;
            const double qte = l.fieldByName("DRA_UEL").isNull() ? champ(l, "DRA_KGMB") : champ(l, "DRA_KGMS");
            s.kgms += champ(l, "DRA_KGMS");
            s.ufl += champ(l, "DRA_UFL") * qte;
            s.cout += champ(l, "DRA_COUT1") * qte / base;
        }
        return s;
    };
    const auto verifier = [&](const Totaux& s) {
        EXPECT_NEAR(champ(res, "CRA_KGMS"), s.kgms, 1e-6);
        EXPECT_NEAR(champ(res, "CRA_UFL"), s.ufl, 1e-6);
        EXPECT_NEAR(champ(res, "CRA_COUT1"), s.cout, 1e-6);
        const QString kg = q.XDBGridRes->gridModel().displayText(0, q.XDBGridRes->columnOfField("CRA_KGMS"));
        EXPECT_NEAR(vx::strToFloat(kg.toStdString()), s.kgms, 0.01) << kg.toStdString();
        EXPECT_EQ(q.lbCout->text().toStdString(),
                  TexteCoutOptimise(texte(109823), true, champ(res, "CRA_COUT1"), RatApp->Monnaie1.NbDecimales,
                                    RatApp->Monnaie1.Symbole));
        // No bound binds any more, none has a cost.
        DmRation->RatState->first();
        EXPECT_TRUE(DmRation->RatState->fieldByName("CRA_KGMS").isNull());
        DmRation->RatCout->first();
        EXPECT_TRUE(DmRation->RatCout->fieldByName("CRA_PDIE").isNull());
    };

    // F9 to the classic view, F3, F9 back.
    QTest::keyClick(m_w.get(), Qt::Key_F9);
    QCoreApplication::processEvents();
    ASSERT_FALSE(m_w->VueOptimisation());
    m_ui.clear();
    focaliser(q.dbgDetailTitre);
    QTest::keyClick(m_w.get(), Qt::Key_F3);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_ui.messages().empty()) << m_ui.lastMessage();
    QTest::keyClick(m_w.get(), Qt::Key_F9);
    QCoreApplication::processEvents();
    ASSERT_TRUE(m_w->VueOptimisation());
    const Totaux classique = totaux();
    EXPECT_GT(std::fabs(classique.kgms - optimum), 0.1) << "the classic calculation changed the quantities";
    verifier(classique);

    // Ctrl+Z: the optimum's quantities again, and their totals.
    declencher("acRationDefaireCalcul");
    const Totaux defait = totaux();
    EXPECT_NEAR(defait.kgms, optimum, 1e-6);
    verifier(defait);
}

// The totals show what their titles say: the second weight total is the
// forages' dry matter, and the fill total is the ration's as the engine
// calculates it (the classic view's).
TEST_F(OptimisationCommand, TheTotalsShowWhatTheirTitlesSay)
{
    ouvrirOptimisation();
    TFmQuantite& q = *FmQuantite;
    const int kgmb = q.XDBGridRes->columnOfField("CRA_KGMB");
    ASSERT_GE(kgmb, 0);
    EXPECT_EQ(q.XDBGridRes->column(kgmb).title.toStdString(), texte(302004) + "\n" + texte(100792));
    contraintes("20");
    taper(q.dbgMin, "CRA_UEL", "10");
    calculer();
    ASSERT_TRUE(ServicesOptimisation->SolutionTrouvee);
    double fourrages = 0;
    for (const auto& [cle, l] : lignes())
        if (l.fourrage)
            fourrages += l.kgms;
    EXPECT_NEAR(champ(*DmRation->RatRes, "CRA_KGMB"), fourrages, 1e-6);
    auto& cumuls = *DmRation->RatFichierCumulRation;
    ASSERT_TRUE(cumuls.locate("CRA_NOMCUMUL", vx::Variant(std::string("1"))));
    EXPECT_NEAR(champ(*DmRation->RatRes, "CRA_UEL"), champ(cumuls, "CRA_UEL"), 1e-9);
}

// A choice group: the study's progress window steps through both
// alternatives and the cheaper one becomes the group's head; a click on its
// cancel button stops the study, which then keeps the first alternative.
TEST_F(OptimisationCommand, AChoiceStudyShowsItsProgressAndStopsOnCancel)
{
    for (bool annuler : {false, true}) {
        SCOPED_TRACE(annuler);
        ouvrirOptimisation(true);
        contraintes("20");
        // The progress window as it shows: seen, and cancelled when asked.
        int vus = 0, maximum = -1;
        QString bouton;
        QTimer veille;
        veille.setInterval(0);
        QObject::connect(&veille, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* f = dynamic_cast<TFmAbortOptim*>(w);
                if (!f || !f->isVisible())
                    continue;
                ++vus;
                maximum = f->Progress->maximum();
                bouton = f->btAbort->text();
                EXPECT_EQ(f->lbInfo->text().isEmpty(), false);
                EXPECT_TRUE(f->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
                if (annuler) {
                    QTest::mouseClick(f->btAbort, Qt::LeftButton);
                    EXPECT_FALSE(f->isVisible()) << "the click hides it";
                }
                veille.stop();
            }
        });
        veille.start();
        // Then the results window, closed by its button once read.
        int resultats = 0, lignesResultats = -1;
        std::string marquee;
        QTimer lecture;
        lecture.setInterval(0);
        QObject::connect(&lecture, &QTimer::timeout, [&] {
            auto* r = dynamic_cast<TFmOptimChoiceResults*>(QApplication::activeModalWidget());
            if (!r)
                return;
            ++resultats;
            lignesResultats = 0;
            if (r->MemTable && r->MemTable->active())
                for (r->MemTable->first(); !r->MemTable->eof(); r->MemTable->next()) {
                    ++lignesResultats;
                    if (r->MemTable->fieldByName("TYPERES").asString() == "0")
                        marquee = r->MemTable->fieldByName("CHAMP1").asString();
                }
            QTest::mouseClick(r->btFermer, Qt::LeftButton);
        });
        lecture.start();
        calculer();
        veille.stop();
        lecture.stop();
        EXPECT_EQ(resultats, 1);
        EXPECT_EQ(lignesResultats, annuler ? 0 : 2);
        EXPECT_EQ(marquee, annuler ? "" : "Blé bon marché");
        EXPECT_EQ(vus, 1);
        EXPECT_EQ(maximum, 2);
        EXPECT_EQ(bouton.toStdString(), texte(100126));
        // Freed with the study.
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_EQ(dynamic_cast<TFmAbortOptim*>(w), nullptr);

        EXPECT_TRUE(ServicesOptimisation->ModeChoix);
        EXPECT_TRUE(ServicesOptimisation->SolutionTrouvee);
        int records = 0;
        for (std::size_t p = 0; (p = ServicesOptimisation->TexteSolutions.find("###", p)) != std::string::npos; p += 3)
            ++records;
        EXPECT_EQ(records, annuler ? 0 : 2);
        // The group's head line is the alternative kept.
        std::string tete;
        for (const auto& [cle, l] : lignes())
            if (l.sorte == 2 && cle.second == 0)
                tete = l.nom;
        EXPECT_EQ(tete, annuler ? "Blé" : "Blé bon marché");
        fermer();
        QCoreApplication::processEvents();
    }
}

// The solver's model and listing go to the program folder, only while Shift
// and Control are held at the end of the run.
TEST_F(OptimisationCommand, DiagnosticFilesOnlyWithShiftAndControl)
{
    ouvrirOptimisation();
    contraintes("20");
    struct Cas {
        const char* nom;
        vx::ui::KeyboardState touches;
        bool fichiers;
    };
    const Cas cas[] = {
        {"nothing held", {}, false},
        {"left Shift", {true, false, false}, false},
        {"Control", {false, false, true}, false},
        {"left Shift and Control", {true, false, true}, true},
        {"right Shift and Control", {false, true, true}, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        for (const char* f : {"ZEPHRA.MAT", "ZEPHRA.LOS"})
            std::filesystem::remove(m_root + f);
        m_ui.setKeyboardState(c.touches);
        calculer();
        EXPECT_TRUE(ServicesOptimisation->SolutionTrouvee);
        EXPECT_EQ(exists("ZEPHRA.MAT"), c.fichiers);
        EXPECT_EQ(exists("ZEPHRA.LOS"), c.fichiers);
    }
    m_ui.setKeyboardState({});
}

} // namespace

namespace {

// The optimised workbook for a look at the window: written only when
// VELANTIX_OPTIM_WORKBOOK names the file.
TEST_F(OptimisationCommand, WriteTheOptimisedWorkbook)
{
    const char* cible = std::getenv("VELANTIX_OPTIM_WORKBOOK");
    if (!cible)
        GTEST_SKIP() << "set VELANTIX_OPTIM_WORKBOOK to write the optimised workbook";
    ouvrirOptimisation();
    contraintes("20");
    calculer();
    ASSERT_TRUE(ServicesOptimisation->SolutionTrouvee);
    m_w->Action("acClasseurEnregistrer")->trigger();
    std::filesystem::copy_file(m_root + "Optim.rat", cible, std::filesystem::copy_options::overwrite_existing);
}

} // namespace

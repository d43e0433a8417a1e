// The feed lines edited from the keyboard in the quantities screen: insert,
// pick a feed, type a quantity, move, clear and delete, each checked against
// the line table, and the commands' silence when no line grid has the focus.
#include "core/RatApplication.h"
#include "feeds/DmAliments.h"
#include "feeds/RatFichierAliment.h"
#include "feeds/forms/FmConfigurerGrilles.h"
#include "feeds/forms/FmSelectionAliments.h"
#include "mainwindow/DispositionQuantite.h"
#include "mainwindow/forms/FmPrincipale.h"
#include "mainwindow/forms/FmQuantite.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "ration/DmRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"

#include "ProgrammeFixture.h"
#include "GuiTestMain.h"

#include <QAction>
#include <QListWidget>
#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <map>
#include <set>


namespace {

using vx::qt::DbGrid;

class QuantiteLignes : public ProgrammeFixture {
protected:
    void SetUp() override
    {
        ProgrammeFixture::SetUp();
        // The default feed file open, for the picker.
        ASSERT_NO_FATAL_FAILURE(administrateurAvecAliments());
    }
    void ouvrir()
    {
        ASSERT_NO_FATAL_FAILURE(ouvrirUneVache());
    }
    static int ordre() { return t().fieldByName("DRA_ORDRE").asInteger(); }
    // Picks a feed in the picker F4 opens.
    static int choisirAliment(DbGrid* g, int rang)
    {
        int no = 0;
        vxtest::whenModal([&](QWidget* w) {
            auto* choix = qobject_cast<TFmSelectionAliments*>(w);
            ASSERT_NE(choix, nullptr);
            vx::Dataset& aliments = *DmAliments->RatFichierAliment;
            aliments.first();
            for (int i = 0; i < rang; ++i)
                aliments.next();
            no = aliments.fieldByName("ALI_NO").asInteger();
            choix->btAjouter->click();
        });
        QTest::keyClick(g, Qt::Key_F4);
        return no;
    }
};

TEST_F(QuantiteLignes, KeysInsertPickTypeMoveClearAndDeleteLines)
{
    ouvrir();
    TFmQuantite& q = *FmQuantite;
    DbGrid* titre = q.dbgDetailTitre;
    // Start from a ration with no line.
    while (!t().isEmpty()) {
        t().first();
        DmRation->SupprimerLigne();
    }
    focaliser(titre, "DRA_NOALI");
    ASSERT_TRUE(q.DetailGridFocused());
    EXPECT_TRUE(q.acDetailInsererAliment->isEnabled());

    // Ins on an empty ration gives its first line; F4 fills it from the picker.
    QTest::keyClick(titre, Qt::Key_Insert);
    ASSERT_EQ(vues().size(), 1u);
    const int n1 = choisirAliment(titre, 0);
    ASSERT_GT(n1, 0);
    EXPECT_EQ(t().fieldByName("DRA_NOALI").asInteger(), n1);
    EXPECT_FALSE(t().fieldByName("DRA_NOM").asString().empty());

    // A quantity typed into the dry-matter cell is posted by Enter.
    focaliser(titre, "DRA_KGMS");
    QTest::keyClicks(titre, "7");
    QWidget* editeur = QApplication::focusWidget();
    ASSERT_NE(editeur, nullptr);
    QTest::keyClick(editeur, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(t().isEditing());
    EXPECT_DOUBLE_EQ(t().fieldByName("DRA_KGMS").asFloat(), 7.0);
    EXPECT_GT(t().fieldByName("DRA_KGMB").asFloat(), 7.0); // as fed, through the dry-matter content

    // Ins on that line puts an empty line in its place; the feed goes one down.
    focaliser(titre, "DRA_NOALI");
    QTest::keyClick(titre, Qt::Key_Insert);
    const int premier = vues().front().first;
    EXPECT_EQ(vues(), (std::vector<std::pair<int, int>>{{premier, 0}, {premier + 10, n1}}));
    EXPECT_EQ(ordre(), premier);
    // Typing into a value cell of the empty line is refused.
    focaliser(titre, "DRA_KGMS");
    QTest::keyClicks(titre, "3");
    EXPECT_FALSE(t().isEditing());
    EXPECT_TRUE(t().fieldByName("DRA_KGMS").isNull());
    focaliser(titre, "DRA_NOALI");
    const int n2 = choisirAliment(titre, 1);
    ASSERT_NE(n2, n1);
    EXPECT_EQ(vues(), (std::vector<std::pair<int, int>>{{premier, n2}, {premier + 10, n1}}));
    ASSERT_TRUE(t().locate("DRA_ORDRE", vx::Variant(std::int32_t(premier))));
    focaliser(titre, "DRA_NOALI");

    // Ctrl+Down moves the line and keeps it current; Ctrl+Down on the last line changes nothing.
    QTest::keyClick(titre, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(vues(), (std::vector<std::pair<int, int>>{{premier, n1}, {premier + 10, n2}}));
    EXPECT_EQ(t().fieldByName("DRA_NOALI").asInteger(), n2);
    QTest::keyClick(titre, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(vues(), (std::vector<std::pair<int, int>>{{premier, n1}, {premier + 10, n2}}));
    // Ctrl+Up in the value grid moves it back; the cursor stays on the moved line.
    focaliser(q.dbgAlimentsRation, "DRA_UFL");
    QTest::keyClick(q.dbgAlimentsRation, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(vues(), (std::vector<std::pair<int, int>>{{premier, n2}, {premier + 10, n1}}));
    EXPECT_EQ(t().fieldByName("DRA_NOALI").asInteger(), n2);
    EXPECT_FALSE(DmRation->EstOccupe());

    // Ctrl+Del clears the current line, Shift+Del deletes it.
    QTest::keyClick(q.dbgAlimentsRation, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(vues(), (std::vector<std::pair<int, int>>{{premier, 0}, {premier + 10, n1}}));
    QTest::keyClick(q.dbgAlimentsRation, Qt::Key_Delete, Qt::ShiftModifier);
    ASSERT_EQ(vues().size(), 1u);
    EXPECT_EQ(vues().front().second, n1);
}

// A feed number that no feed file holds, typed into an empty line's N° as the
// user types it (a click on the cell, the keys, Return): the line stays empty,
// nameless number included, and the user is told which number. A fed line that
// has no name and lacks a value is named by its number when F3 checks it.
TEST_F(QuantiteLignes, AnUnknownFeedNumberIsToldAndEveryMissingInputNamesItsLine)
{
    // A cow whose animal inputs pass their limits, so that F3 reaches the lines.
    ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(classeurDix("Vaches.rat", 1, [](vx::Dataset& rat, int i) {
        troupeau(rat, i);
        for (const auto& [champ, v] : {std::pair<const char*, double>{"RAT_PDSVIF", 650}, {"RAT_PRODLAIT", 30},
                                       {"RAT_TB", 40}, {"RAT_TP", 31}, {"RAT_ETATCORP", 3}, {"RAT_STADE_LACT", 12},
                                       {"RAT_ECARTETAT", 0}})
            rat.fieldByName(champ).setAsFloat(v);
    })));
    FmQuantite->activateWindow();
    TFmQuantite& q = *FmQuantite;
    DbGrid* titre = q.dbgDetailTitre;
    focaliser(titre, "DRA_NOALI");
    QTest::keyClick(titre, Qt::Key_Insert);
    ASSERT_TRUE(t().fieldByName("DRA_NOALI").isNull());
    const int ordre = t().fieldByName("DRA_ORDRE").asInteger();
    const auto avant = vues();
    const QModelIndex cellule = titre->gridModel().index(titre->currentRow(), titre->columnOfField("DRA_NOALI"));
    QTest::mouseClick(titre->viewport(), Qt::LeftButton, {}, titre->visualRect(cellule).center());
    m_ui.clear();
    // Each key to whatever has the focus then: the first opens the cell's editor.
    for (const char c : std::string("700"))
        QTest::keyClick(QApplication::focusWidget(), c);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(m_ui.messages().size(), 1u);
    std::string attendu = texte(109820);
    attendu.replace(attendu.find("%s"), 2, "700");
    EXPECT_EQ(m_ui.messages()[0].text, attendu);
    EXPECT_EQ(m_ui.messages()[0].type, vx::ui::Error);
    EXPECT_EQ(vues(), avant);
    ASSERT_TRUE(t().locate("DRA_ORDRE", vx::Variant(std::int32_t(ordre))));
    EXPECT_FALSE(t().isEditing());
    EXPECT_TRUE(t().fieldByName("DRA_NOALI").isNull());
    EXPECT_TRUE(t().fieldByName("DRA_NOM").asString().empty());
    EXPECT_TRUE(titre->gridModel().displayText(cellule.row(), cellule.column()).isEmpty());

    // A fed line without a name nor an energy value.
    int aliment = 0;
    for (const auto& [o, a] : vues())
        if (a != 0) {
            ASSERT_TRUE(t().locate("DRA_ORDRE", vx::Variant(std::int32_t(o))));
            aliment = a;
            break;
        }
    ASSERT_NE(aliment, 0);
    {
        auto occupe = DmRation->Occuper();
        ASSERT_TRUE(t().edit());
        t().fieldByName("DRA_NOM").clear();
        t().fieldByName("DRA_UFL").clear();
        ASSERT_TRUE(t().post());
    }
    m_ui.clear();
    declencher("acRationCalculer");
    ASSERT_FALSE(m_ui.messages().empty());
    const std::string manque = texte(100087) + "\r\n" + texte(302000) + " " + std::to_string(aliment) + " - ";
    EXPECT_EQ(m_ui.messages()[0].text.rfind(manque, 0), 0u) << m_ui.messages()[0].text;
    EXPECT_EQ(m_w->Panel(2).toStdString(), texte(100086));
}

TEST_F(QuantiteLignes, LineCommandsDoNothingOutsideTheLineGrids)
{
    ouvrir();
    TFmQuantite& q = *FmQuantite;
    focaliser(q.dbgDetailTitre, "DRA_NOALI");
    QTest::keyClick(q.dbgDetailTitre, Qt::Key_Insert);
    const auto avant = vues();
    q.dbgObjectifs->setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(q.DetailGridFocused());
    // Leaving the line grids disables the editing commands.
    EXPECT_FALSE(q.acDetailInsererAliment->isEnabled());
    EXPECT_FALSE(q.acDetailSupprimerLigne->isEnabled());
    QTest::keyClick(q.dbgObjectifs, Qt::Key_Insert);
    QTest::keyClick(q.dbgObjectifs, Qt::Key_Delete, Qt::ShiftModifier);
    for (QAction* a : {q.AcDetailVersleHaut, q.AcDetailVersleBas, q.acDetailRechargerAliment})
        a->trigger();
    q.acDetailInsererAlimentExecute();
    q.acDetailSupprimerLigneExecute();
    q.acDetailEffacerLigneExecute();
    EXPECT_EQ(vues(), avant);
}

TEST_F(QuantiteLignes, ArrowsCrossBetweenTitleAndValueGrids)
{
    ouvrir();
    TFmQuantite& q = *FmQuantite;
    focaliser(q.dbgDetailTitre, "DRA_KGMB");
    QTest::keyClick(q.dbgDetailTitre, Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), q.dbgAlimentsRation);
    EXPECT_EQ(q.dbgAlimentsRation->selectedColumn(), 0);
    QTest::keyClick(q.dbgAlimentsRation, Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), q.dbgDetailTitre);
    EXPECT_EQ(q.dbgDetailTitre->selectedColumn(), 5);
}

TEST_F(QuantiteLignes, ClipboardKeysAndTheCalculationFlag)
{
    ouvrir();
    TFmQuantite& q = *FmQuantite;
    DbGrid* titre = q.dbgDetailTitre;
    while (!t().isEmpty()) {
        t().first();
        DmRation->SupprimerLigne();
    }
    // Two lines of the first two feeds, typed as a user would give their numbers.
    vx::Dataset& aliments = *DmAliments->RatFichierAliment;
    aliments.first();
    const int n1 = aliments.fieldByName("ALI_NO").asInteger();
    aliments.next();
    const int n2 = aliments.fieldByName("ALI_NO").asInteger();
    for (int n : {n1, n2}) {
        ASSERT_TRUE(t().append());
        t().fieldByName("DRA_ORDRE").setAsInteger(n == n1 ? 10 : 20);
        t().fieldByName("DRA_NOALI").setAsInteger(n);
        ASSERT_TRUE(t().post());
    }
    ASSERT_EQ(vues().size(), 2u);
    const int premier = vues().front().first;
    ASSERT_EQ(vues(), (std::vector<std::pair<int, int>>{{premier, n1}, {premier + 10, n2}}));

    // Ctrl+C on the first line, Ctrl+V on the second: the second line becomes the first's feed.
    ASSERT_TRUE(t().locate("DRA_ORDRE", vx::Variant(std::int32_t(premier))));
    focaliser(titre, "DRA_NOM");
    QTest::keyClick(titre, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(vues(), (std::vector<std::pair<int, int>>{{premier, n1}, {premier + 10, n2}}));
    ASSERT_TRUE(t().locate("DRA_ORDRE", vx::Variant(std::int32_t(premier + 10))));
    QTest::keyClick(titre, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(vues(), (std::vector<std::pair<int, int>>{{premier, n1}, {premier + 10, n1}}));
    // Ctrl+X empties the line it takes.
    ASSERT_TRUE(t().locate("DRA_ORDRE", vx::Variant(std::int32_t(premier))));
    QTest::keyClick(titre, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(vues(), (std::vector<std::pair<int, int>>{{premier, 0}, {premier + 10, n1}}));

    // Space in the calculation column inverts the flag of a fed line, not of an empty one.
    focaliser(titre, "DRA_CALC");
    ASSERT_TRUE(t().locate("DRA_ORDRE", vx::Variant(std::int32_t(premier + 10))));
    const bool avant = t().fieldByName("DRA_CALC").asBoolean();
    QTest::keyClick(titre, Qt::Key_Space);
    EXPECT_FALSE(t().isEditing());
    EXPECT_EQ(t().fieldByName("DRA_CALC").asBoolean(), !avant);
    ASSERT_TRUE(t().locate("DRA_ORDRE", vx::Variant(std::int32_t(premier))));
    const vx::Variant vide = t().fieldByName("DRA_CALC").value();
    QTest::keyClick(titre, Qt::Key_Space);
    EXPECT_EQ(t().fieldByName("DRA_CALC").value(), vide);
    EXPECT_FALSE(t().isEditing());
}

TEST_F(QuantiteLignes, EnterAndTabLeadToTheNextCell)
{
    ouvrir();
    TFmQuantite& q = *FmQuantite;
    DbGrid* titre = q.dbgDetailTitre;
    focaliser(titre, "DRA_NOALI");
    QTest::keyClick(titre, Qt::Key_Insert);
    QTest::keyClick(titre, Qt::Key_Insert);
    ASSERT_GE(vues().size(), 2u);
    t().first();
    // Enter on the feed number goes to the next line; elsewhere it stays.
    QTest::keyClick(titre, Qt::Key_Return);
    EXPECT_EQ(ordre(), vues()[1].first);
    focaliser(titre, "DRA_NOM");
    QTest::keyClick(titre, Qt::Key_Return);
    EXPECT_EQ(ordre(), vues()[1].first);

    // Tab on the last input column posts the inputs and goes to the first line's feed number.
    DbGrid* o = q.dbgObjectifs;
    int derniere = -1;
    for (int c = 0; c < o->columnCount(); ++c)
        if (o->column(c).visible && (derniere < 0 || o->visualColumn(c) > o->visualColumn(derniere)))
            derniere = c;
    ASSERT_GE(derniere, 0);
    o->setFocus();
    QCoreApplication::processEvents();
    o->setSelectedColumn(derniere);
    auto& rat = *DmRation->RatFichierRation;
    ASSERT_TRUE(rat.edit());
    QTest::keyClick(o, Qt::Key_Tab);
    EXPECT_FALSE(rat.isEditing());
    EXPECT_EQ(QApplication::focusWidget(), titre);
    EXPECT_EQ(titre->selectedColumn(), 0);
    EXPECT_EQ(ordre(), vues()[0].first);
}

// A line cut in one ration and pasted into another: the first ration keeps an
// empty line in its place, the second gets the feed, and the workbook is modified.
TEST_F(QuantiteLignes, CutInOneRationPastesIntoAnother)
{
    ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(classeurDix("Deux.rat", 2, troupeau)));
    TFmQuantite& q = *FmQuantite;
    ASSERT_EQ(q.tsClasseur->count(), 2);
    DbGrid* titre = q.dbgDetailTitre;
    q.tsClasseur->setCurrentIndex(0);
    QCoreApplication::processEvents();
    const int premiere = courante();
    // The first fed line of the first ration.
    int ordre = 0, aliment = 0;
    for (const auto& [o, n] : vues())
        if (n != 0) {
            ordre = o;
            aliment = n;
            break;
        }
    ASSERT_NE(aliment, 0) << "the fixture's first ration has a fed line";
    const std::vector<int> avant = alimentsRation(premiere, false);
    DmRation->RatFichierRation->ModifiedFlag = false;

    ASSERT_TRUE(t().locate("DRA_ORDRE", vx::Variant(std::int32_t(ordre))));
    focaliser(titre, "DRA_NOM");
    QTest::keyClick(titre, Qt::Key_X, Qt::ControlModifier);
    std::vector<int> attendu = avant;
    *std::find(attendu.begin(), attendu.end(), aliment) = 0;
    EXPECT_EQ(alimentsRation(premiere, false), attendu);

    q.tsClasseur->setCurrentIndex(1);
    QCoreApplication::processEvents();
    const int seconde = courante();
    ASSERT_NE(seconde, premiere);
    const std::size_t lignes = alimentsRation(seconde, false).size();
    focaliser(titre, "DRA_NOM");
    t().first();
    QTest::keyClick(titre, Qt::Key_Insert);
    QTest::keyClick(titre, Qt::Key_V, Qt::ControlModifier);
    const std::vector<int> apres = alimentsRation(seconde, false);
    ASSERT_EQ(apres.size(), lignes + 1);
    EXPECT_EQ(apres.front(), aliment);
    EXPECT_EQ(t().fieldByName("DRA_NORAT").asInteger(), seconde);
    // The first ration is as the cut left it.
    EXPECT_EQ(alimentsRation(premiere, false), attendu);
    EXPECT_TRUE(DmRation->RatFichierRation->ModifiedFlag);
}

} // namespace

// F2 reloads the line from its feed: a line with something typed on it is
// kept unless the user says yes; a line equal to its feed is reloaded at once.
TEST_F(QuantiteLignes, ReloadAsksBeforeDiscardingWhatWasTyped)
{
    ouvrir();
    TFmQuantite& q = *FmQuantite;
    DbGrid* titre = q.dbgDetailTitre;
    while (!t().isEmpty()) {
        t().first();
        DmRation->SupprimerLigne();
    }
    vx::Dataset& aliments = *DmAliments->RatFichierAliment;
    aliments.first();
    const int no = aliments.fieldByName("ALI_NO").asInteger();
    const double prixAliment = aliments.fieldByName("ALI_COUT1").asFloat();
    ASSERT_TRUE(t().append());
    t().fieldByName("DRA_ORDRE").setAsInteger(10);
    t().fieldByName("DRA_NOALI").setAsInteger(no);
    ASSERT_TRUE(t().post());

    // Nothing typed: no question.
    focaliser(titre, "DRA_NOM");
    m_ui.clear();
    QTest::keyClick(titre, Qt::Key_F2);
    EXPECT_TRUE(m_ui.messages().empty());
    if (t().isEditing())
        ASSERT_TRUE(t().post());

    struct Cas {
        const char* champ;
        double valeur;
    };
    for (const Cas& c : {Cas{"DRA_KGMS", 6.5}, Cas{"DRA_COUT1", prixAliment + 40}, Cas{"DRA_OPTIQTEMAX", 9}}) {
        SCOPED_TRACE(c.champ);
        ASSERT_TRUE(t().edit());
        t().fieldByName(c.champ).setAsFloat(c.valeur);
        ASSERT_TRUE(t().post());
        focaliser(titre, "DRA_NOM");
        // No keeps the line as typed.
        m_ui.clear();
        m_ui.queueAnswer(vx::ui::ResultNo);
        QTest::keyClick(titre, Qt::Key_F2);
        ASSERT_EQ(m_ui.messages().size(), 1u);
        EXPECT_EQ(m_ui.messages()[0].buttons, vx::ui::ButtonYes | vx::ui::ButtonNo);
        EXPECT_NE(m_ui.messages()[0].text.find("perdus"), std::string::npos);
        EXPECT_FALSE(t().isEditing());
        EXPECT_DOUBLE_EQ(t().fieldByName(c.champ).asFloat(), c.valeur);
        // Yes reloads it from the feed.
        m_ui.clear();
        m_ui.queueAnswer(vx::ui::ResultYes);
        QTest::keyClick(titre, Qt::Key_F2);
        EXPECT_EQ(m_ui.messages().size(), 1u);
        if (t().isEditing())
            ASSERT_TRUE(t().post());
        EXPECT_DOUBLE_EQ(t().fieldByName("DRA_KGMS").asFloat(), 0.0);
        EXPECT_DOUBLE_EQ(t().fieldByName("DRA_COUT1").asFloat(), prixAliment);
        EXPECT_TRUE(t().fieldByName("DRA_OPTIQTEMAX").isNull());
        EXPECT_EQ(t().fieldByName("DRA_NOALI").asInteger(), no);
    }
}

// "Configurer la grille": in the classic view, enabled by its right, it opens
// the column chooser on the value grid with the total grid kept in step; the
// optimisation view hides it.
TEST_F(QuantiteLignes, GridConfigurationOpensTheColumnChooserInTheClassicView)
{
    ouvrir();
    TFmQuantite& q = *FmQuantite;
    q.AppliquerVueOptimisation(false);
    t().first(); // the line handler runs, with the rights
    QAction* configurer = q.Item("MenuDetailConfigurerGrille");
    ASSERT_NE(configurer, nullptr);
    EXPECT_TRUE(configurer->isVisible());
    EXPECT_TRUE(configurer->isEnabled());
    bool ouvert = false;
    vxtest::whenModal([&](QWidget* w) {
        ouvert = qobject_cast<TFmConfigurerGrilles*>(w) != nullptr;
        w->close();
    });
    configurer->trigger();
    EXPECT_TRUE(ouvert);
    q.AppliquerVueOptimisation(true);
    EXPECT_FALSE(configurer->isVisible());
    q.AppliquerVueOptimisation(false);
}

// The production's layout places a few criteria: "Configurer la grille" offers
// every other one too, and each once under its own title; the grids hold each
// criterion once, and one the user shows stays shown when the screen is refreshed.
TEST_F(QuantiteLignes, GridConfigurationOffersEachColumnOnce)
{
    ouvrir();
    TFmQuantite& q = *FmQuantite;
    q.AppliquerVueOptimisation(false);
    t().first();
    const int ifib = q.dbgAlimentsRation->columnOfField("DRA_IFIB");
    ASSERT_GE(ifib, 0);
    ASSERT_FALSE(q.dbgAlimentsRation->column(ifib).visible);
    const QString titreIF = QString(q.dbgAlimentsRation->column(ifib).title).replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::vector<QString> offerts;
    bool ouvert = false;
    vxtest::whenModal([&](QWidget* w) {
        if (auto* choix = qobject_cast<TFmConfigurerGrilles*>(w)) {
            ouvert = true;
            for (int i = 0; i < choix->clbColonnes->count(); ++i) {
                offerts.push_back(choix->clbColonnes->item(i)->text());
                if (offerts.back() == titreIF)
                    choix->clbColonnes->item(i)->setCheckState(Qt::Checked);
            }
            choix->btFermer->click();
        } else {
            w->close();
        }
    });
    q.Item("MenuDetailConfigurerGrille")->trigger();
    ASSERT_TRUE(ouvert);
    q.RefreshQuantite();
    const int ifibApres = q.dbgAlimentsRation->columnOfField("DRA_IFIB");
    ASSERT_GE(ifibApres, 0);
    EXPECT_TRUE(q.dbgAlimentsRation->column(ifibApres).visible);
    EXPECT_TRUE(q.dbgCumulRation->column(q.dbgCumulRation->columnOfField("CRA_IFIB")).visible);
    std::map<QString, int> fois;
    for (const QString& o : offerts)
        ++fois[o];
    // One entry per column it offers (those not marked as never offered).
    int offrables = 0;
    for (int i = 0; i < q.dbgAlimentsRation->columnCount(); ++i)
        offrables += q.dbgAlimentsRation->column(i).minWidth != LargeurMarqueCachee;
    EXPECT_EQ(int(offerts.size()), offrables);
    for (const char* champ : {"DRA_PDIE", "DRA_CADIG", "DRA_PDIG", "DRA_UEB", "DRA_UFV"}) {
        const int c = q.dbgAlimentsRation->columnOfField(champ);
        ASSERT_GE(c, 0) << champ;
        const QString titre = QString(q.dbgAlimentsRation->column(c).title).replace(QLatin1Char('\n'), QLatin1Char(' '));
        EXPECT_EQ(fois[titre], 1) << champ;
    }
    for (DbGrid* g : {q.dbgAlimentsRation, q.dbgCumulRation}) {
        std::set<std::string> champs;
        for (int i = 0; i < g->columnCount(); ++i) {
            if (g->column(i).fieldName != "CRA_VIDE0") {
                EXPECT_TRUE(champs.insert(g->column(i).fieldName).second) << g->column(i).fieldName;
            }
        }
    }
}

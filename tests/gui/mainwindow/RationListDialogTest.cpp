// The ration list driven through its own widgets on a workbook of four
// dairy-cow rations: description panel, renaming, comments toggle, double-click,
// and the drag-and-drop renumbering that keeps every ration whole in the ten
// tables and the current ration current.
#include "core/Routines.h"
#include "core/SaisieBornee.h"
#include "mainwindow/forms/FmListeRations.h"
#include "settings/forms/FmAcceuil.h"

#include "GuiTestMain.h"
#include "RationDialogsFixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Each test opens the list through avecListe. The fixture's tables are then read back after the
// list closes to check what reached the workbook.
class RationList : public RationDialogsFixture {
protected:
    // Opens the dialog as the main window's action does, runs f on it while it
    // is shown; the dialog is closed by f or afterwards by its Close button.
    void avecListe(std::function<void(TFmListeRations&)> f)
    {
        // Same pattern as the copy tests: whatever f leaves open is closed by the Close button.
        // Posted deletions are flushed so the dialog's writes are complete before the checks.
        quandModal<TFmListeRations>([f](TFmListeRations& d) {
            f(d);
            if (d.isVisible())
                d.btFermer->click();
        });
        m_w->Action("acRationListeRations")->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Drops the selected node on node Cible as the mouse would.
    static void deposer(TFmListeRations& d, int Cible)
    {
        // The caller's current item is the one dragged. The entry event must be accepted, or the
        // viewport would not receive the drop. Both events use the centre of the target node's
        // rectangle.
        QTreeWidgetItem* cible = d.tvRations->topLevelItem(Cible);
        const QPoint p = d.tvRations->visualItemRect(cible).center();
        QMimeData donnees;
        // The drop goes to the widget that accepted the drag's entry.
        QDragEnterEvent entree(p, Qt::MoveAction, &donnees, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(d.tvRations->viewport(), &entree);
        ASSERT_TRUE(entree.isAccepted());
        QDropEvent e(p, Qt::MoveAction, &donnees, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(d.tvRations->viewport(), &e);
    }
    static std::vector<QString> noeuds(const TFmListeRations& d)
    {
        std::vector<QString> v;
        for (int i = 0; i < d.tvRations->topLevelItemCount(); ++i)
            v.push_back(d.tvRations->topLevelItem(i)->text(0));
        return v;
    }
    static void choisirOnglet(int i) { FmQuantite->tsClasseur->setCurrentIndex(i); }
};

TEST_F(RationList, ListsEveryRationWithTheCurrentOneSelectedAndChangesNoCurrentRation)
{
    ouvrir();
    choisirOnglet(1);
    ASSERT_EQ(courante(), 20);
    auto& rat = *DmRation->RatFichierRation;
    bool vu = false;
    avecListe([&](TFmListeRations& d) {
        vu = true;
        EXPECT_EQ(noeuds(d), (std::vector<QString>{"Ration 1", "Ration 2", "Ration 3", "Ration 4"}));
        // Ration 2 is preselected because the list opens on the current ration, tab 1.
        EXPECT_EQ(d.tvRations->indexOfTopLevelItem(d.tvRations->currentItem()), 1);
        EXPECT_EQ(d.edNomRation->text(), "Ration 2");
        EXPECT_TRUE(d.lbTypeRation->text().startsWith(QString::fromStdString(TRatApplication::LibelleCode(10)) + ", "));
        // The scroll handlers are off while the list is open.
        EXPECT_FALSE(rat.MemAfterScroll);
        EXPECT_FALSE(rat.MemBeforeScroll);
        // The objectives show the selected ration's live weight.
        const auto objectifs = d.LignesObjectifs();
        ASSERT_FALSE(objectifs.empty());
        // The objective label has its CR and LF turned into spaces and is then simplified, to
        // match the row title in LignesObjectifs.
        QString titre = QString::fromStdString(Traductor->Traduire(301000)); // RAT_PDSVIF
        titre.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        auto poids = [&] {
            for (const auto& [l, v] : d.LignesObjectifs())
                if (l == titre.simplified())
                    return v;
            return QString();
        };
        EXPECT_EQ(poids(), "610");
        d.tvRations->setCurrentItem(d.tvRations->topLevelItem(3));
        EXPECT_EQ(d.edNomRation->text(), "Ration 4");
        // The same objectives, nothing left of the previous ration.
        EXPECT_EQ(d.LignesObjectifs().size(), objectifs.size());
        // 630 is ration 4's weight (600 + 10*3). An equal line count shows the panel was rebuilt
        // rather than added to.
        EXPECT_EQ(poids(), "630");
    });
    ASSERT_TRUE(vu);
    EXPECT_TRUE(rat.MemAfterScroll);
    EXPECT_TRUE(rat.MemBeforeScroll);
    EXPECT_EQ(courante(), 20);
    EXPECT_EQ(RatApp->NoRation, 20);
    EXPECT_EQ(FmQuantite->tsClasseur->currentIndex(), 1);
    EXPECT_FALSE(rat.controlsDisabled());
    EXPECT_FALSE(DmRation->RatFichierResultatRation->controlsDisabled());
    EXPECT_TRUE(DmRation->RatFichierResultatRation->filtered());
}

TEST_F(RationList, ResultLabelsOnlyForRowsOfPositiveOrderAndNeverLeftOver)
{
    ouvrir();
    // Ration 10 gets two shown results, ration 20 only a hidden one.
    auto& res = *DmRation->RatFichierResultatRation;
    // All result rows are removed with the filter off, so every ration starts with none.
    res.setFiltered(false);
    while (!res.isEmpty()) {
        res.first();
        res.remove();
    }
    struct Ligne {
        int no, ordre, code;
        double valeur;
    } lignes[] = {{10, 1, 1, 12.345}, {10, 2, 2, 3.5}, {10, 0, 3, 9}, {20, 0, 1, 7}};
    for (const Ligne& l : lignes) {
        ASSERT_TRUE(res.append());
        res.fieldByName("RES_NORAT").setAsInteger(l.no);
        res.fieldByName("RES_ORDRE").setAsInteger(l.ordre);
        res.fieldByName("RES_LIBELLE").setAsString(std::to_string(l.code));
        res.fieldByName("RES_VALEUR").setAsFloat(l.valeur);
        ASSERT_TRUE(res.post());
    }
    res.setFiltered(true);
    avecListe([&](TFmListeRations& d) {
        const auto r10 = d.LignesResultats();
        ASSERT_EQ(r10.size(), 2u);
        EXPECT_EQ(r10[0].first.toStdString(), Traductor->Traduire(311001));
        EXPECT_FALSE(r10[0].second.isEmpty());
        d.tvRations->setCurrentItem(d.tvRations->topLevelItem(1));
        EXPECT_TRUE(d.LignesResultats().empty());
        // For ration 20, only the two fixed labels and a label pair per objective remain, with
        // none left over from ration 10's results.
        EXPECT_EQ(d.PanelDetail->findChildren<QLabel*>().size(), 2 + 2 * d.LignesObjectifs().size());
        d.tvRations->setCurrentItem(d.tvRations->topLevelItem(0));
        EXPECT_EQ(d.LignesResultats().size(), 2u);
    });
}

TEST_F(RationList, DragAndDropRenumbersAndTheCurrentRationFollows)
{
    // Traced order: dragging ration 3 to the top gives 3,1,2,4 with the current at index 0.
    // Dropping ration 1 on ration 4 gives 2,3,4,1, and ration 4 sits at index 2, number 30. With
    // ration 2 current, it moves to index 0. In the last case ration 4 stays at index 3.
    struct Cas {
        const char* nom;
        int courant, source, cible;
        int indexApres;           // the list's current index after the drop
        std::string libelleApres; // the current ration after closing
        std::vector<QString> ordre;
    } cas[] = {
        {"current dragged to the top", 2, 2, 0, 0, "Ration 3", {"Ration 3", "Ration 1", "Ration 2", "Ration 4"}},
        {"first dropped on the current", 3, 0, 3, 2, "Ration 4", {"Ration 2", "Ration 3", "Ration 4", "Ration 1"}},
        {"current between", 1, 0, 3, 0, "Ration 2", {"Ration 2", "Ration 3", "Ration 4", "Ration 1"}},
        {"current outside", 3, 0, 2, 3, "Ration 4", {"Ration 2", "Ration 3", "Ration 1", "Ration 4"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ouvrir();
        choisirOnglet(c.courant);
        const auto avant = contenuParRation();
        ASSERT_EQ(avant.count("orphan"), 0u);
        avecListe([&](TFmListeRations& d) {
            d.tvRations->setCurrentItem(d.tvRations->topLevelItem(c.source));
            deposer(d, c.cible);
            EXPECT_EQ(noeuds(d), c.ordre);
            EXPECT_EQ(d.IndexCourant(), c.indexApres);
            // Renumbered at once, the line grids still held.
            EXPECT_EQ(libelles().at(10 * (c.cible + 1)), "Ration " + std::to_string(c.source + 1));
            EXPECT_TRUE(DmRation->RatFichierDetailRation->controlsDisabled());
            EXPECT_FALSE(DmRation->RatMin->controlsDisabled());
        });
        // Every ration whole under its new number, nothing left without a ration.
        EXPECT_EQ(contenuParRation(), avant);
        std::vector<QString> ordre;
        for (const auto& [no, l] : libelles())
            ordre.push_back(QString::fromStdString(l));
        EXPECT_EQ(ordre, c.ordre);
        EXPECT_EQ(libelleCourant(), c.libelleApres);
        EXPECT_EQ(courante(), 10 * (c.indexApres + 1));
        EXPECT_EQ(RatApp->NoRation, courante());
        // The quantities screen shows the same ration under its new number.
        EXPECT_EQ(onglets(FmQuantite->tsClasseur), c.ordre);
        EXPECT_EQ(FmQuantite->tsClasseur->currentIndex(), c.indexApres);
        EXPECT_EQ(DmRation->RatFichierDetailRation->fieldByName("DRA_NORAT").asInteger(), courante());
        EXPECT_FALSE(DmRation->RatFichierDetailRation->controlsDisabled());
        EXPECT_FALSE(DmRation->RatFichierCumulRation->controlsDisabled());
        EXPECT_FALSE(DmRation->EstOccupe());
        fermer();
    }
}

TEST_F(RationList, NumbersWithAGapAreFollowedAsTheyAre)
{
    // Rations 10, 20, 30 and 60: each node stands for its own ration.
    ouvrir();
    // The renumbering from 40 to 60 leaves a gap. After the drop, numbers are packed to 10..40,
    // and ration 2 moves to number 30 at index 2.
    ASSERT_TRUE(DmRation->RenumeroterRation(40, 60));
    ASSERT_EQ(libelles().count(60), 1u);
    choisirOnglet(1);
    const auto avant = contenuParRation();
    RatApp->NomUtilisateur = "Testeur";
    avecListe([&](TFmListeRations& d) {
        d.tvRations->setCurrentItem(d.tvRations->topLevelItem(3));
        EXPECT_EQ(d.edNomRation->text(), "Ration 4");
        d.edNomRation->setText("Quatre");
        deposer(d, 0);
        EXPECT_EQ(noeuds(d), (std::vector<QString>{"Quatre", "Ration 1", "Ration 2", "Ration 3"}));
        EXPECT_EQ(d.IndexCourant(), 2);
    });
    auto apres = contenuParRation();
    // The renamed ration's contents go back under its old label so that the whole map compares to
    // the snapshot.
    apres["Ration 4"] = apres["Quatre"];
    apres.erase("Quatre");
    EXPECT_EQ(apres, avant);
    EXPECT_EQ(libelles(), (std::map<int, std::string>{{10, "Quatre"}, {20, "Ration 1"}, {30, "Ration 2"}, {40, "Ration 3"}}));
    EXPECT_EQ(libelleCourant(), "Ration 2");
    EXPECT_EQ(courante(), 30);
    EXPECT_EQ(FmQuantite->tsClasseur->currentIndex(), 2);
}

// A name emptied and left: refused naming the input, the name before it back in
// the edit and the tree, and the workbook keeps it at close.
TEST_F(RationList, AnEmptiedNameIsRefusedAndTheNameBeforeComesBack)
{
    ouvrir();
    avecListe([&](TFmListeRations& d) {
        d.tvRations->setCurrentItem(d.tvRations->topLevelItem(1));
        d.edNomRation->setFocus();
        d.edNomRation->selectAll();
        m_ui.clear();
        // Delete clears the selection, and a lone space is typed. Return submits this blank name,
        // which must give one message and restore "Ration 2" in both the edit and the node.
        QTest::keyClick(d.edNomRation, Qt::Key_Delete);
        QTest::keyClicks(d.edNomRation, " ");
        QTest::keyClick(d.edNomRation, Qt::Key_Return);
        ASSERT_EQ(m_ui.messages().size(), 1u);
        EXPECT_EQ(m_ui.lastMessage(), MessageTexteVide(NomDeLibelle(texte(100014))));
        EXPECT_EQ(d.edNomRation->text(), "Ration 2");
        EXPECT_EQ(d.tvRations->topLevelItem(1)->text(0), "Ration 2");
    });
    EXPECT_EQ(libelles().at(20), "Ration 2");
}

TEST_F(RationList, RenamingFollowsInTheTreeAndReachesTheWorkbookAtClose)
{
    ouvrir();
    auto& rat = *DmRation->RatFichierRation;
    RatApp->NomUtilisateur = "Testeur";
    const std::string avantModif = rat.fieldByName("RAT_MODIF").asString();
    ASSERT_NE(avantModif, "Testeur");
    avecListe([&](TFmListeRations& d) {
        d.tvRations->setCurrentItem(d.tvRations->topLevelItem(2));
        d.edNomRation->selectAll();
        // The node follows each keystroke: "Hi", then "Hiver". The workbook label changes only
        // when the list closes.
        QTest::keyClicks(d.edNomRation, "Hi");
        EXPECT_EQ(d.tvRations->topLevelItem(2)->text(0), "Hi");
        QTest::keyClicks(d.edNomRation, "ver");
        EXPECT_EQ(d.tvRations->topLevelItem(2)->text(0), "Hiver");
        d.memComment->setPlainText("Note");
        // Nothing written while the list is open.
        EXPECT_EQ(libelles().at(30), "Ration 3");
    });
    EXPECT_EQ(libelles().at(30), "Hiver");
    ASSERT_TRUE(rat.locate("RAT_NORAT", vx::Variant(std::int32_t(30))));
    EXPECT_EQ(rat.fieldByName("RAT_MODIF").asString(), "Testeur");
    EXPECT_FALSE(rat.fieldByName("RAT_DATEMODIF").isNull());
    // Only the renamed ration 30 is stamped and dated. Its comment is stored with a CRLF end,
    // while ration 20 keeps its earlier stamp.
    EXPECT_EQ(rat.fieldByName("RAT_COMMENT").asString(), "Note\r\n");
    EXPECT_EQ(onglets(FmQuantite->tsClasseur)[2], "Hiver");
    // The others are not stamped.
    ASSERT_TRUE(rat.locate("RAT_NORAT", vx::Variant(std::int32_t(20))));
    EXPECT_EQ(rat.fieldByName("RAT_MODIF").asString(), avantModif);
}

// A first run: the name typed in the welcome wizard stamps the ration made in
// the same session, as its creator and modifier, without a restart.
TEST_F(RationList, TheNameTypedInTheWelcomeWizardStampsANewRationAtOnce)
{
    // A first run starts with no user name. A feed file is copied under the root before the
    // welcome wizard runs.
    ASSERT_TRUE(RatApp->NomUtilisateur.empty());
    std::filesystem::create_directories(m_root + "Aliments");
    std::filesystem::copy_file(std::string(VELANTIX_DATA_DIR) + "/Aliments/Aliments.ali",
                               m_root + "Aliments/Aliments.ali");
    bool termine = false;
    // Types the user details, steps through both pages, clears the dry-feed file and finishes.
    // termine records whether the wizard closed.
    vxtest::whenModal([&termine](QWidget* m) {
        auto* w = qobject_cast<TFmAcceuil*>(m);
        ASSERT_NE(w, nullptr);
        QTest::keyClicks(w->InfoUtilisateur, "Jean Martin");
        QTest::keyClicks(w->InfoSociete, "Conseil Elevage");
        QTest::keyClicks(w->InfoAdresse, "1 rue des Pres");
        QTest::keyClicks(w->InfoTel, "0102030405");
        w->btSuite->click();
        w->btSuiteBis->click();
        w->edFichierAlimentSec->clear();
        w->btTerminer->click();
        termine = !w->isVisible();
    });
    ExecuterAccueil();
    ASSERT_TRUE(termine);

    ouvrir();
    m_ui.queueText(std::string("Hiver"));
    m_w->Action("acRationNouvelle")->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(libelleCourant(), "Hiver");
    auto& rat = *DmRation->RatFichierRation;
    EXPECT_EQ(rat.fieldByName("RAT_CREATEUR").asString(), "Jean Martin");
    EXPECT_EQ(rat.fieldByName("RAT_MODIF").asString(), "Jean Martin");
    avecListe([&](TFmListeRations& d) {
        // Node 4 is the fifth ration, just made. Both labels start with the typed name between
        // translated texts 13005/13006 and 13007.
        d.tvRations->setCurrentItem(d.tvRations->topLevelItem(4));
        EXPECT_TRUE(d.lbCreation->text().startsWith(QString::fromStdString(texte(13005) + " Jean Martin, " + texte(13007) + " ")))
            << d.lbCreation->text().toStdString();
        EXPECT_TRUE(d.lbModif->text().startsWith(QString::fromStdString(texte(13006) + " Jean Martin, " + texte(13007) + " ")))
            << d.lbModif->text().toStdString();
    });
}

TEST_F(RationList, DoubleClickMakesTheRationCurrent)
{
    ouvrir();
    avecListe([&](TFmListeRations& d) {
        QTreeWidgetItem* n = d.tvRations->topLevelItem(3);
        d.tvRations->setCurrentItem(n);
        // The double-click closes the list with ration 40 chosen. The window then moves to tab 3
        // and ration 40's lines.
        emit d.tvRations->itemDoubleClicked(n, 0);
        EXPECT_EQ(d.RationChoisie(), 40);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(courante(), 40);
    EXPECT_EQ(RatApp->NoRation, 40);
    EXPECT_EQ(FmQuantite->tsClasseur->currentIndex(), 3);
    EXPECT_EQ(DmRation->RatFichierDetailRation->fieldByName("DRA_NORAT").asInteger(), 40);
}

TEST_F(RationList, CommentsPanelFollowsTheSetting)
{
    ouvrir();
    const std::string ini = RatApp->FichierIni();
    // With the setting at NON, the panel starts hidden. Clicking the toggle shows it and writes
    // OUI, so the next opening starts with the panel shown.
    ASSERT_TRUE(EcrireIni(ini, "PARAMETRES", "COMMENTAIRESLISTE", "NON"));
    avecListe([&](TFmListeRations& d) {
        EXPECT_FALSE(d.spCommentaires->isChecked());
        EXPECT_TRUE(d.pnComments->isHidden());
        EXPECT_EQ(d.lbBtnCommentaires->text().toStdString(), Traductor->Traduire(100102));
        d.spCommentaires->click();
        EXPECT_FALSE(d.pnComments->isHidden());
        EXPECT_EQ(d.lbBtnCommentaires->text().toStdString(), Traductor->Traduire(100103));
    });
    EXPECT_EQ(LireIni(ini, "PARAMETRES", "COMMENTAIRESLISTE"), "OUI");
    avecListe([&](TFmListeRations& d) {
        EXPECT_TRUE(d.spCommentaires->isChecked());
        EXPECT_FALSE(d.pnComments->isHidden());
    });
}

TEST_F(RationList, HoverHintDescribesTheSelectedRation)
{
    std::vector<RationTest> r(3);
    // The third ration gets type 20470, and its type label must start with LibelleCode(20).
    r[2].type = 20470;
    ouvrir(r);
    avecListe([&](TFmListeRations& d) {
        d.tvRations->setCurrentItem(d.tvRations->topLevelItem(2));
        const QString type = d.lbTypeRation->text();
        EXPECT_TRUE(type.startsWith(QString::fromStdString(TRatApplication::LibelleCode(20)) + ", "));
        // Over the selected node: no hint.
        d.tvRationsMouseMove(d.tvRations->visualItemRect(d.tvRations->topLevelItem(2)).center());
        EXPECT_TRUE(d.Info->isHidden());
        // Over another node: the selected ration's type, hidden again by the timer.
        d.tvRationsMouseMove(d.tvRations->visualItemRect(d.tvRations->topLevelItem(0)).center());
        EXPECT_FALSE(d.Info->isHidden());
        EXPECT_EQ(d.Info->text(), type);
        // The hint has to hide itself within 2000 ms without any further mouse move.
        EXPECT_TRUE(QTest::qWaitFor([&] { return d.Info->isHidden(); }, 2000));
    });
    // The current ration's production is current again.
    EXPECT_EQ(RatApp->TypeCalcul, 1);
}

} // namespace

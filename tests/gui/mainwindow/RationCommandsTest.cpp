// The Ration menu's commands on an open workbook of dairy-cow rations: add
// (empty or from a model), clone, clear and delete, with their questions
// answered by the scripted port, checked against the ration table and the
// quantities screen's tabs.
#include "core/RatApplication.h"
#include "core/SaisieBornee.h"
#include "mainwindow/forms/FmPrincipale.h"
#include "mainwindow/forms/FmQuantite.h"
#include "ration/DmRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"
#include "ration/forms/FmCommentRation.h"

#include "ProgrammeFixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>

#include <algorithm>

namespace {

class RationCommands : public ProgrammeFixture {
protected:
    // Four dairy-cow rations "Ration 1".."Ration 4" (numbers 10..40) in one group,
    // each with lines of its own; optionally split over groups by ration index.
    std::string workbook(std::vector<int> groupes = {0, 0, 0, 0})
    {
        // Ration i+1 is put in group groupes[i] and given live weight 600 + 10*i, so rations 1..4
        // weigh 600, 610, 620 and 630. The clone test reads 610 for ration 2 and the clear test
        // reads 620 for ration 3. The ration count passed is groupes.size(), and the lambda
        // indexes groupes by i.
        return classeurDix("Vaches.rat", int(groupes.size()), [&groupes](vx::Dataset& rat, int i) {
            rat.fieldByName("RAT_LIBELLE").setAsString("Ration " + std::to_string(i + 1));
            rat.fieldByName("RAT_GROUPNUMBER").setAsInteger(groupes[std::size_t(i)]);
            rat.fieldByName("RAT_GROUPLIBELLE").setAsString("Groupe " + std::to_string(groupes[std::size_t(i)]));
            rat.fieldByName("RAT_PDSVIF").setAsFloat(600 + 10 * double(i));
        });
    }
    void ouvrir(std::vector<int> groupes = {0, 0, 0, 0})
    {
        // When ouvrirFenetre fails fatally, this returns from ouvrir only. The calling test body
        // goes on unless it checks for the failure itself.
        ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(workbook(groupes)));
    }
    // The dialog's choice without the dialog: a dairy cow, from a model or not.
    void choix(bool ok, const std::string& modele = {}, int noModele = -1)
    {
        // The hook captures by value, so ok, modele and noModele still hold when the menu command
        // calls it later. When ok is false, RatApp is left as it was and the add sees a refused
        // dialog. With the default noModele of -1, the model test expects the add to settle on
        // ration 10.
        m_w->ChoisirNouvelleRation = [=] {
            if (ok) {
                RatApp->TypeRation = 10020;
                RatApp->LibelleProduction = "Vache laitiere";
                RatApp->NoRationModele = noModele;
                RatApp->FichierModele = modele;
            }
            return ok;
        };
    }
    // The line feeds of ration no, in order, whatever the filter.
    static std::vector<int> aliments(int no) { return alimentsRation(no, true); }
    // The feeds of the lines the line grid shows (the current ration's).
    static std::vector<int> alimentsVus()
    {
        // Walks the detail table as it is filtered, which means only the current ration's lines.
        // It then rewinds, so later fieldByName reads land on the first shown line rather than
        // past the end.
        auto& dra = *DmRation->RatFichierDetailRation;
        std::vector<int> r;
        for (dra.first(); !dra.eof(); dra.next())
            r.push_back(dra.fieldByName("DRA_NOALI").asInteger());
        dra.first();
        return r;
    }
    // The rows of a total-row table for ration no, whatever the filter.
    static int lignesCumul(TRatFichierCumulRation& t, int no)
    {
        // Lifts the filter so that every ration's total rows are counted. It then restores the
        // filter and rewinds, so the grids go back to showing only the current ration's totals.
        const bool filtre = t.filtered();
        t.setFiltered(false);
        int n = 0;
        for (t.first(); !t.eof(); t.next())
            n += t.fieldByName("CRA_NORAT").asInteger() == no;
        t.setFiltered(filtre);
        t.first();
        return n;
    }
    // The tab shown is the module's current ration.
    static void coherent()
    {
        // Ties four views of the current ration together: the selected tab, the number string at
        // that index in NumerosRationsGroupe, RatApp->NoRation and courante(). It also checks that
        // the tab count matches the group list and that the data module is no longer busy. The
        // bound checks are ASSERTs so that an out-of-range index stops before it reaches the
        // vector.
        TFmQuantite& q = *FmQuantite;
        const int t = q.tsClasseur->currentIndex();
        ASSERT_GE(t, 0);
        ASSERT_LT(std::size_t(t), RatApp->NumerosRationsGroupe.size());
        EXPECT_EQ(courante(), std::stoi(RatApp->NumerosRationsGroupe[std::size_t(t)]));
        EXPECT_EQ(RatApp->NoRation, courante());
        EXPECT_EQ(int(RatApp->NumerosRationsGroupe.size()), q.tsClasseur->count());
        EXPECT_FALSE(DmRation->EstOccupe());
    }

    // The last text of status panel 2.
    std::string statut2() const
    {
        // Keeps the text of the last status entry for panel 2 and overwrites earlier ones. The
        // result is empty if panel 2 was never written.
        std::string t;
        for (const auto& s : m_ui.statusTexts())
            if (s.panel == 2)
                t = s.text;
        return t;
    }

};

TEST_F(RationCommands, RationCommandsAreEnabledOnAnOpenWorkbook)
{
    ouvrir();
    for (const char* nom : {"acRationNouvelle", "acRationCloner", "acRationEffacer", "acRationSupprimer"}) {
        SCOPED_TRACE(nom);
        // The ASSERT stops the test before a missing action is dereferenced on the next line.
        ASSERT_NE(m_w->Action(nom), nullptr);
        EXPECT_TRUE(m_w->Action(nom)->isEnabled());
    }
}

// Nothing created, nothing moved: the tab, the ration, its lines and its totals
// stay as the user left them.
TEST_F(RationCommands, AddCancelledChangesNothingAndStaysOnTheShownRation)
{
    // The first case refuses the dialog through choix(false). The second accepts the dialog but
    // queues no label text for the name question.
    struct Cas {
        const char* nom;
        bool dialogue;
    } cas[] = {{"dialog cancelled", false}, {"label cancelled", true}};
    ouvrir();
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Tab 1 is ration 20. processEvents lets the tab change reach the module before the lines
        // and totals are snapshotted.
        FmQuantite->tsClasseur->setCurrentIndex(1);
        QCoreApplication::processEvents();
        const std::vector<int> lignes = alimentsVus();
        const int totaux = DmRation->RatFichierCumulRation->recordCount();
        choix(c.dialogue);
        m_w->Action("acRationNouvelle")->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(rations(), 4);
        EXPECT_EQ(FmQuantite->tsClasseur->count(), 4);
        EXPECT_EQ(FmQuantite->tsClasseur->currentIndex(), 1);
        EXPECT_EQ(courante(), 20);
        EXPECT_EQ(alimentsVus(), lignes);
        EXPECT_EQ(DmRation->RatFichierCumulRation->recordCount(), totaux);
        // The totals cursor must still sit on ration 20, not on a row left over from the aborted
        // add.
        EXPECT_EQ(DmRation->RatFichierCumulRation->fieldByName("CRA_NORAT").asInteger(), 20);
        coherent();
    }
}

// An empty name is refused naming the input and asked again with the offered
// name; given one, the ration is made under it, cancelled, none is made.
TEST_F(RationCommands, AddRefusesAnEmptyNameAndAsksAgain)
{
    ouvrir();
    choix(true);
    // The queued answers are consumed in order, and nullopt stands for a cancelled prompt. In case
    // one, "" and "  " are refused, giving two messages, and "Taries" makes ration five. In case
    // two, "" is refused once and the cancel makes nothing, so the count stays at the 5 left by
    // case one.
    struct Cas {
        std::vector<std::optional<std::string>> reponses;
        int rations;
        std::size_t messages;
    } cas[] = {
        {{std::string(""), std::string("  "), std::string("Taries")}, 5, 2},
        {{std::string(""), std::nullopt}, 5, 1},
    };
    for (const Cas& c : cas) {
        m_ui.clear();
        for (const auto& r : c.reponses)
            m_ui.queueText(r);
        m_w->Action("acRationNouvelle")->trigger();
        EXPECT_EQ(rations(), c.rations);
        ASSERT_EQ(m_ui.messages().size(), c.messages);
        for (const auto& m : m_ui.messages())
            EXPECT_EQ(m.text, MessageTexteVide(NomDeLibelle(texte(100014))));
        // Every prompt, including each repeat after a refusal, offers the production label set by
        // choix.
        EXPECT_EQ(defautsOfferts(), std::vector<std::string>(c.reponses.size(), "Vache laitiere"));
        coherent();
    }
    // Tab 4 is the fifth tab, the ration named in the first case.
    EXPECT_EQ(FmQuantite->tsClasseur->tabText(4).toStdString(), "Taries");
}

TEST_F(RationCommands, AddAppendsAnEmptyRationUnderTheCutLabel)
{
    ouvrir();
    choix(true);
    m_ui.queueText(std::string(40, 'x'));
    m_w->Action("acRationNouvelle")->trigger();
    EXPECT_EQ(dernierDefautOffert(), "Vache laitiere");
    ASSERT_EQ(rations(), 5);
    TFmQuantite& q = *FmQuantite;
    EXPECT_EQ(q.tsClasseur->tabText(4).toStdString(), std::string(30, 'x'));
    EXPECT_EQ(q.tsClasseur->currentIndex(), 4);
    EXPECT_EQ(RatApp->NumerosRationsGroupe.back(), "50");
    coherent();
    EXPECT_EQ(courante(), 50);
    EXPECT_EQ(DmRation->RatFichierRation->fieldByName("RAT_LIBELLE").asString(), std::string(30, 'x'));
    EXPECT_EQ(DmRation->RatFichierRation->fieldByName("RAT_TYPERAT").asInteger(), 10020);
    // Fifteen empty lines of its own; the line table shows them.
    EXPECT_EQ(aliments(50), std::vector<int>(15, 0));
    EXPECT_EQ(DmRation->RatFichierDetailRation->fieldByName("DRA_NORAT").asInteger(), 50);
    // As the last of five tabs, the new ration can move before but not after.
    EXPECT_TRUE(q.MenuDeplacerAvant->isEnabled());
    EXPECT_FALSE(q.MenuDeplacerApres->isEnabled());
    EXPECT_TRUE(q.MenuEnvoyerVersNouveauGroupe->isEnabled());
    EXPECT_TRUE(statut2().empty());
}

TEST_F(RationCommands, AddFromAModelWithoutChosenRationTakesItsRationTen)
{
    ouvrir();
    // The open workbook as its own model: its ration 10 has lines of its own.
    const std::vector<int> modele = aliments(10);
    ASSERT_FALSE(modele.empty());
    ASSERT_NE(modele, std::vector<int>(modele.size(), 0));
    choix(true, m_root + "Vaches.rat", -1);
    m_ui.queueText(std::string("Du modele"));
    m_w->Action("acRationNouvelle")->trigger();
    ASSERT_EQ(rations(), 5);
    EXPECT_EQ(RatApp->NoRationModele, 10);
    EXPECT_EQ(aliments(50), modele);
    EXPECT_EQ(FmQuantite->tsClasseur->tabText(4), "Du modele");
    EXPECT_EQ(DmRation->RatFichierRation->fieldByName("RAT_LIBELLE").asString(), "Du modele");
    coherent();
}

TEST_F(RationCommands, CloneCarriesEveryPartOfTheSource)
{
    ouvrir();
    TFmQuantite& q = *FmQuantite;
    q.tsClasseur->setCurrentIndex(1);
    ASSERT_EQ(courante(), 20);
    // Cancel changes nothing.
    m_w->Action("acRationCloner")->trigger();
    EXPECT_EQ(dernierDefautOffert(), "Ration 2");
    EXPECT_EQ(rations(), 4);

    const std::vector<int> source = alimentsVus();
    ASSERT_FALSE(source.empty());
    const std::vector<int> toutes = aliments(20);
    // Ration 20's minimum and maximum total rows are counted across the filter, to be compared
    // with ration 50's after the clone.
    const int mini = lignesCumul(*DmRation->RatMin, 20);
    const int maxi = lignesCumul(*DmRation->RatMax, 20);
    m_ui.queueText(std::string("Copie"));
    m_w->Action("acRationCloner")->trigger();
    ASSERT_EQ(rations(), 5);
    EXPECT_EQ(onglets(q.tsClasseur).back(), "Copie");
    EXPECT_EQ(q.tsClasseur->currentIndex(), 4);
    coherent();
    EXPECT_EQ(courante(), 50);
    EXPECT_EQ(DmRation->RatFichierRation->fieldByName("RAT_LIBELLE").asString(), "Copie");
    // 610 is ration 2's live weight (600 + 10*1), carried over to the clone.
    EXPECT_DOUBLE_EQ(DmRation->RatFichierRation->fieldByName("RAT_PDSVIF").asFloat(), 610);
    EXPECT_EQ(alimentsVus(), source);
    // The line table shows the clone's lines.
    EXPECT_EQ(DmRation->RatFichierDetailRation->fieldByName("DRA_NORAT").asInteger(), 50);
    EXPECT_EQ(lignesCumul(*DmRation->RatMin, 50), mini);
    EXPECT_EQ(lignesCumul(*DmRation->RatMax, 50), maxi);
    // The source is untouched.
    EXPECT_EQ(aliments(20), toutes);
}

TEST_F(RationCommands, ClearAsksFirst)
{
    ouvrir();
    FmQuantite->tsClasseur->setCurrentIndex(2);
    const std::vector<int> avant = alimentsVus();
    ASSERT_NE(avant, std::vector<int>(avant.size(), 0));
    // Answering No leaves ration 3's lines and its weight, 620 = 600 + 10*2, untouched.
    m_ui.queueAnswer(vx::ui::ResultNo);
    m_w->Action("acRationEffacer")->trigger();
    EXPECT_EQ(alimentsVus(), avant);
    EXPECT_DOUBLE_EQ(DmRation->RatFichierRation->fieldByName("RAT_PDSVIF").asFloat(), 620);

    // Answering Yes keeps the ration and its number 30 but nulls its weight and sets every shown
    // line feed to 0.
    m_ui.queueAnswer(vx::ui::ResultYes);
    m_w->Action("acRationEffacer")->trigger();
    EXPECT_EQ(rations(), 4);
    EXPECT_EQ(courante(), 30);
    EXPECT_TRUE(DmRation->RatFichierRation->fieldByName("RAT_PDSVIF").isNull());
    for (int a : alimentsVus())
        EXPECT_EQ(a, 0);
    // The other rations keep theirs.
    EXPECT_NE(aliments(20), std::vector<int>(aliments(20).size(), 0));
    coherent();
}

TEST_F(RationCommands, DeleteShowsTheRationBeforeOrTheNextForTheFirst)
{
    // montre traces the rule in the test's name. Deleting tab 0 shows the next ration, which
    // becomes index 0. Deleting tab 2 shows the one before, index 1. Deleting tab 3 shows index 2.
    struct Cas {
        const char* nom;
        int onglet;
        std::vector<QString> reste;
        int montre; // tab shown afterwards
    } cas[] = {
        {"first", 0, {"Ration 2", "Ration 3", "Ration 4"}, 0},
        {"third", 2, {"Ration 1", "Ration 2", "Ration 4"}, 1},
        {"last", 3, {"Ration 1", "Ration 2", "Ration 3"}, 2},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ouvrir();
        TFmQuantite& q = *FmQuantite;
        q.tsClasseur->setCurrentIndex(c.onglet);
        // The first answer is No, so the ration count must still be 4 before the Yes deletes one.
        m_ui.queueAnswer(vx::ui::ResultNo);
        m_w->Action("acRationSupprimer")->trigger();
        EXPECT_EQ(rations(), 4);
        m_ui.queueAnswer(vx::ui::ResultYes);
        m_w->Action("acRationSupprimer")->trigger();
        EXPECT_EQ(rations(), 3);
        EXPECT_EQ(onglets(q.tsClasseur), c.reste);
        EXPECT_EQ(q.tsClasseur->currentIndex(), c.montre);
        EXPECT_EQ(DmRation->RatFichierRation->fieldByName("RAT_LIBELLE").asString(),
                  c.reste[std::size_t(c.montre)].toStdString());
        coherent();
        EXPECT_TRUE(statut2().empty());
        EXPECT_FALSE(m_ui.busy());
        // Each case deletes a ration, so the fixture is rebuilt before the next case reopens the
        // four-ration workbook. gtest runs TearDown once more after the last case.
        TearDown();
        SetUp();
    }
}

// The animal-input strip follows the production of the ration shown after a delete.
TEST_F(RationCommands, DeletingADryCowRationGivesTheStripOfTheLactatingOneBack)
{
    // Two rations: ration 1 keeps troupeau's type, and ration 2 ("Taries") gets type 10040.
    const std::string chemin = classeurDix("Vaches.rat", 2, [](vx::Dataset& rat, int i) {
        troupeau(rat, i);
        rat.fieldByName("RAT_LIBELLE").setAsString(i == 0 ? "En lactation" : "Taries");
        if (i == 1)
            rat.fieldByName("RAT_TYPERAT").setAsInteger(10040);
    });
    ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(chemin));
    TFmQuantite& q = *FmQuantite;
    // Returns the field names of the objective grid's visible columns, in column order.
    auto visibles = [&q] {
        std::vector<std::string> v;
        for (int i = 0; i < q.dbgObjectifs->columnCount(); ++i)
            if (q.dbgObjectifs->column(i).visible)
                v.push_back(q.dbgObjectifs->column(i).fieldName);
        return v;
    };
    auto montre = [&](const char* champ) {
        const auto v = visibles();
        return std::find(v.begin(), v.end(), champ) != v.end();
    };
    // Snapshot taken with ration 1 current. Switching to tab 1 must bring in the gestation and
    // calf-weight columns. Deleting ration 2 leaves ration 1 alone, and its column set must come
    // back exactly.
    const std::vector<std::string> lactation = visibles();
    ASSERT_FALSE(montre("RAT_GESTATION"));
    q.tsClasseur->setCurrentIndex(1);
    QCoreApplication::processEvents();
    ASSERT_EQ(RatApp->TypeRation, 10040);
    ASSERT_TRUE(montre("RAT_GESTATION"));
    ASSERT_TRUE(montre("RAT_PDSVEAU"));

    m_ui.queueAnswer(vx::ui::ResultYes);
    m_w->Action("acRationSupprimer")->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(rations(), 1);
    EXPECT_EQ(RatApp->TypeRation, 10020);
    EXPECT_EQ(visibles(), lactation);
    EXPECT_FALSE(montre("RAT_GESTATION"));
    EXPECT_FALSE(montre("RAT_PDSVEAU"));
    coherent();
}

TEST_F(RationCommands, DeletingTheOnlyRationOfAGroupRemovesItsTab)
{
    struct Cas {
        const char* nom;
        std::vector<int> groupes;
        int groupe; // the group emptied
    } cas[] = {
        {"last group", {0, 0, 0, 1}, 1},
        {"middle group", {0, 1, 2, 2}, 1},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ouvrir(c.groupes);
        TFmQuantite& q = *FmQuantite;
        const int groupes = q.tsRations->count();
        q.tsRations->setCurrentIndex(c.groupe);
        ASSERT_EQ(q.tsClasseur->count(), 1);
        m_ui.queueAnswer(vx::ui::ResultYes);
        m_w->Action("acRationSupprimer")->trigger();
        EXPECT_EQ(rations(), 3);
        EXPECT_EQ(q.tsRations->count(), groupes - 1);
        coherent();
        // The ration shown belongs to the group shown.
        EXPECT_EQ(DmRation->RatFichierRation->fieldByName("RAT_GROUPNUMBER").asInteger(),
                  std::stoi(RatApp->NumerosGroupes[std::size_t(RatApp->GroupeCourant)]));
        TearDown();
        SetUp();
    }
}

TEST_F(RationCommands, CommentsAreWrittenAndStampedOnlyWhenChanged)
{
    ouvrir();
    auto& rat = *DmRation->RatFichierRation;
    // A post of the header stamps it with the user: the fixture's stamp is "Avant".
    auto preparer = [&] {
        RatApp->NomUtilisateur = "Avant";
        ASSERT_TRUE(rat.edit());
        rat.fieldByName("RAT_PRINTCOMMENT").setAsString("Imprime\r\nsur deux lignes\r\n");
        rat.fieldByName("RAT_COMMENT").setAsString("Autre\r\n");
        ASSERT_TRUE(rat.post());
        ASSERT_EQ(rat.fieldByName("RAT_MODIF").asString(), "Avant");
        RatApp->NomUtilisateur = "Testeur";
    };
    enum Fin { Bouton, CaseFermeture };
    struct Cas {
        const char* nom;
        const char* saisie; // typed into the further comment; null: nothing typed
        Fin fin;
    } cas[] = {
        {"nothing typed", nullptr, Bouton},
        {"typed, Close button", "Neuf", Bouton},
        {"typed, close box", "Neuf", CaseFermeture},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        preparer();
        // QPointer turns null if the dialog deletes itself on close. DeferredDelete events are
        // flushed first, then delete d.data() frees it only if it is still alive, since deleting a
        // null pointer does nothing.
        QPointer<TFmCommentRation> d = new TFmCommentRation;
        // The dialog shows LF line ends with the trailing line end dropped. A typed "Neuf" is
        // saved back as "Neuf\r\n".
        EXPECT_EQ(d->memPrintComment->toPlainText(), "Imprime\nsur deux lignes");
        EXPECT_EQ(d->memComment->toPlainText(), "Autre");
        // Freshly loaded text counts as unchanged. That is why the nothing-typed case must leave
        // the stamp at "Avant" and the comment as it was.
        EXPECT_FALSE(d->Modifie());
        d->show();
        if (c.saisie)
            d->memComment->setPlainText(QString::fromLatin1(c.saisie));
        if (c.fin == Bouton)
            d->btFermer->click();
        else
            d->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete d.data();
        EXPECT_EQ(rat.fieldByName("RAT_PRINTCOMMENT").asString(), "Imprime\r\nsur deux lignes\r\n");
        if (!c.saisie) {
            EXPECT_EQ(rat.fieldByName("RAT_MODIF").asString(), "Avant");
            EXPECT_EQ(rat.fieldByName("RAT_COMMENT").asString(), "Autre\r\n");
        } else {
            EXPECT_EQ(rat.fieldByName("RAT_MODIF").asString(), "Testeur");
            EXPECT_EQ(rat.fieldByName("RAT_COMMENT").asString(), "Neuf\r\n");
        }
    }
    // A comment longer than the field is cut to it.
    QPointer<TFmCommentRation> d = new TFmCommentRation;
    d->show();
    // 300 characters are typed and the edit keeps LongueurMax of them. After closing, the stored
    // comment is exactly 255 'c' with no line end added.
    d->memComment->setPlainText(QString(300, QLatin1Char('c')));
    EXPECT_EQ(d->memComment->toPlainText().size(), TFmCommentRation::LongueurMax);
    d->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete d.data();
    EXPECT_EQ(rat.fieldByName("RAT_COMMENT").asString(), std::string(255, 'c'));
}

} // namespace

// The current line's feed in the quantities screen: the line-detail dialog
// (F5) and its edge cases, the line saved as a new feed or over its feed, and
// the line commands' availability following the current line.
#include "core/RatApplication.h"
#include "core/ZephraUser.h"
#include "feeds/DmAliments.h"
#include "feeds/RatFichierAliment.h"
#include "feeds/forms/FmAliments.h"
#include "feeds/forms/FmCalcIfib.h"
#include "mainwindow/forms/FmPrincipale.h"
#include "mainwindow/forms/FmQuantite.h"
#include "platform/qt/DbGrid.h"
#include "platform/text/NumberFormat.h"
#include "ration/DmRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"
#include "ration/forms/FmDetailAliment.h"

#include "ProgrammeFixture.h"
#include "GuiTestMain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>


namespace {

using vx::qt::DbGrid;

class QuantiteAliments : public ProgrammeFixture {
protected:
    // A fatal failure while preparing the administrator and feeds ends SetUp, and gtest then skips
    // the test body.
    void SetUp() override
    {
        ProgrammeFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(administrateurAvecAliments());
    }
    // The screen open on a ration of three lines: two feeds, then an empty line.
    void ouvrir()
    {
        ASSERT_NO_FATAL_FAILURE(ouvrirUneVache());
        // Each pass goes back to the first line before deleting it, because the cursor's position
        // after a deletion is not relied on. The loop ends when the ration has no lines.
        while (!t().isEmpty()) {
            t().first();
            DmRation->SupprimerLigne();
        }
        vx::Dataset& aliments = *DmAliments->RatFichierAliment;
        aliments.first();
        m_n1 = aliments.fieldByName("ALI_NO").asInteger();
        aliments.next();
        m_n2 = aliments.fieldByName("ALI_NO").asInteger();
        int ordre = 10;
        for (int n : {m_n1, m_n2, 0}) {
            ASSERT_TRUE(t().append());
            t().fieldByName("DRA_ORDRE").setAsInteger(ordre);
            if (n)
                t().fieldByName("DRA_NOALI").setAsInteger(n);
            ASSERT_TRUE(t().post());
            ordre += 10;
        }
        ASSERT_EQ(vues(), (Vues{{10, m_n1}, {20, m_n2}, {30, 0}}));
        aller(10);
        m_ui.clear();
    }
    static vx::Dataset& aliments() { return *DmAliments->RatFichierAliment; }
    static int ordreCourant() { return t().fieldByName("DRA_ORDRE").asInteger(); }
    // The order is wrapped as a 32-bit variant to match the DRA_ORDRE field; a missing order fails
    // the calling test.
    static void aller(int ordre) { ASSERT_TRUE(t().locate("DRA_ORDRE", vx::Variant(std::int32_t(ordre)))); }
    // Writes line values as the program's own steps would, without the feed copy.
    static void ecrire(std::initializer_list<std::pair<const char*, vx::Variant>> valeurs)
    {
        // The guard from Occuper lives until the function returns, so the edit and the post both
        // happen while it is held.
        auto occupe = DmRation->Occuper();
        ASSERT_TRUE(t().edit());
        for (const auto& [champ, v] : valeurs)
            t().fieldByName(champ).setValue(v);
        ASSERT_TRUE(t().post());
    }
    static bool modifiee() { return DmRation->RatFichierRation->ModifiedFlag; }
    // Clearing the flag before a command lets a later modifiee() show whether that command, and
    // nothing earlier, marked the ration.
    static void nonModifiee() { DmRation->RatFichierRation->ModifiedFlag = false; }
    static bool feedExists(int n)
    {
        // The bookmark is restored whether or not the locate succeeds, so the feed table's current
        // record is left as the caller had it.
        const vx::Bookmark b = aliments().bookmark();
        const bool ok = aliments().locate("ALI_NO", vx::Variant(std::int32_t(n)));
        aliments().gotoBookmark(b);
        return ok;
    }
    // The detail dialog of the current line, shown without a modal loop.
    static std::unique_ptr<TFmDetailAliment> detail()
    {
        auto d = std::make_unique<TFmDetailAliment>();
        // The unique_ptr owns the dialog, so Qt must not also delete it on close; otherwise
        // close() would free it under the pointer.
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        // show() rather than a modal exec lets the test drive the controls directly; processEvents
        // lets the dialog finish showing.
        d->show();
        QCoreApplication::processEvents();
        return d;
    }
    static QLineEdit* edition(TFmDetailAliment& d, const char* champ)
    {
        QLineEdit* e = d.Edition(champ);
        // A non-fatal check, since the helper returns a pointer; the field name is printed with
        // the failure.
        EXPECT_NE(e, nullptr) << champ;
        return e;
    }

    int m_n1 = 0, m_n2 = 0;
};

TEST_F(QuantiteAliments, F5ShowsTheLineDetailOnAFedLineOnly)
{
    ouvrir();
    TFmQuantite& q = *FmQuantite;
    DbGrid* titre = q.dbgDetailTitre;
    focaliser(titre, "DRA_NOM");
    aller(10);
    // vu proves the modal callback actually ran; without it, a dialog that never opened would pass
    // silently.
    bool vu = false;
    vxtest::whenModal([&](QWidget* w) {
        auto* d = qobject_cast<TFmDetailAliment*>(w);
        ASSERT_NE(d, nullptr);
        vu = true;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Détail de l'aliment de la ration"));
        ASSERT_EQ(d->PageControl->count(), 5);
        EXPECT_EQ(d->PageControl->currentIndex(), 0);
        EXPECT_EQ(d->PageControl->tabText(3), QStringLiteral("Coût et description"));
        EXPECT_TRUE(d->pnAlimentOK->isVisible());
        EXPECT_FALSE(d->pnAucunAliment->isVisible());
        EXPECT_EQ(d->Edition("DRA_NOM")->text().toStdString(), t().fieldByName("DRA_NOM").asString());
        d->BitBtnFermer->click();
    });
    QTest::keyClick(titre, Qt::Key_F5);
    EXPECT_TRUE(vu);
    // Closing with the button leaves the line out of edit mode.
    EXPECT_FALSE(t().isEditing());

    // On the empty line the detail is not offered, and F5 opens nothing.
    aller(30);
    // The empty line has no feed, so the detail action is disabled, and F5 must open no modal
    // window.
    EXPECT_FALSE(q.acDetailAliment->isEnabled());
    focaliser(titre, "DRA_NOM");
    QTest::keyClick(titre, Qt::Key_F5);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(vues(), (Vues{{10, m_n1}, {20, m_n2}, {30, 0}}));
}

TEST_F(QuantiteAliments, ShowingAnUnofferedSubTypeChangesNothingChoosingATypeDoes)
{
    ouvrir();
    aller(10);
    // A forage line holding a concentrate's sub-type.
    ecrire({{"DRA_TYPE", vx::Variant(std::string("33000"))}, {"DRA_TYPSPE", vx::Variant(std::string("34015"))}});
    nonModifiee();
    {
        auto d = detail();
        // Forage offers 11 sub-types and 34015 is not among them, so no entry is selected (-1).
        // The stored code stays as it was.
        EXPECT_EQ(d->cbEditType->currentIndex(), 0);
        EXPECT_EQ(d->cbEditTypeSpe->count(), 11);
        EXPECT_EQ(d->cbEditTypeSpe->currentIndex(), -1);
        EXPECT_FALSE(d->btCalcIFIB->isHidden());
        EXPECT_FALSE(d->lbkgMS->isHidden());
        // Shown only: the line is as it was.
        EXPECT_FALSE(t().isEditing());
        EXPECT_EQ(t().fieldByName("DRA_TYPSPE").asString(), "34015");

        // Concentrate offers 34015: it is kept and selected.
        d->cbEditType->setCurrentIndex(1);
        d->cbEditTypeChange(1);
        EXPECT_EQ(t().fieldByName("DRA_TYPE").asString(), "33001");
        EXPECT_EQ(t().fieldByName("DRA_TYPSPE").asString(), "34015");
        // CodesSousTypes maps the combo's index to its code; the selected entry must be 34015.
        EXPECT_EQ(d->CodesSousTypes().at(std::size_t(d->cbEditTypeSpe->currentIndex())), "34015");
        EXPECT_TRUE(d->btCalcIFIB->isHidden());
        EXPECT_FALSE(d->lbkgMB->isHidden());
        // Back to forage, which does not offer it: the first sub-type replaces it.
        d->cbEditTypeChange(0);
        EXPECT_EQ(t().fieldByName("DRA_TYPE").asString(), "33000");
        EXPECT_EQ(t().fieldByName("DRA_TYPSPE").asString(), "34000");
        EXPECT_EQ(d->cbEditTypeSpe->currentIndex(), 0);
        // A sub-type chosen by the user.
        d->cbEditTypeSpeChange(3);
        EXPECT_EQ(t().fieldByName("DRA_TYPSPE").asString(), d->CodesSousTypes()[3]);
        // Choosing a type or sub-type edits the line, which stays in edit mode until the dialog
        // closes.
        EXPECT_TRUE(t().isEditing());
        d->close();
    }
    // Closing posts the line: the ration holds the change and is marked modified.
    EXPECT_FALSE(t().isEditing());
    EXPECT_TRUE(modifiee());
    EXPECT_EQ(vues(), (Vues{{10, m_n1}, {20, m_n2}, {30, 0}}));
}

TEST_F(QuantiteAliments, ReadOnlyAndCustomFeedLinesInTheDetail)
{
    ouvrir();
    struct Cas {
        const char* nom;
        bool lectureSeule;
        int type;
    };
    const Cas cas[] = {{"read-only feed line", true, 1}, {"custom-feed head", false, 4}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        aller(20);
        ecrire({{"DRA_READONLY", vx::Variant(c.lectureSeule)}, {"DRA_TYPE1LIGNE", vx::Variant(std::int32_t(c.type))},
                {"DRA_NOM", vx::Variant(std::string("Carte 1"))}});
        auto d = detail();
        // Nutrient values and the name are read-only in both cases. The three prices are read-only
        // only for the custom-feed head.
        for (const char* champ : {"DRA_UFL", "DRA_PDIN", "DRA_IFIB", "DRA_CATOT", "DRA_VAL3", "DRA_NOM"})
            EXPECT_TRUE(edition(*d, champ)->isReadOnly()) << champ;
        for (const char* champ : {"DRA_COUT1", "DRA_COUT2", "DRA_COUT3"})
            EXPECT_EQ(edition(*d, champ)->isReadOnly(), c.type == 4) << champ;
        // Each value in its nutrient group's colour.
        EXPECT_EQ(edition(*d, "DRA_PDIN")->palette().color(QPalette::Base), QColor(205, 253, 193));
        EXPECT_EQ(edition(*d, "DRA_ZN")->palette().color(QPalette::Base), QColor(153, 153, 255));
        // A custom-feed head hides the type controls, the fibrosity button and the name field. It
        // shows the card name from DRA_NOM and ">>>" in the card number field.
        if (c.type == 4) {
            EXPECT_TRUE(d->cbEditType->isHidden());
            EXPECT_TRUE(d->cbEditTypeSpe->isHidden());
            EXPECT_TRUE(d->lbType->isHidden());
            EXPECT_TRUE(d->lbTypeSpe->isHidden());
            EXPECT_TRUE(d->btCalcIFIB->isHidden());
            EXPECT_TRUE(edition(*d, "DRA_NOM")->isHidden());
            EXPECT_FALSE(d->edAlimCarte->isHidden());
            EXPECT_EQ(d->edAlimCarte->text(), QStringLiteral("Carte 1"));
            EXPECT_EQ(d->edNumCarte->text(), QStringLiteral(">>>"));
            EXPECT_EQ(d->edNumCarte->palette().color(QPalette::Base), QColor(255, 204, 153));
        } else {
            // On a read-only feed line the type controls are shown but disabled.
            EXPECT_FALSE(d->cbEditType->isEnabled());
            EXPECT_FALSE(d->cbEditTypeSpe->isEnabled());
            // A price is typed; the other values are not.
            QLineEdit* prix = edition(*d, "DRA_COUT1");
            prix->setFocus();
            prix->selectAll();
            QTest::keyClicks(prix, "123");
            QTest::keyClick(prix, Qt::Key_Return);
            // Return commits the typed price: 123 is stored. Typing 9 into UFL leaves the stored
            // value as it was.
            EXPECT_DOUBLE_EQ(t().fieldByName("DRA_COUT1").asFloat(), 123.0);
            const double ufl = t().fieldByName("DRA_UFL").asFloat();
            QLineEdit* e = edition(*d, "DRA_UFL");
            e->setFocus();
            QTest::keyClicks(e, "9");
            QTest::keyClick(e, Qt::Key_Return);
            EXPECT_DOUBLE_EQ(t().fieldByName("DRA_UFL").asFloat(), ufl);
        }
        d->close();
        // Closing the dialog posts the line in both cases; afterwards all three lines keep their
        // feeds.
        EXPECT_FALSE(t().isEditing());
    }
    EXPECT_EQ(vues(), (Vues{{10, m_n1}, {20, m_n2}, {30, 0}}));
}

TEST_F(QuantiteAliments, DetailTypesEitherDecimalPointInNumbersOnly)
{
    ouvrir();
    aller(10);
    // The previous separator is saved so it can be restored once the dialog is closed.
    const char avant = vx::FormatSettings::decimalSeparator();
    vx::FormatSettings::setDecimalSeparator(',');
    {
        auto d = detail();
        QLineEdit* ufl = edition(*d, "DRA_UFL");
        ufl->setFocus();
        ufl->selectAll();
        QTest::keyClicks(ufl, "1.25");
        // With ',' as the separator, a typed '.' is shown as ','. "1.25" becomes "1,25" and is
        // stored as 1.25.
        EXPECT_EQ(ufl->text(), QStringLiteral("1,25"));
        QTest::keyClick(ufl, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(t().fieldByName("DRA_UFL").asFloat(), 1.25);
        // Enter moved on to the next control.
        EXPECT_NE(QApplication::focusWidget(), ufl);
        // A text that is not a number is refused with a message; the value stays.
        QLineEdit* ufv = edition(*d, "DRA_UFV");
        // The old UFV value is kept so the test can show that the refused text changes nothing.
        const vx::Variant avantUfv = t().fieldByName("DRA_UFV").value();
        m_ui.clear();
        ufv->setFocus();
        ufv->selectAll();
        QTest::keyClicks(ufv, "abc");
        QTest::keyClick(ufv, Qt::Key_Return);
        ASSERT_EQ(m_ui.messages().size(), 1u);
        EXPECT_EQ(m_ui.messages()[0].type, vx::ui::Error);
        EXPECT_EQ(t().fieldByName("DRA_UFV").value(), avantUfv);
        // After the refusal the field shows the stored value's display text, or nothing when the
        // value is null.
        EXPECT_EQ(ufv->text().toStdString(), avantUfv.isNull() ? std::string() : t().fieldByName("DRA_UFV").displayText());
        QLineEdit* nom = edition(*d, "DRA_NOM");
        nom->setFocus();
        nom->selectAll();
        // The name field is not numeric, so its '.' is kept as typed.
        QTest::keyClicks(nom, "Foin. 2");
        EXPECT_EQ(nom->text(), QStringLiteral("Foin. 2"));
        d->close();
    }
    vx::FormatSettings::setDecimalSeparator(avant);
    // Closing the dialog posted the name typed in it.
    EXPECT_EQ(t().fieldByName("DRA_NOM").asString(), "Foin. 2");
}

TEST_F(QuantiteAliments, DetailOpensTheFibrosityCalculatorOnTheLine)
{
    ouvrir();
    aller(10);
    // Forage with sub-type 34002 is a line on which the fibrosity button is shown.
    ecrire({{"DRA_TYPE", vx::Variant(std::string("33000"))}, {"DRA_TYPSPE", vx::Variant(std::string("34002"))}});
    auto d = detail();
    ASSERT_FALSE(d->btCalcIFIB->isHidden());
    bool vu = false;
    // The callback records whether the modal window is the fibrosity calculator and closes it so
    // the click returns.
    vxtest::whenModal([&](QWidget* w) {
        vu = qobject_cast<TFmCalcIfib*>(w) != nullptr;
        w->close();
    });
    d->btCalcIFIB->click();
    EXPECT_TRUE(vu);
    d->close();
}

TEST_F(QuantiteAliments, AvailabilityFollowsTheCurrentLineAndTheRights)
{
    ouvrir();
    TFmQuantite& q = *FmQuantite;
    // The popup offers the line's feed entries, translated, after the feed choice.
    const QList<QAction*> entrees = q.pmAlimentRation->actions();
    // The detail entry must come just after the feed-choice entry in the line popup.
    const qsizetype choix = entrees.indexOf(q.acDetailSelectionAliment);
    ASSERT_GE(choix, 0);
    EXPECT_EQ(entrees.indexOf(q.acDetailAliment), choix + 1);
    // The feed-creation submenu just before the mix completion: same number, new feed, mix as new feed.
    EXPECT_EQ(entrees.indexOf(q.MenuCreerAliment->menuAction()) + 1, entrees.indexOf(q.acDetailCompleterMelange));
    EXPECT_EQ(q.acDetailAliment->text(), QStringLiteral("Fiche de l'aliment"));
    // The submenu holds exactly three actions in this order: same number, new feed, mix as new
    // feed.
    EXPECT_EQ(q.MenuCreerAliment->actions(),
              (QList<QAction*>{q.acDetailAlimentSauverMemeNumero, q.acDetailAlimentDupliquer, q.acDetailNouveauMelange}));

    // numero is true when the title grid's first column is editable.
    struct Etat {
        bool detail, recharger, creer, dupliquer, memeNumero, selection, numero;
    };
    auto etat = [&q] {
        return Etat{q.acDetailAliment->isEnabled(), q.acDetailRechargerAliment->isEnabled(),
                    q.MenuCreerAliment->menuAction()->isEnabled(), q.acDetailAlimentDupliquer->isEnabled(),
                    q.acDetailAlimentSauverMemeNumero->isEnabled(), q.acDetailSelectionAliment->isEnabled(),
                    !q.dbgDetailTitre->column(0).readOnly};
    };
    // Compares each field on its own, so a failure names the command that differs and the case via
    // SCOPED_TRACE.
    auto attendu = [&etat](const char* nom, Etat e) {
        SCOPED_TRACE(nom);
        const Etat v = etat();
        EXPECT_EQ(v.detail, e.detail);
        EXPECT_EQ(v.recharger, e.recharger);
        EXPECT_EQ(v.creer, e.creer);
        EXPECT_EQ(v.dupliquer, e.dupliquer);
        EXPECT_EQ(v.memeNumero, e.memeNumero);
        EXPECT_EQ(v.selection, e.selection);
        EXPECT_EQ(v.numero, e.numero);
    };
    // A move to another line recomputes it.
    aller(10);
    attendu("fed line", {true, true, true, true, true, true, true});
    aller(30);
    attendu("empty line", {false, true, false, false, false, true, true});
    // A change of the current line's data too: a secondary feed's number with only the principal file open.
    ecrire({{"DRA_NOALI", vx::Variant(std::int32_t(1002))}});
    attendu("secondary feed", {true, true, true, true, false, true, true});
    // A custom-feed head with no feed number loses reload, feed choice and number editing, but
    // keeps the detail and creation.
    ecrire({{"DRA_NOALI", vx::Variant()}, {"DRA_TYPE1LIGNE", vx::Variant(std::int32_t(4))}});
    attendu("custom-feed head", {true, false, true, true, false, false, false});
    // The rights step runs the rule again.
    RatApp->Utilisateur->DroitsUtilisateur[DroitDetailAdjuvant] = false;
    RatApp->Utilisateur->DroitsUtilisateur[DroitModifierAlimentsPrinc] = false;
    m_w->ApplyUserRights();
    attendu("custom-feed head without rights", {false, false, false, false, false, false, false});
}

TEST_F(QuantiteAliments, LineSavedAsANewFeedIsLinkedToTheNewFeed)
{
    ouvrir();
    TFmQuantite& q = *FmQuantite;
    struct Cas {
        const char* nom;
        int reponse;
        bool parcourir; // the user moves to another feed in the card
    };
    // No declines the offer to show the new feed's card; Yes shows it, and the second case also
    // browses to another feed inside it.
    const Cas cas[] = {{"card declined", vx::ui::ResultNo, false}, {"card shown, another feed browsed", vx::ui::ResultYes, true}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        aller(20);
        ecrire({{"DRA_NOM", vx::Variant(std::string(c.nom))}, {"DRA_COUT1", vx::Variant(321.0)}});
        nonModifiee();
        m_ui.clear();
        const int avant = aliments().recordCount();
        // The new feed must get the next free number, which no feed holds yet.
        const int attendu = DmAliments->NextFreeAliNo();
        ASSERT_FALSE(feedExists(attendu));
        // The queued answer replies to the one question the command asks, whether to show the
        // card.
        m_ui.queueAnswer(c.reponse);
        int montre = 0;
        if (c.reponse == vx::ui::ResultYes) {
            vxtest::whenModal([&](QWidget* w) {
                ASSERT_NE(qobject_cast<TFmAliments*>(w), nullptr);
                // Records which feed the card opened on, before any browsing. The flag must be set
                // only while the card is open.
                montre = aliments().fieldByName("ALI_NO").asInteger();
                EXPECT_TRUE(RatApp->NouvelAlimentDepuisRation);
                if (c.parcourir)
                    aliments().first();
                w->close();
            });
        }
        ASSERT_TRUE(q.acDetailAlimentDupliquer->isEnabled());
        q.acDetailAlimentDupliquer->trigger();
        // The card shows the new feed.
        EXPECT_EQ(montre, c.reponse == vx::ui::ResultYes ? attendu : 0);
        EXPECT_FALSE(RatApp->NouvelAlimentDepuisRation);
        ASSERT_EQ(m_ui.messages().size(), 1u);
        EXPECT_EQ(m_ui.messages()[0].text, Traductor->Traduire(100100));
        // The feed holds the line's values.
        EXPECT_EQ(aliments().recordCount(), avant + 1);
        ASSERT_TRUE(aliments().locate("ALI_NO", vx::Variant(std::int32_t(attendu))));
        EXPECT_EQ(aliments().fieldByName("ALI_NOM").asString(), c.nom);
        EXPECT_DOUBLE_EQ(aliments().fieldByName("ALI_COUT1").asFloat(), 321.0);
        // The line is the new feed's, its values kept, the others untouched, the ration marked modified.
        EXPECT_EQ(vues(), (Vues{{10, m_n1}, {20, attendu}, {30, 0}}));
        EXPECT_EQ(ordreCourant(), 20);
        EXPECT_EQ(t().fieldByName("DRA_NOM").asString(), c.nom);
        EXPECT_TRUE(modifiee());
        EXPECT_FALSE(t().isEditing());
    }
}

TEST_F(QuantiteAliments, CustomFeedHeadSavedAsANewFeedKeepsNoNumber)
{
    ouvrir();
    aller(30);
    ecrire({{"DRA_TYPE1LIGNE", vx::Variant(std::int32_t(4))}, {"DRA_NOM", vx::Variant(std::string("Carte"))}});
    const int attendu = DmAliments->NextFreeAliNo();
    m_ui.queueAnswer(vx::ui::ResultNo);
    FmQuantite->acDetailAlimentDupliquer->trigger();
    // A feed is created under the next free number, but the head keeps no number and all lines
    // keep their feeds.
    ASSERT_TRUE(feedExists(attendu));
    EXPECT_EQ(vues(), (Vues{{10, m_n1}, {20, m_n2}, {30, 0}}));
    EXPECT_TRUE(t().fieldByName("DRA_NOALI").isNull());
}

TEST_F(QuantiteAliments, LineSavedOverItsFeed)
{
    ouvrir();
    TFmQuantite& q = *FmQuantite;
    aller(20);
    ecrire({{"DRA_COUT1", vx::Variant(456.0)}});
    const int avant = aliments().recordCount();
    // Reads the stored price of the second feed and restores the feed table's cursor.
    auto prix = [this] {
        const vx::Bookmark b = aliments().bookmark();
        EXPECT_TRUE(aliments().locate("ALI_NO", vx::Variant(std::int32_t(m_n2))));
        const double p = aliments().fieldByName("ALI_COUT1").asFloat();
        aliments().gotoBookmark(b);
        return p;
    };
    const double ancien = prix();
    // The price must differ from 456 beforehand, or the later check could not show that a write
    // happened.
    ASSERT_NE(ancien, 456.0);
    ASSERT_TRUE(q.acDetailAlimentSauverMemeNumero->isEnabled());

    // No to the confirmation writes nothing and asks nothing more.
    m_ui.queueAnswer(vx::ui::ResultNo);
    q.acDetailAlimentSauverMemeNumero->trigger();
    EXPECT_EQ(prix(), ancien);
    // The only message is the confirmation that was declined.
    EXPECT_EQ(m_ui.messages().size(), 1u);

    // Yes writes the line over its feed; Yes to the follow-up shows that feed's card.
    m_ui.clear();
    nonModifiee();
    // Two answers: the first confirms the overwrite (message 100074), the second accepts showing
    // the card (message 100099).
    m_ui.queueAnswer(vx::ui::ResultYes);
    m_ui.queueAnswer(vx::ui::ResultYes);
    int montre = 0;
    vxtest::whenModal([&](QWidget* w) {
        ASSERT_NE(qobject_cast<TFmAliments*>(w), nullptr);
        montre = aliments().fieldByName("ALI_NO").asInteger();
        w->close();
    });
    q.acDetailAlimentSauverMemeNumero->trigger();
    ASSERT_EQ(m_ui.messages().size(), 2u);
    EXPECT_EQ(m_ui.messages()[0].text, Traductor->Traduire(100074));
    EXPECT_EQ(m_ui.messages()[1].text, Traductor->Traduire(100099));
    EXPECT_EQ(montre, m_n2);
    EXPECT_DOUBLE_EQ(prix(), 456.0);
    // The feed is overwritten in place: same record count, new price 456, and the card shows that
    // feed.
    EXPECT_EQ(aliments().recordCount(), avant);
    // The lines stay as they were.
    EXPECT_EQ(vues(), (Vues{{10, m_n1}, {20, m_n2}, {30, 0}}));
    // Saving over the feed leaves the lines and the ration's modified flag untouched.
    EXPECT_FALSE(modifiee());
}

TEST_F(QuantiteAliments, SavingOverAGoneFeedSaysSoAndAsksNothingMore)
{
    ouvrir();
    TFmQuantite& q = *FmQuantite;
    aller(20);
    // A feed number the feed table no longer holds.
    int gone = 998;
    while (feedExists(gone))
        --gone;
    ecrire({{"DRA_NOALI", vx::Variant(std::int32_t(gone))}});
    ASSERT_TRUE(q.acDetailAlimentSauverMemeNumero->isEnabled());
    const int avant = aliments().recordCount();
    m_ui.clear();
    // Only the confirmation is answered; the second message is a warning with OK only, text
    // 100250.
    m_ui.queueAnswer(vx::ui::ResultYes);
    q.acDetailAlimentSauverMemeNumero->trigger();
    // The confirmation, then the warning; no offer of a card.
    ASSERT_EQ(m_ui.messages().size(), 2u);
    EXPECT_EQ(m_ui.messages()[1].text, Traductor->Traduire(100250));
    EXPECT_EQ(m_ui.messages()[1].type, vx::ui::Warning);
    EXPECT_EQ(m_ui.messages()[1].buttons, vx::ui::ButtonOk);
    EXPECT_EQ(aliments().recordCount(), avant);
    EXPECT_FALSE(feedExists(gone));
    EXPECT_EQ(vues(), (Vues{{10, m_n1}, {20, gone}, {30, 0}}));
}

TEST_F(QuantiteAliments, FeedTableRefusalEndsTheCommandAndTheLineKeepsItsFeed)
{
    ouvrir();
    TFmQuantite& q = *FmQuantite;
    aller(20);
    ecrire({{"DRA_COUT1", vx::Variant(789.0)}});
    const int avant = aliments().recordCount();
    // The second feed's stored price, to show later that it was not overwritten.
    ASSERT_TRUE(aliments().locate("ALI_NO", vx::Variant(std::int32_t(m_n2))));
    const double prix = aliments().fieldByName("ALI_COUT1").asFloat();

    // Without a right to change feeds the new feed is refused: nothing asked, nothing linked.
    auto& droits = RatApp->Utilisateur->DroitsUtilisateur;
    // Without either modify right, the command is called directly rather than through the action.
    droits[DroitModifierAlimentsPrinc] = droits[DroitModifierAlimentsSec] = false;
    nonModifiee();
    m_ui.clear();
    q.acDetailAlimentDupliquerExecute();
    EXPECT_EQ(aliments().recordCount(), avant);
    // The refusal asks nothing, adds no feed, relinks no line and leaves the ration unmarked.
    EXPECT_TRUE(m_ui.messages().empty());
    EXPECT_EQ(vues(), (Vues{{10, m_n1}, {20, m_n2}, {30, 0}}));
    EXPECT_FALSE(modifiee());

    // Without the principal file's right its feed is not overwritten, and no card is offered.
    droits[DroitModifierAlimentsPrinc] = true;
    droits[DroitSupprimerAlimentsPrinc] = false;
    m_ui.queueAnswer(vx::ui::ResultYes);
    m_ui.queueAnswer(vx::ui::ResultYes);
    q.acDetailAlimentSauverMemeNumeroExecute();
    EXPECT_EQ(m_ui.messages().size(), 1u);
    ASSERT_TRUE(aliments().locate("ALI_NO", vx::Variant(std::int32_t(m_n2))));
    // The feed's price is unchanged and the feed table is left out of edit mode.
    EXPECT_DOUBLE_EQ(aliments().fieldByName("ALI_COUT1").asFloat(), prix);
    EXPECT_FALSE(aliments().isEditing());
    EXPECT_EQ(vues(), (Vues{{10, m_n1}, {20, m_n2}, {30, 0}}));
}

TEST_F(QuantiteAliments, ResizingATitleColumnRefitsTheTitlesAndTheirTotals)
{
    ouvrir();
    TFmQuantite& q = *FmQuantite;
    const int avant = q.dbgDetailTitre->width();
    const int nom = q.dbgDetailTitre->horizontalHeader()->sectionSize(1);
    // Widening column 1 by 100 widens the grid by the same 100, and the totals panel takes the
    // grid's new width.
    q.dbgDetailTitre->horizontalHeader()->resizeSection(1, nom + 100);
    EXPECT_EQ(q.dbgDetailTitre->width(), avant + 100);
    EXPECT_EQ(q.pnTitreCumul->width(), q.dbgDetailTitre->width());
}

} // namespace

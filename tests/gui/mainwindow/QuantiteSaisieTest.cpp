// The inputs of the quantities screen typed as a user types them: keys to
// whatever has the focus, the mouse on cells and on the boxes. A refused text
// in the animal inputs, keys typed just after a click, quantities below zero or
// too wide for their cell, and the lactation stage.
#include "core/SaisieBornee.h"
#include "mainwindow/forms/FmQuantite.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "platform/qt/DbGridDelegate.h"
#include "platform/qt/QtUi.h"
#include "platform/text/NumberFormat.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"

#include "GuiTestMain.h"
#include "ProgrammeFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include <limits>

namespace {

using vx::qt::DbGrid;

class QuantiteSaisie : public ProgrammeFixture {
protected:
    void SetUp() override
    {
        ProgrammeFixture::SetUp();
        vx::FormatSettings::setDecimalSeparator('.');
        vx::FormatSettings::setThousandSeparator(',');
        ASSERT_NO_FATAL_FAILURE(ouvrirUneVache());
    }
    static vx::Dataset& rat() { return *DmRation->RatFichierRation; }
    static QModelIndex cellule(DbGrid* g, const char* champ)
    {
        return g->gridModel().index(std::max(g->currentRow(), 0), g->columnOfField(champ));
    }
    // Keys as the keyboard sends them: each to the widget that has the focus then.
    static void taper(const char* touches)
    {
        for (const char* c = touches; *c; ++c)
            QTest::keyClick(QApplication::focusWidget(), *c);
    }
    static void entree() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }
    // Lets the queued work run (the notices a cell write held back among it).
    static void laisserPasser()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    static QString texteAffiche(DbGrid* g, const QModelIndex& i)
    {
        QStyleOptionViewItem opt;
        opt.initFrom(g->viewport());
        opt.rect = g->visualRect(i);
        return static_cast<vx::qt::DbGridDelegate*>(g->itemDelegate())->shownText(opt, i);
    }
    static QString bulle(DbGrid* g, const QModelIndex& i)
    {
        QToolTip::hideText();
        const QPoint p = g->visualRect(i).center();
        QHelpEvent aide(QEvent::ToolTip, p, g->viewport()->mapToGlobal(p));
        QApplication::sendEvent(g->viewport(), &aide);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
    // A double click as the mouse gives it: press and release, then the second press.
    static void doubleClic(DbGrid* g, const QModelIndex& i)
    {
        const QPoint p = g->visualRect(i).center();
        QTest::mousePress(g->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
    }
    static bool editeurOuvert(DbGrid* g)
    {
        for (QWidget* w : g->viewport()->findChildren<QWidget*>())
            if (w->isVisible() && (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)))
                return true;
        return false;
    }
    static std::string nonNumerique(const std::string& texte)
    {
        std::string t = Texte(109160);
        return t.replace(t.find("%s"), 2, texte);
    }
};

// Text in "Poids vif", Return, and the error box's button clicked: the
// box runs its own event loop, in which the cell editor loses the focus. The
// program goes on, in its language, with the weight it had.
TEST_F(QuantiteSaisie, TextInAnAnimalInputThenReturnAndTheBoxClicked)
{
    TFmQuantite& q = *FmQuantite;
    DbGrid* o = q.dbgObjectifs;
    const vx::Variant poids = rat().fieldByName("RAT_PDSVIF").value();
    vx::qt::QtUi boites;
    vx::ui::ScopedUi reelles(boites);
    for (const char* champ : {"RAT_PDSVIF", "RAT_PRODLAIT"}) {
        SCOPED_TRACE(champ);
        const vx::Variant avant = rat().fieldByName(champ).value();
        focaliser(o, champ);
        QString texte;
        bool repondu = false;
        vxtest::whenModal([&](QWidget* w) {
            auto* boite = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(boite, nullptr);
            texte = boite->text();
            boite->button(QMessageBox::Ok)->click();
            repondu = true;
        });
        taper("abc");
        entree();
        ASSERT_TRUE(QTest::qWaitFor([&] { return repondu; }, int(vxtest::modalLimit().count())));
        laisserPasser();
        EXPECT_EQ(texte.toStdString(), nonNumerique("abc"));
        EXPECT_EQ(rat().fieldByName(champ).value(), avant);
        EXPECT_FALSE(rat().isEditing());
        EXPECT_NE(o->selectedColumn(), o->columnOfField(champ)); // Return went on to the next input
    }
    EXPECT_EQ(rat().fieldByName("RAT_PDSVIF").value(), poids);
    ASSERT_NE(FmQuantite, nullptr);
    EXPECT_TRUE(FmQuantite->isVisible());
}

// A click on the selected cell, then keys at once: the first key is not lost.
TEST_F(QuantiteSaisie, KeysTypedJustAfterAClickOnTheSelectedCell)
{
    TFmQuantite& q = *FmQuantite;
    struct Cas {
        DbGrid* grille;
        const char* champ;
        const char* touches;
        double attendu; // when no message is expected
        std::string message;
    };
    const std::vector<Cas> cas = {
        {q.dbgObjectifs, "RAT_ECARTETAT", "-1.5", -1.5, ""},
        {q.dbgObjectifs, "RAT_PDSVIF", "abc", 0, nonNumerique("abc")},
        {q.dbgObjectifs, "RAT_PDSVIF", "612", 612, ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.champ) + " " + c.touches);
        m_ui.clear();
        focaliser(c.grille, c.champ);
        const QModelIndex i = cellule(c.grille, c.champ);
        ASSERT_TRUE(c.grille->selectionModel()->isSelected(i));
        QTest::mouseClick(c.grille->viewport(), Qt::LeftButton, {}, c.grille->visualRect(i).center());
        taper(c.touches);
        entree();
        laisserPasser();
        if (c.message.empty()) {
            EXPECT_TRUE(m_ui.messages().empty()) << m_ui.lastMessage();
            EXPECT_DOUBLE_EQ(c.grille->gridModel().value(i.row(), c.champ).number(), c.attendu);
        } else {
            EXPECT_EQ(m_ui.lastMessage(), c.message);
        }
        QTest::qWait(QApplication::doubleClickInterval() + 50); // no editor opens late
        EXPECT_FALSE(editeurOuvert(c.grille));
    }
}

// Quantities and prices typed in the line grids: below zero, or beyond what a
// line holds, refused with a message naming the column and its range, the line
// keeping what it had; a number wider than its cell shown as "###" with the
// whole number in the cell's hint, never cut.
TEST_F(QuantiteSaisie, QuantityBelowZeroRefusedAndTooWideNeverCut)
{
    DbGrid* g = FmQuantite->dbgDetailTitre;
    int ordre = 0;
    for (const auto& [o, aliment] : vues())
        if (aliment != 0) {
            ordre = o;
            break;
        }
    ASSERT_NE(ordre, 0) << "the fixture's ration has a fed line";
    ASSERT_TRUE(t().locate("DRA_ORDRE", vx::Variant(std::int32_t(ordre))));
    const double kgms = t().fieldByName("DRA_KGMS").asFloat(), kgmb = t().fieldByName("DRA_KGMB").asFloat();
    const double prix = t().fieldByName("DRA_COUT1").asFloat();
    const double infini = std::numeric_limits<double>::infinity();
    struct Refus {
        DbGrid* grille;
        const char* champ;
        const char* touches;
        std::string message;
    };
    const std::vector<Refus> refus = {
        {g, "DRA_KGMS", "-3", texte(109162)},
        {g, "DRA_KGMB", "-3", texte(109162)},
        // Beyond what a line can hold, so that no total overflows.
        {g, "DRA_KGMS", "1e308", MessageHorsPlage({texte(302004), 0, 1000})},
        {g, "DRA_KGMB", "20000", MessageHorsPlage({texte(302005), 0, 10000})},
        {FmQuantite->dbgAlimentsRation, "DRA_COUT1", "-3", MessageHorsPlage({texte(100186), 0, infini})},
    };
    for (const Refus& r : refus) {
        SCOPED_TRACE(std::string(r.champ) + " " + r.touches);
        ASSERT_GE(r.grille->columnOfField(r.champ), 0);
        m_ui.clear();
        focaliser(r.grille, r.champ);
        taper(r.touches);
        entree();
        laisserPasser();
        ASSERT_EQ(m_ui.messages().size(), 1u);
        EXPECT_EQ(m_ui.lastMessage(), r.message);
        EXPECT_EQ(m_ui.messages()[0].type, vx::ui::Error);
        EXPECT_FALSE(t().isEditing());
        EXPECT_EQ(t().fieldByName("DRA_ORDRE").asInteger(), ordre);
        EXPECT_DOUBLE_EQ(t().fieldByName("DRA_KGMS").asFloat(), kgms);
        EXPECT_DOUBLE_EQ(t().fieldByName("DRA_KGMB").asFloat(), kgmb);
        EXPECT_DOUBLE_EQ(t().fieldByName("DRA_COUT1").asFloat(), prix);
    }

    // The widest quantity a line takes is still shown whole, in its hint.
    struct Cas {
        const char* champ;
        const char* touches;
        double valeur;
        bool tropLarge;
    };
    for (const Cas& c : {Cas{"DRA_KGMB", "10000", 10000.0, true}, Cas{"DRA_KGMS", "12.5", 12.5, false}}) {
        SCOPED_TRACE(c.touches);
        m_ui.clear();
        focaliser(g, c.champ);
        taper(c.touches);
        entree();
        laisserPasser();
        EXPECT_TRUE(m_ui.messages().empty()) << m_ui.lastMessage();
        EXPECT_DOUBLE_EQ(t().fieldByName(c.champ).asFloat(), c.valeur);
        const QModelIndex i = cellule(g, c.champ);
        const QString entier = g->gridModel().displayText(i.row(), i.column());
        EXPECT_EQ(texteAffiche(g, i), c.tropLarge ? QStringLiteral("###") : entier);
        EXPECT_EQ(bulle(g, i), c.tropLarge ? entier : QString());
    }
}

// Every animal input can be typed or picked and says what it takes: the
// lactation stage its unit, on its title and in its cell's hint, and a double
// click opens its editor; a choice (calving period, shown by productions that
// ask it) opens its list at once and names its choices in its hint.
TEST_F(QuantiteSaisie, EveryAnimalInputSaysWhatItTakes)
{
    DbGrid* o = FmQuantite->dbgObjectifs;
    const int stade = o->columnOfField("RAT_STADE_LACT");
    ASSERT_GE(stade, 0);
    ASSERT_TRUE(o->column(stade).visible);
    EXPECT_EQ(o->column(stade).title.toStdString(), "Stade de lactation\n(semaines)");
    focaliser(o, "RAT_PDSVIF");
    const QModelIndex i = cellule(o, "RAT_STADE_LACT");
    EXPECT_EQ(bulle(o, i).toStdString(), "Stade de lactation (semaines)");
    doubleClic(o, i);
    ASSERT_TRUE(editeurOuvert(o));
    taper("12");
    entree();
    laisserPasser();
    EXPECT_TRUE(m_ui.messages().empty()) << m_ui.lastMessage();
    EXPECT_DOUBLE_EQ(rat().fieldByName("RAT_STADE_LACT").asFloat(), 12);

    const int velage = o->columnOfField("RAT_VELAGE");
    ASSERT_GE(velage, 0);
    o->setColumnVisible(velage, true);
    focaliser(o, "RAT_PDSVIF");
    const QModelIndex v = cellule(o, "RAT_VELAGE");
    EXPECT_EQ(bulle(o, v).toStdString(), "Vêlage : Avant / Après");
    doubleClic(o, v);
    laisserPasser();
    QComboBox* liste = nullptr;
    for (auto* c : o->viewport()->findChildren<QComboBox*>())
        if (c->isVisible())
            liste = c;
    ASSERT_NE(liste, nullptr);
    EXPECT_TRUE(liste->view()->isVisible());
    EXPECT_EQ(liste->count(), 2);
    liste->hidePopup();
    liste->setCurrentIndex(0);
    QTest::keyClick(liste, Qt::Key_Return);
    laisserPasser();
    EXPECT_EQ(rat().fieldByName("RAT_VELAGE").asInteger(), 1);
}

} // namespace

/*
 * Tests the base child-window and dialog classes against a QMdiArea that each test gets fresh.
 * Every test form adds its widgets first and calls FormCreate last, and the tests then check what
 * the base class did to them. SetUp shows the area and passes it to DefinirZoneMDI, so
 * OuvrirFenetreMDI places windows in it. TearDown deletes the area and flushes deferred deletes,
 * so windows closed with deleteLater are freed before the next test starts. A few tests cover free
 * routines, the progress window and the user port without any form.
 */
#include "core/forms/Fenetres.h"
#include "core/forms/FmChargement.h"
#include "core/forms/FmFille.h"
#include "core/forms/FmModale.h"
#include "platform/ini/IniFile.h"
#include "platform/qt/QtUi.h"
#include "platform/text/NumberFormat.h"

#include "GuiFixture.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Types the text into the widget as key presses, through the application's filters.
void taper(QWidget* w, const QString& texte)
{
    for (QChar c : texte) {
        // Qt key codes for letters are the upper-case code points, so 'a' is sent as Qt::Key_A,
        // while the event text keeps the character as typed, which is what a line edit inserts.
        const int key = c == u'.' ? Qt::Key_Period : c == u',' ? Qt::Key_Comma : int(c.toUpper().unicode());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        // sendEvent delivers at once through any installed event filter, so a filter that rewrites
        // the key acts on each character before the next one; no key release is sent.
        QCoreApplication::sendEvent(w, &press);
    }
}

// A child window with a priced label and a grid, as the feed screens have.
class FmPrix : public TFmFille {
    Q_OBJECT
public:
    explicit FmPrix(QWidget* parent = nullptr) : TFmFille(parent)
    {
        setObjectName(QStringLiteral("FmPrix"));
        // Lower-case placeholders in a label: the test expects labels to replace them whatever
        // their case.
        lbPrix = new QLabel(QStringLiteral("Prix (%m1%qp1)"), this);
        lbBrut = new QLabel(QStringLiteral("%M1%QP1"), this);
        edValeur = new QLineEdit(this);
        auto* model = new QStandardItemModel(0, 3, this);
        // Column 0 has upper-case placeholders, column 1 lower-case ones and column 2 a bare '%',
        // so each header shows a different outcome of the grid-title rule.
        model->setHorizontalHeaderLabels({QStringLiteral("Prix %M1%QP1"), QStringLiteral("prix %m1"),
                                          QStringLiteral("MS %")});
        grille = new QTableView(this);
        grille->setModel(model);
        // Called after the widgets and headers exist, so whatever FormCreate applies to the form
        // reaches them.
        FormCreate();
    }
    QLabel* lbPrix;
    QLabel* lbBrut;
    QLineEdit* edValeur;
    QTableView* grille;
};

// A second child-window class with no widgets, used to show that the one-window rule is kept per
// class.
class FmAutre : public TFmFille {
    Q_OBJECT
public:
    explicit FmAutre(QWidget* parent = nullptr) : TFmFille(parent) { FormCreate(); }
};

class DlgPages : public TFmModale {
    Q_OBJECT
public:
    explicit DlgPages(QWidget* parent = nullptr) : TFmModale(parent)
    {
        premier = new QTabWidget(this);
        second = new QTabWidget(this);
        // Both page controls start on page 1, so the test can tell which of them FormCreate moves
        // back to page 0.
        for (QTabWidget* t : {premier, second}) {
            t->addTab(new QWidget, QStringLiteral("a"));
            t->addTab(new QWidget, QStringLiteral("b"));
            t->setCurrentIndex(1);
        }
        FormCreate();
    }
    QTabWidget* premier;
    QTabWidget* second;
};

// A dialog with its OK/Cancel row after a button of its own, a field to type in.
class DlgValider : public TFmModale {
    Q_OBJECT
public:
    DlgValider()
    {
        // TFmModale turns delete-on-close on (see the DlgPages test); here it is off because the
        // dialog lives on the stack and would otherwise be deleted twice.
        setAttribute(Qt::WA_DeleteOnClose, false);
        auto* racine = new QVBoxLayout(this);
        champ = new QLineEdit(this);
        racine->addWidget(champ);
        auto* rangee = new QHBoxLayout;
        autre = new QPushButton(QStringLiteral("Autre"), this);
        rangee->addWidget(autre);
        // Takes the two pointers by reference and fills them, appending the buttons to the row
        // after "Autre".
        AjouterValiderAnnuler(*rangee, btValider, btAnnuler, QStringLiteral("OK"), QStringLiteral("Annuler"));
        racine->addLayout(rangee);
        // OK only counts clicks and does not accept, so after Return the dialog is expected to be
        // still visible with valide at 1.
        connect(btValider, &QPushButton::clicked, this, [this] { ++valide; });
        connect(btAnnuler, &QPushButton::clicked, this, &QDialog::reject);
        FormCreate();
    }
    QLineEdit* champ;
    QPushButton* autre;
    QPushButton* btValider = nullptr;
    QPushButton* btAnnuler = nullptr;
    int valide = 0;
};

class BaseForms : public GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        zone = new QMdiArea;
        zone->resize(800, 600);
        zone->show();
        // Registers the area in which OuvrirFenetreMDI places child windows.
        DefinirZoneMDI(zone);
    }
    void TearDown() override
    {
        delete zone;
        // Frees the objects that deleteLater scheduled during the test; without this they would
        // outlive the fixture.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        GuiFixture::TearDown();
    }
    QMdiArea* zone = nullptr;
};

TEST_F(BaseForms, CurrencyPlaceholdersInLabelsAndGridTitles)
{
    RatApp->Monnaie1.Symbole = "€";
    RatApp->Monnaie1.NbKgPourPrix = 1000;
    FmPrix* f = nullptr;
    // Takes the pointer by reference and sets it to the window it opened or found.
    OuvrirFenetreMDI(f);
    ASSERT_NE(f, nullptr);
    // With "€" and 1000 kg, "%M1%QP1" becomes "€/1000kg".
    EXPECT_EQ(f->lbBrut->text(), QStringLiteral("€/1000kg"));
    // Labels ignore letter case.
    EXPECT_EQ(f->lbPrix->text(), QStringLiteral("Prix (€/1000kg)"));
    // Grid titles only take the upper-case placeholders.
    auto* m = f->grille->model();
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Prix €/1000kg"));
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("prix %m1"));
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral("MS %"));
}

TEST_F(BaseForms, PriceBasisBelowTwoKilogramsReadsPerKg)
{
    RatApp->Monnaie1.Symbole = "€";
    // A basis of 1 kg drops the count: the expected text is "€/kg", not "€/1kg".
    RatApp->Monnaie1.NbKgPourPrix = 1;
    // Built directly rather than opened in the area; its placeholders are still expected to be
    // replaced.
    FmPrix f;
    EXPECT_EQ(f.lbBrut->text(), QStringLiteral("€/kg"));
}

TEST_F(BaseForms, ChildWindowOpensOncePerClass)
{
    FmPrix* a = nullptr;
    FmPrix* b = nullptr;
    FmAutre* c = nullptr;
    OuvrirFenetreMDI(a);
    OuvrirFenetreMDI(c);
    OuvrirFenetreMDI(b);
    // The second request for FmPrix returns the existing window, so two classes give two frames,
    // not three.
    EXPECT_EQ(a, b);
    EXPECT_EQ(zone->subWindowList().size(), 2);
    ASSERT_NE(zone->activeSubWindow(), nullptr);
    EXPECT_EQ(zone->activeSubWindow()->widget(), a); // brought to the front
    EXPECT_TRUE(EstFenetreOuverte(a));
    EXPECT_FALSE(EstFenetreOuverte<FmPrix>(nullptr));

    // Closed, it is no longer open, even before it is freed.
    QPointer<FmPrix> garde = a;
    a->parentWidget()->close();
    // Once its frame is closed, the window is not found even though it has not yet been deleted.
    EXPECT_EQ(TrouverFenetre<FmPrix>(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(garde.isNull());
    FmPrix* d = nullptr;
    OuvrirFenetreMDI(d);
    EXPECT_NE(d, nullptr);
    // Two frames again: FmAutre and the new FmPrix.
    EXPECT_EQ(zone->subWindowList().size(), 2);
}

// Closed by itself (its own close button or Escape) or through its frame, a
// child window takes its frame with it: no empty frame stays over the others.
TEST_F(BaseForms, AChildWindowClosedByItselfTakesItsFrameAway)
{
    for (bool parLeCadre : {false, true}) {
        SCOPED_TRACE(parLeCadre);
        FmPrix* a = nullptr;
        OuvrirFenetreMDI(a);
        ASSERT_EQ(zone->subWindowList().size(), 1);
        QPointer<QMdiSubWindow> cadre = qobject_cast<QMdiSubWindow*>(a->parentWidget());
        ASSERT_FALSE(cadre.isNull());
        // Maximised, a frame left behind empty would cover every other window.
        cadre->showMaximized();
        if (parLeCadre)
            cadre->close();
        else
            a->close();
        // Several rounds let a deletion that is posted while an earlier event is handled still run
        // before the checks.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(cadre.isNull());
        EXPECT_TRUE(zone->subWindowList().isEmpty());
    }
}

TEST_F(BaseForms, HiddenOpenWindowIsReturnedWithoutComingForward)
{
    FmAutre* a = nullptr;
    // Without the MDI area the window is created but not shown, and asking again returns it still
    // hidden.
    OuvrirFenetre(a);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->isVisible());
    FmAutre* b = nullptr;
    OuvrirFenetre(b);
    EXPECT_EQ(a, b);
    EXPECT_FALSE(b->isVisible());
    // Opened outside the area that TearDown deletes, so the test frees it itself.
    delete a;
}

TEST_F(BaseForms, DialogOpensOnTheFirstPageOfItsFirstPageControlOnly)
{
    DlgPages d;
    EXPECT_EQ(d.premier->currentIndex(), 0);
    // Only the first page control is reset; the second keeps page 1.
    EXPECT_EQ(d.second->currentIndex(), 1);
    EXPECT_TRUE(d.testAttribute(Qt::WA_DeleteOnClose));
}

TEST_F(BaseForms, OkCancelRowAnswersReturnAndEscapeFromTheField)
{
    struct Cas {
        Qt::Key touche;
        int valide;
        bool ouvert;
    };
    for (const Cas& c : {Cas{Qt::Key_Return, 1, true}, Cas{Qt::Key_Enter, 1, true}, Cas{Qt::Key_Escape, 0, false}}) {
        SCOPED_TRACE(c.touche);
        DlgValider d;
        d.resize(400, 120);
        d.show();
        // Lets the layout run so that the button geometries below are real.
        QApplication::processEvents();
        EXPECT_EQ(d.btValider->objectName(), "btValider");
        EXPECT_EQ(d.btAnnuler->objectName(), "btAnnuler");
        EXPECT_EQ(d.btValider->text(), "OK");
        EXPECT_EQ(d.btAnnuler->text(), "Annuler");
        // At the right end, OK before Cancel, the dialog's own button on the left.
        EXPECT_LT(d.autre->geometry().right(), d.btValider->geometry().left());
        EXPECT_LT(d.btValider->geometry().right(), d.btAnnuler->geometry().left());
        // In the 400-pixel dialog, OK and Cancel are pushed to the right end, more than 100 pixels
        // clear of "Autre".
        EXPECT_GT(d.btValider->geometry().left() - d.autre->geometry().right(), 100);
        d.champ->setFocus();
        // Return and Enter typed in the field reach OK (valide 1, dialog still shown); Escape
        // reaches Cancel, which rejects and hides it.
        QTest::keyClick(d.champ, c.touche);
        EXPECT_EQ(d.valide, c.valide);
        EXPECT_EQ(d.isVisible(), c.ouvert);
    }
}

TEST_F(BaseForms, DecimalKeyRule)
{
    struct Case {
        char machine;
        QChar typed;
        QChar expected;
    };
    // Either '.' or ',' becomes the machine separator, whichever was typed, and any other
    // character passes unchanged, e.g. '5' stays '5'.
    for (const Case& c : {Case{',', u'.', u','}, Case{',', u',', u','}, Case{'.', u',', u'.'},
                          Case{'.', u'.', u'.'}, Case{',', u'5', u'5'}})
        EXPECT_EQ(TFmFille::CaractereDecimal(c.typed, c.machine), c.expected);

    // The separator is a process-wide setting, so it is saved here and restored at the end; only
    // EXPECT checks follow, so a failure cannot skip the restore.
    const char before = vx::FormatSettings::decimalSeparator();
    vx::FormatSettings::setDecimalSeparator(',');
    FmPrix* f = nullptr;
    OuvrirFenetreMDI(f);
    taper(f->edValeur, QStringLiteral("1.5"));
    EXPECT_EQ(f->edValeur->text(), QStringLiteral("1.5")); // not bound: typed as is
    f->edValeur->clear();
    // Only once the edit is bound does the typed '.' become the machine's ','.
    f->LierToucheDecimale(true);
    taper(f->edValeur, QStringLiteral("1.5"));
    EXPECT_EQ(f->edValeur->text(), QStringLiteral("1,5"));
    vx::FormatSettings::setDecimalSeparator(before);
}

TEST_F(BaseForms, PlacementStoreIsOffByDefaultAndKeepsItsSection)
{
    {
        FmPrix* f = nullptr;
        OuvrirFenetreMDI(f);
        f->parentWidget()->setGeometry(10, 20, 300, 200);
        f->parentWidget()->close();
    }
    // Placement storage is off unless enabled, so closing a window writes no file.
    EXPECT_FALSE(exists("Data/Velantix.pos"));

    FmPrix* f = nullptr;
    OuvrirFenetreMDI(f);
    f->ActiverPlacement(true);
    f->parentWidget()->setGeometry(10, 20, 300, 200);
    f->parentWidget()->close();
    // Frees the window before reading, so its placement has been written whether that happens on
    // close or on destruction.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    vx::IniFile ini;
    ASSERT_TRUE(ini.load(m_root + "Data/Velantix.pos"));
    // The section is the object name set in the FmPrix constructor.
    EXPECT_EQ(ini.readInteger("FmPrix", "Width", 0), 300);
    EXPECT_EQ(ini.readInteger("FmPrix", "Left", -1), 10);
}

TEST_F(BaseForms, ProgressWindowStaysOnTopWithItsBarFrom0To10000)
{
    TFmChargement w;
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w.pbChargement->minimum(), 0);
    EXPECT_EQ(w.pbChargement->maximum(), 10000);
    EXPECT_EQ(w.position(), 0);
    EXPECT_EQ(w.lbChargement->text().toStdString(), Traductor->Traduire(100167));
    EXPECT_EQ(w.size(), QSize(393, 53));
    w.setPosition(12000);
    // Positions above the maximum are clamped: 12000 reads back as 10000.
    EXPECT_EQ(w.position(), 10000);
}

TEST_F(BaseForms, ProgressWindowIsTheOneTheUserPortDrives)
{
    vx::qt::QtUi port;
    port.setProgressFactory([] { return new TFmChargement; });
    // Makes the port the global user interface for this scope, so vx::ui::ui() below drives it.
    vx::ui::ScopedUi installed(port);
    vx::ui::ui().progressShow(Traductor->Traduire(100077));
    // progressShow created the window through the factory installed above.
    auto* w = qobject_cast<TFmChargement*>(port.progressWindow());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE((w->windowFlags() & Qt::Tool) == Qt::Tool);
    EXPECT_EQ(w->lbChargement->text().toStdString(), Traductor->Traduire(100077));
    vx::ui::ui().progressSet(2500);
    EXPECT_EQ(w->pbChargement->value(), 2500);
    QPointer<TFmChargement> garde = w;
    vx::ui::ui().progressHide();
    // progressHide disposes of the window with deleteLater, so it is gone only after deferred
    // deletes are flushed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(garde.isNull());
}

TEST(FormRoutines, GridRowHeightFollowsTheResolution)
{
    // Each pair is a screen resolution and its expected row height; the streamed resolution names
    // the failing case.
    for (auto [res, h] : {std::pair{96, 19}, {120, 22}, {144, 28}, {72, 14}})
        EXPECT_EQ(HauteurLigneGrille(res), h) << res;
}

} // namespace

#include "BaseFormsTest.moc"

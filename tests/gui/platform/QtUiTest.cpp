/*
 * Exercises the Qt port of the program's user interface under gtest. Each dialog it opens is
 * answered from inside its own modal loop by a callback handed to vxtest::whenModal. Message boxes
 * are checked for the icon and result they give, and the busy cursor for being held once and
 * lifted while a box is up. The tests also cover prompt width, status routing, a factory-built
 * progress window, Shift keys told apart by native codes, and filter texts rewritten for Qt.
 */
#include "platform/qt/ProgressWindow.h"
#include "platform/qt/QtUi.h"
#include "platform/qt/WindowTitle.h"

#include "GuiTestMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QSpontaneKeyEvent>
#include <gtest/gtest.h>

#include <vector>

using vx::qt::QtUi;
namespace ui = vx::ui;

namespace {

// One message box call: type and buttons go to message(), click is the button pressed inside the
// box, and icon and expected are what the box must show and the call must return.
struct BoxCase {
    int type;
    int buttons;
    QMessageBox::StandardButton click; // NoButton: close with Escape
    QMessageBox::Icon icon;
    int expected;
};

class MessageBoxCases : public ::testing::TestWithParam<BoxCase> {};

TEST_P(MessageBoxCases, ButtonGivesItsResult)
{
    const BoxCase c = GetParam();
    QtUi port;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    QString seenTitle;
    // The callback must be registered before message() is called, because that call blocks in the
    // box's modal loop until the callback closes it.
    vxtest::whenModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        seenIcon = box->icon();
        seenTitle = box->windowTitle();
        if (c.click == QMessageBox::NoButton)
            box->reject();
        else
            box->button(c.click)->click();
    });
    // seenIcon and seenTitle are filled inside the callback, so they are only read after message()
    // has returned.
    EXPECT_EQ(port.message("Texte", c.type, c.buttons, "Titre"), c.expected);
    EXPECT_EQ(seenIcon, c.icon);
    EXPECT_EQ(seenTitle, QStringLiteral("Titre"));
}

// Rejecting the box counts as Cancel when Cancel is offered, as the fifth row shows. A Plain box
// with no button flags still shows Ok and no icon.
INSTANTIATE_TEST_SUITE_P(
    QtUi, MessageBoxCases,
    ::testing::Values(
        BoxCase{ui::Error, ui::ButtonOk, QMessageBox::Ok, QMessageBox::Critical, ui::ResultOk},
        BoxCase{ui::Confirmation, ui::ButtonYes | ui::ButtonNo, QMessageBox::Yes, QMessageBox::Question, ui::ResultYes},
        BoxCase{ui::Confirmation, ui::ButtonYes | ui::ButtonNo, QMessageBox::No, QMessageBox::Question, ui::ResultNo},
        BoxCase{ui::Confirmation, ui::ButtonYes | ui::ButtonNo | ui::ButtonCancel, QMessageBox::Cancel,
                QMessageBox::Question, ui::ResultCancel},
        BoxCase{ui::Confirmation, ui::ButtonYes | ui::ButtonNo | ui::ButtonCancel, QMessageBox::NoButton,
                QMessageBox::Question, ui::ResultCancel},
        BoxCase{ui::Warning, ui::ButtonAbort | ui::ButtonRetry | ui::ButtonIgnore, QMessageBox::Retry,
                QMessageBox::Warning, ui::ResultRetry},
        BoxCase{ui::Information, ui::ButtonOk, QMessageBox::Ok, QMessageBox::Information, ui::ResultOk},
        BoxCase{ui::Plain, 0, QMessageBox::Ok, QMessageBox::NoIcon, ui::ResultOk}));

TEST(QtUi, BusyIsOneCursorNotAStack)
{
    QtUi port;
    // Two busy calls are undone by a single setBusy(false), so the port keeps one override cursor
    // rather than pushing one per call.
    port.setBusy(true);
    port.setBusy(true);
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    port.setBusy(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(QtUi, MessageBoxShowsTheNormalCursorAndRestoresTheHourglass)
{
    QtUi port;
    port.setBusy(true);
    bool cursorDuringBox = true;
    vxtest::whenModal([&](QWidget* w) {
        // Inside the box no override cursor is set. After it closes, isBusy() is still true and
        // the hourglass is back.
        cursorDuringBox = QApplication::overrideCursor() != nullptr;
        qobject_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
    });
    port.message("x", ui::Information, ui::ButtonOk);
    EXPECT_FALSE(cursorDuringBox);
    EXPECT_TRUE(port.isBusy());
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    // Lifts the cursor so the tests that follow do not start busy.
    port.setBusy(false);
}

// The text prompt is wide enough for its caption to show whole in the frame.
TEST(QtUi, TextPromptShowsItsWholeCaption)
{
    QtUi port;
    int largeur = 0, voulue = 0;
    vxtest::whenModal([&](QWidget* w) {
        auto* d = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(d, nullptr);
        largeur = d->width();
        voulue = vx::qt::widthForTitle(d->windowTitle());
        d->setTextValue(QStringLiteral("Hiver"));
        d->accept();
    });
    ui::TextPromptRequest r;
    r.title = "Nouvelle ration";
    r.label = "Libellé :";
    EXPECT_EQ(port.askText(r), std::optional<std::string>("Hiver"));
    // The width computed for this title must be above 112, and the dialog must be at least that
    // wide.
    EXPECT_GT(voulue, 112);
    EXPECT_GE(largeur, voulue);
}

TEST(QtUi, StatusTextGoesToTheSinkWhileOneIsSet)
{
    QtUi port;
    // Text sent before any sink is set is dropped. The sink only records the call made after it
    // was installed.
    port.setStatusText(2, "ignored");
    int panel = -1;
    QString text;
    port.setStatusSink([&](int p, const QString& t) { panel = p; text = t; });
    port.setStatusText(2, "Enregistrement…");
    EXPECT_EQ(panel, 2);
    EXPECT_EQ(text, QStringLiteral("Enregistrement…"));
}

// Records the label and position instead of drawing them, so the test can read back what the port
// passed.
class FakeProgress : public vx::qt::ProgressWindow {
public:
    void setLabel(const QString& t) override { label = t; }
    void setPosition(int p) override { pos = p; }
    int position() const override { return pos; }
    QString label;
    int pos = 0;
};

TEST(QtUi, ProgressWindowIsMadeShownMovedAndFreed)
{
    QtUi port;
    // Without a factory, progressShow creates nothing and progressWindow() stays null.
    port.progressShow("none"); // no factory: nothing, no crash
    EXPECT_EQ(port.progressWindow(), nullptr);
    port.setProgressFactory([] { return new FakeProgress; });
    port.progressShow("Chargement");
    auto* w = static_cast<FakeProgress*>(port.progressWindow());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->label, QStringLiteral("Chargement"));
    // Positions are clamped: 20000 arrives as 10000 and -5 arrives as 0.
    port.progressSet(20000);
    EXPECT_EQ(w->pos, 10000);
    port.progressSet(-5);
    EXPECT_EQ(w->pos, 0);
    port.progressHide();
    // Flushing deferred deletions is what makes progressWindow() read null, so hiding frees the
    // window through a deferred delete.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(port.progressWindow(), nullptr);
    port.progressSet(5); // after hiding: ignored
}

// Key events as the window system delivers them: the modifiers they carry
// become what the modifier query answers.
struct Touche {
    QEvent::Type type;
    Qt::Key key;
    // The modifier state the event reports, which the port treats as the truth once the event is
    // seen.
    Qt::KeyboardModifiers held; // after the event
    // Native codes that tell the two Shift keys apart, for example left Shift as scan 50 with
    // 0xffe1 and right Shift as scan 62 with 0xffe2.
    quint32 scan, virtualKey;
};

struct CasClavier {
    const char* name;
    std::vector<Touche> keys;
    bool left, right, control;
};

TEST(QtUi, KeyboardStateTellsTheShiftKeysApartByTheirNativeCodes)
{
    constexpr auto P = QEvent::KeyPress;
    constexpr auto R = QEvent::KeyRelease;
    constexpr auto S = Qt::Key_Shift;
    constexpr auto C = Qt::Key_Control;
    const Qt::KeyboardModifiers none, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier,
                                     both = Qt::ShiftModifier | Qt::ControlModifier;
    // In "release not seen", Control arrives with only ctrl held. Both Shift flags then read false
    // even though no Shift release was delivered.
    const std::vector<CasClavier> cases = {
        {"nothing held", {}, false, false, false},
        {"X11 left", {{P, S, shift, 50, 0xffe1}}, true, false, false},
        {"X11 right", {{P, S, shift, 62, 0xffe2}}, false, true, false},
        {"Windows right by its scan code", {{P, S, shift, 0x36, 0x10}}, false, true, false},
        {"macOS right by its key code", {{P, S, shift, 0, 60}}, false, true, false},
        {"both, then Control", {{P, S, shift, 50, 0xffe1}, {P, S, shift, 62, 0xffe2}, {P, C, both, 37, 0xffe3}},
         true, true, true},
        {"right released, left still held", {{P, S, shift, 50, 0xffe1}, {P, S, shift, 62, 0xffe2},
                                             {R, S, shift, 62, 0xffe2}}, true, false, false},
        {"a Shift without native codes counts as the left one", {{P, S, shift, 0, 0}}, true, false, false},
        {"Control alone", {{P, C, ctrl, 37, 0xffe3}}, false, false, true},
        // The release went to another program: the modifier query is the truth.
        {"release not seen", {{P, S, shift, 50, 0xffe1}, {P, C, ctrl, 37, 0xffe3}}, false, false, true},
        {"release not seen, then the other Shift",
         {{P, S, shift, 50, 0xffe1}, {P, C, ctrl, 37, 0xffe3}, {P, S, both, 62, 0xffe2}}, false, true, true},
    };
    QWidget target;
    for (const CasClavier& c : cases) {
        SCOPED_TRACE(c.name);
        QtUi port;
        for (const Touche& t : c.keys) {
            QKeyEvent e(t.type, t.key, t.held, t.scan, t.virtualKey, 0);
            // Marks the event as coming from the window system, and notify() sends it through the
            // application as real input would be.
            QSpontaneKeyEvent::setSpontaneous(&e);
            QApplication::instance()->notify(&target, &e);
        }
        const ui::KeyboardState k = port.keyboardState();
        EXPECT_EQ(k.shiftLeft, c.left);
        EXPECT_EQ(k.shiftRight, c.right);
        EXPECT_EQ(k.control, c.control);
        // Everything let go for the next case.
        QKeyEvent fin(R, Qt::Key_Control, none, 0, 0, 0);
        QSpontaneKeyEvent::setSpontaneous(&fin);
        QApplication::instance()->notify(&target, &fin);
        EXPECT_FALSE(port.keyboardState().shift());
    }
}

TEST(QtUi, FilterTextsBecomeQtFilters)
{
    // Each "|" pair becomes "label (pattern)", and pairs are joined with ";;". A label that
    // already ends in its pattern is not given a second one, and an empty text gives a null
    // QString.
    EXPECT_EQ(QtUi::toQtFilter("Classeur de rations (*.rat)|*.rat|Tous (*.*)|*.*"),
              QStringLiteral("Classeur de rations (*.rat);;Tous (*.*)"));
    EXPECT_EQ(QtUi::toQtFilter("Modèle de ration|*.ram|Tous fichiers|*.*"),
              QStringLiteral("Modèle de ration (*.ram);;Tous fichiers (*.*)"));
    EXPECT_EQ(QtUi::toQtFilter(""), QString());
}

} // namespace

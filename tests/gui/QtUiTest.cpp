#include "platform/qt/ProgressWindow.h"
#include "platform/qt/QtUi.h"

#include "GuiTestMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <gtest/gtest.h>

using vx::qt::QtUi;
namespace ui = vx::ui;

namespace {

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
    EXPECT_EQ(port.message("Texte", c.type, c.buttons, "Titre"), c.expected);
    EXPECT_EQ(seenIcon, c.icon);
    EXPECT_EQ(seenTitle, QStringLiteral("Titre"));
}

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
        cursorDuringBox = QApplication::overrideCursor() != nullptr;
        qobject_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
    });
    port.message("x", ui::Information, ui::ButtonOk);
    EXPECT_FALSE(cursorDuringBox);
    EXPECT_TRUE(port.isBusy());
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    port.setBusy(false);
}

TEST(QtUi, StatusTextGoesToTheSinkWhileOneIsSet)
{
    QtUi port;
    port.setStatusText(2, "ignored");
    int panel = -1;
    QString text;
    port.setStatusSink([&](int p, const QString& t) { panel = p; text = t; });
    port.setStatusText(2, "Enregistrement…");
    EXPECT_EQ(panel, 2);
    EXPECT_EQ(text, QStringLiteral("Enregistrement…"));
}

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
    port.progressShow("none"); // no factory: nothing, no crash
    EXPECT_EQ(port.progressWindow(), nullptr);
    port.setProgressFactory([] { return new FakeProgress; });
    port.progressShow("Chargement");
    auto* w = static_cast<FakeProgress*>(port.progressWindow());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->label, QStringLiteral("Chargement"));
    port.progressSet(20000);
    EXPECT_EQ(w->pos, 10000);
    port.progressSet(-5);
    EXPECT_EQ(w->pos, 0);
    port.progressHide();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(port.progressWindow(), nullptr);
    port.progressSet(5); // after hiding: ignored
}

TEST(QtUi, FilterTextsBecomeQtFilters)
{
    EXPECT_EQ(QtUi::toQtFilter("Classeur de rations (*.rat)|*.rat|Tous (*.*)|*.*"),
              QStringLiteral("Classeur de rations (*.rat);;Tous (*.*)"));
    EXPECT_EQ(QtUi::toQtFilter("Modèle de ration|*.ram|Tous fichiers|*.*"),
              QStringLiteral("Modèle de ration (*.ram);;Tous fichiers (*.*)"));
    EXPECT_EQ(QtUi::toQtFilter(""), QString());
}

} // namespace

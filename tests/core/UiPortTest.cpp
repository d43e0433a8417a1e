#include "platform/ui/ScriptedUi.h"

#include <gtest/gtest.h>

using namespace vx::ui;

TEST(UiPort, SilentPortAnswersWithTheFirstButton)
{
    ASSERT_EQ(installedUi(), nullptr);
    struct Case { int buttons; int expected; } cases[] = {
        {0, ResultOk},
        {ButtonOk, ResultOk},
        {ButtonYes | ButtonNo, ResultYes},
        {ButtonYes | ButtonNo | ButtonCancel, ResultYes},
        {ButtonNo | ButtonCancel, ResultNo},
        {ButtonOk | ButtonCancel, ResultOk},
        {ButtonCancel, ResultCancel},
        {ButtonAbort | ButtonRetry | ButtonIgnore, ResultAbort},
        {ButtonRetry | ButtonCancel, ResultCancel},
        {ButtonIgnore, ResultIgnore},
        {ButtonHelp, ResultNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui().message("x", Confirmation, c.buttons), c.expected) << c.buttons;
    EXPECT_FALSE(ui().askOpenFile({}).has_value());
}

TEST(UiPort, ScriptedPortAnswersInOrderThenByDefault)
{
    ScriptedUi fake;
    ScopedUi scope(fake);
    fake.queueAnswer(ResultNo);
    fake.queueAnswer(ResultCancel);
    EXPECT_EQ(ui().message("first", Confirmation, 11), ResultNo);
    EXPECT_EQ(ui().message("second", Confirmation, 11), ResultCancel);
    EXPECT_EQ(ui().message("third", Error, ButtonOk, "title"), ResultOk);
    ASSERT_EQ(fake.messages().size(), 3u);
    EXPECT_TRUE(fake.messages()[0].scripted);
    EXPECT_FALSE(fake.messages()[2].scripted);
    EXPECT_EQ(fake.messages()[2].type, Error);
    EXPECT_EQ(fake.messages()[2].buttons, ButtonOk);
    EXPECT_EQ(fake.messages()[2].title, "title");
    EXPECT_EQ(fake.lastMessage(), "third");
    EXPECT_EQ(fake.pendingAnswers(), 0u);
}

TEST(UiPort, ScriptedPortRecordsEveryOtherCall)
{
    ScriptedUi fake;
    ScopedUi scope(fake);
    {
        BusyCursor busy;
        EXPECT_TRUE(fake.busy());
        ui().setStatusText(2, "Lecture");
        ui().processEvents();
        ui().progressShow("Chargement");
        ui().progressSet(5000);
        ui().progressHide();
    }
    EXPECT_FALSE(fake.busy());
    EXPECT_EQ(fake.busyCalls(), (std::vector<bool>{true, false}));
    ASSERT_EQ(fake.statusTexts().size(), 1u);
    EXPECT_EQ(fake.statusTexts()[0].panel, 2);
    EXPECT_EQ(fake.statusTexts()[0].text, "Lecture");
    EXPECT_EQ(fake.processEventsCount(), 1);
    ASSERT_EQ(fake.progressCalls().size(), 3u);
    EXPECT_EQ(fake.progressCalls()[0].caption, "Chargement");
    EXPECT_EQ(fake.progressCalls()[1].position, 5000);
    EXPECT_EQ(fake.progressCalls()[2].kind, ScriptedUi::ProgressKind::Hide);

    ui().errorBox("boom");
    EXPECT_EQ(fake.errorBoxes(), (std::vector<std::string>{"boom"}));

    fake.queueOpenFile("/tmp/a.rat");
    fake.queueSaveFile(std::nullopt);
    FileDialogRequest request;
    request.title = "Ouvrir";
    EXPECT_EQ(ui().askOpenFile(request), std::optional<std::string>("/tmp/a.rat"));
    EXPECT_FALSE(ui().askSaveFile(request).has_value());
    EXPECT_FALSE(ui().askOpenFile(request).has_value()); // queue empty: cancelled
    ASSERT_EQ(fake.fileCalls().size(), 3u);
    EXPECT_TRUE(fake.fileCalls()[1].save);
    EXPECT_EQ(fake.fileCalls()[0].request.title, "Ouvrir");
}

TEST(UiPort, ScopedPortPutsThePreviousOneBack)
{
    ScriptedUi outer, inner;
    {
        ScopedUi a(outer);
        {
            ScopedUi b(inner);
            ui().errorBox("inner");
        }
        ui().errorBox("outer");
    }
    EXPECT_EQ(installedUi(), nullptr);
    EXPECT_EQ(inner.errorBoxes().size(), 1u);
    EXPECT_EQ(outer.errorBoxes(), (std::vector<std::string>{"outer"}));
}

/*
 * Tests the feed-file password prompt and the lost-password dialog, calling their slots directly
 * or answering them through whenModal handlers. The prompt compares the typed text with
 * MotDePasseAttendu; a mismatch posts one error message and empties the box.
 * DemanderMotDePasseFichAliment shows the prompt modally and returns whether it was accepted. The
 * lost-password dialog shows a code, takes an answer in four boxes of four characters, and is
 * checked against CodeDeblocage of the same challenge.
 */
#include "feeds/DmAlimentsMotDePassePerdu.h"
#include "feeds/forms/FmLostPassword.h"
#include "feeds/forms/FmMotDePasseFichAliment.h"

#include "GuiFixture.h"
#include "GuiTestMain.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// No set-up of its own; the base fixture supplies m_ui, the UI log the messages are read from.
class FeedPasswordDialog : public GuiFixture {};

TEST_F(FeedPasswordDialog, PromptComparesExactly)
{
    struct Case { const char* expected; const char* typed; bool ok; };
    const Case cases[] = {
        {"Secret", "secret", false}, // letter case counts
        {"Secret", "Secret", true},
        {"", "", true},              // an empty expected password is matched by an empty box
        {"", "x", false},
    };
    for (const Case& c : cases) {
        m_ui.clear();
        // A fresh prompt per case, so a cleared box or a result from the previous case cannot
        // carry over.
        TFmMotDePasseFichAliment prompt;
        prompt.MotDePasseAttendu = c.expected;
        prompt.edMotDePasse->setText(c.typed);
        // The slot is called directly with no modal loop running, and result() is read afterwards.
        prompt.btValiderClick();
        EXPECT_EQ(prompt.result() == QDialog::Accepted, c.ok) << c.typed;
        if (!c.ok) {
            // Each failure posts exactly one message: text 100045, title 100006, error type. It
            // also empties the box.
            ASSERT_EQ(m_ui.messages().size(), 1u);
            EXPECT_EQ(m_ui.messages()[0].text, Traductor->Traduire(100045));
            EXPECT_EQ(m_ui.messages()[0].title, Traductor->Traduire(100006));
            EXPECT_EQ(m_ui.messages()[0].type, vx::ui::Error);
            EXPECT_TRUE(prompt.edMotDePasse->text().isEmpty());
        }
    }

    // Wrong three times: each try says so and the prompt stays open for the next.
    m_ui.clear();
    // One shown prompt takes three wrong tries. It stays visible after each, the log counts three
    // messages, and the right password then accepts it.
    TFmMotDePasseFichAliment prompt;
    prompt.MotDePasseAttendu = "Secret";
    prompt.show();
    for (const char* typed : {"secret", "SECRET", "Secre"}) {
        prompt.edMotDePasse->setText(typed);
        prompt.btValiderClick();
        EXPECT_TRUE(prompt.isVisible()) << typed;
    }
    EXPECT_EQ(m_ui.messages().size(), 3u);
    prompt.edMotDePasse->setText("Secret");
    prompt.btValiderClick();
    EXPECT_EQ(prompt.result(), QDialog::Accepted);
}

TEST_F(FeedPasswordDialog, PromptShownModallyWithItsLabel)
{
    for (bool typeRight : {true, false}) {
        // The label must show the text whose id is passed as the first argument below. The true
        // pass types the right password; the false pass cancels. The call's result must equal
        // typeRight.
        vxtest::whenModal([typeRight](QWidget* w) {
            auto* p = qobject_cast<TFmMotDePasseFichAliment*>(w);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->lbTypeFichier->text().toStdString(), Traductor->Traduire(100067));
            if (typeRight) {
                p->edMotDePasse->setText("Secret");
                p->btValider->click();
            } else {
                p->btAnnuler->click();
            }
        });
        EXPECT_EQ(DemanderMotDePasseFichAliment(100067, "Secret"), typeRight);
    }
}

TEST_F(FeedPasswordDialog, LostPasswordTries)
{
    // The challenge is fixed, so the right code is reproducible. Each code is cut into
    // four-character pieces with mid: "ZZZZ" fills the first box and leaves the other three empty,
    // because mid past the end returns an empty string.
    const DefiMotDePasse defi{10, 20, 30, 40};
    const std::string right = CodeDeblocage(defi);
    struct Case { const char* what; std::vector<std::string> codes; bool shown; bool closed; };
    const std::vector<Case> cases = {
        {"three wrong codes close it, unreadable ones included",
         {CodeDeblocage({1, 2, 3, 4}), "ZZZZ", "0000000000000000"}, false, true},
        {"a right code on the third try shows the password", {"ZZZZ", CodeDeblocage({1, 2, 3, 4}), right}, true,
         false},
    };
    for (const Case& c : cases) {
        // QPointer, because the dialog may delete itself when it closes. Sending the pending
        // DeferredDelete events runs any deleteLater, so a deleted dialog shows as null and counts
        // as closed.
        QPointer<TFmLostPassword> w = new TFmLostPassword;
        w->PreparerCodeATransmettre("MotSecret", defi);
        w->show();
        for (const std::string& code : c.codes) {
            const QString q = QString::fromStdString(code);
            w->edCle1->setText(q.mid(0, 4));
            w->edCle2->setText(q.mid(4, 4));
            w->edCle3->setText(q.mid(8, 4));
            w->edCle4->setText(q.mid(12, 4));
            w->btValiderClick();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(w.isNull() || !w->isVisible(), c.closed) << c.what;
        // Checked only while the dialog still exists: the password label and text appear exactly
        // in the case that expects them.
        if (w) {
            EXPECT_EQ(w->LabelPwd->isVisible(), c.shown) << c.what;
            EXPECT_EQ(w->lbMotDePasse->text() == "MotSecret", c.shown) << c.what;
            w->close();
        }
    }
}

TEST_F(FeedPasswordDialog, LostPasswordShowsTheCodeAndMovesOnAfterFourCharacters)
{
    auto* w = new TFmLostPassword;
    // With only the password given, the code label must read three groups of five hex digits, then
    // one hex digit, joined by dashes.
    w->PreparerCodeATransmettre("x");
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{5}-[0-9A-F]{5}-[0-9A-F]{5}-[0-9A-F]$")
                    .match(w->lbCodeActivation->text())
                    .hasMatch())
        << w->lbCodeActivation->text().toStdString();
    w->show();
    // The window is made active and the box focused, so that the key events reach edCle1 and the
    // move of focus can be observed.
    QApplication::setActiveWindow(w);
    w->edCle1->setFocus();
    for (const char* k : {"a", "b", "1", "f"}) {
        // Each event carries the upper-case key code with lower-case text. The box must show upper
        // case, and the fourth character must move focus to edCle2.
        QKeyEvent press(QEvent::KeyPress, QChar(k[0]).toUpper().unicode(), Qt::NoModifier, QString::fromLatin1(k));
        QCoreApplication::sendEvent(w->edCle1, &press);
    }
    EXPECT_EQ(w->edCle1->text(), "AB1F"); // upper case forced
    EXPECT_EQ(w->focusWidget(), w->edCle2);
    w->close();
}

} // namespace

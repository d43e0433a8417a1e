// The optimisation's progress window: each text its label shows fits, in
// every language; the window keeps its size when the texts are short.
#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "optim/forms/FmAbortOptim.h"

#include "ProgrammeFixture.h"
#include "GuiTestMain.h"

#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <functional>

namespace {

// An empty fixture: each test here runs with ProgrammeFixture's own setup and teardown.
class AbortOptim : public ProgrammeFixture {};

TEST_F(AbortOptim, EveryTextOfTheLabelFitsInEachLanguage)
{
    // The steps run in turn on the same window, so "best" is checked after the quantity text has
    // already been shown, and "start" checks the label as the constructor leaves it.
    const std::pair<const char*, std::function<void(TFmAbortOptim&)>> etapes[] = {
        {"start", [](TFmAbortOptim&) {}},
        {"quantity", [](TFmAbortOptim& f) { f.AfficherQuantite(1234.5); }},
        {"best", [](TFmAbortOptim& f) { f.AfficherMeilleure(); }},
    };
    for (int langue = 0; langue < 4; ++langue) {
        // The translator is rebuilt before the window is made, so the constructor's texts come
        // from that language.
        CreerTraductor(RatApp->RepertoireData, langue);
        TFmAbortOptim f;
        for (const auto& [nom, etape] : etapes) {
            SCOPED_TRACE(std::to_string(langue) + " " + nom);
            etape(f);
            const QLabel& l = *f.lbInfo;
            // The text's pixel width in the label's own font must not exceed the label's width; on
            // failure the text itself is printed.
            EXPECT_LE(l.fontMetrics().horizontalAdvance(l.text()), l.width()) << l.text().toStdString();
            EXPECT_LE(l.geometry().right(), f.width() - 8);
            EXPECT_LE(f.Progress->geometry().right(), f.width() - 8);
            // The button stays centred.
            EXPECT_NEAR(f.btAbort->geometry().center().x(), f.width() / 2, 1);
            // The height stays 79 in every language and step, while the width may only be at least
            // 180.
            EXPECT_EQ(f.height(), 79);
            EXPECT_GE(f.width(), 180);
        }
    }
    // The application's configured language is loaded again, so later tests do not inherit
    // language 3 from the loop.
    CreerTraductor(RatApp->RepertoireData, RatApp->Langue);
}

} // namespace

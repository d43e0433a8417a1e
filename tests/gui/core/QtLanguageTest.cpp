// Qt's own texts follow the program's language chosen at start-up.
#include "core/Traductor.h"
#include "core/forms/QtStartupHost.h"
#include "platform/qt/QtUi.h"

#include "GuiTestMain.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <gtest/gtest.h>

namespace {

TEST(QtLanguage, StandardButtonsSpeakTheProgramsLanguage)
{
    struct Cas {
        int langue;
        const char* fichier; // nullptr: Qt's own English
        const char* oui;
        const char* non;
    };
    // Each case gives a language, its Qt translation file and the expected Yes and No texts,
    // mnemonic '&' included.
    const Cas cas[] = {{LangueFrancais, "qtbase_fr.qm", "&Oui", "&Non"},
                       {LangueEspagnol, "qtbase_es.qm", "&Sí", "&No"},
                       {LangueAnglais, nullptr, "&Yes", "&No"}};
    QtStartupHost host;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.oui);
        // GTEST_SKIP leaves the whole test, so English is restored first and the cases not yet run
        // are not tried.
        if (c.fichier &&
            !QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/" + c.fichier)) {
            host.setLanguage(LangueAnglais);
            GTEST_SKIP() << c.fichier << " is not installed (Debian package qt6-translations-l10n)";
        }
        host.setLanguage(c.langue);
        QString oui, non;
        // The callback runs when the modal box appears: it reads both button texts, then clicks No
        // so that message() returns.
        vxtest::whenModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            oui = box->button(QMessageBox::Yes)->text();
            non = box->button(QMessageBox::No)->text();
            box->button(QMessageBox::No)->click();
        });
        vx::qt::QtUi port;
        // The callback clicked No, so ResultNo is expected.
        EXPECT_EQ(port.message("?", vx::ui::Confirmation, vx::ui::ButtonYes | vx::ui::ButtonNo), vx::ui::ResultNo);
        EXPECT_EQ(oui, QString::fromUtf8(c.oui));
        EXPECT_EQ(non, QString::fromUtf8(c.non));
    }
}

} // namespace

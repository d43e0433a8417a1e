#pragma once
// With VX_SCREENSHOT_DIR naming a folder: a window as drawn, named after the
// running test, a count and the window, to set a window beside itself after a
// change.
#include <QApplication>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

inline void photo(QWidget* w)
{
    const char* dossier = std::getenv("VX_SCREENSHOT_DIR");
    if (!dossier || !w)
        return;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string nom = test ? std::string(test->test_suite_name()) + "." + test->name() : std::string("hors-test");
    static std::string dernier;
    static int compte = 0;
    compte = nom == dernier ? compte + 1 : 1;
    dernier = nom;
    QApplication::processEvents();
    w->grab().save(QString("%1/%2-%3-%4.png")
                       .arg(dossier, QString::fromStdString(nom))
                       .arg(compte)
                       .arg(w->objectName()));
}

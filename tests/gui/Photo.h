#pragma once
// A window as drawn, named after the running test, a count and the window, to
// set a window beside itself after a change; taken only when pictures are
// wanted (Capture.h).
#include "Capture.h"

#include <QApplication>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

inline void photo(QWidget* w)
{
    if (!dossierCaptures() || !w)
        return;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string nom = test ? std::string(test->test_suite_name()) + "." + test->name() : std::string("hors-test");
    static std::string dernier;
    static int compte = 0;
    compte = nom == dernier ? compte + 1 : 1;
    dernier = nom;
    QApplication::processEvents();
    capturer(w, QString("%1-%2-%3.png").arg(QString::fromStdString(nom)).arg(compte).arg(w->objectName()));
}

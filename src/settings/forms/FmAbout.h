#pragma once
// The about box: the program's version line, a click on it opening the file
// versions, and the "not for distribution" warning.
#include "core/forms/FmModale.h"

#include <cstdint>
#include <string>

class QLabel;
class QPushButton;

class TFmAbout : public TFmModale {
    Q_OBJECT
public:
    // The running program's version.
    explicit TFmAbout(QWidget* parent);
    // A given version line and release number.
    TFmAbout(QWidget* parent, const std::string& libelleVersion, std::uint16_t release);

    QLabel* lbVersion;
    QLabel* lbDiffusable;
    QPushButton* btConnecter;

    // Opens the file-versions window.
    void lbVersionClick();

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;
};

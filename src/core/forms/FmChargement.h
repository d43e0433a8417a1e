#pragma once
// The small progress window of the file readers and writers: not modal, on top
// of the other windows, a label and a bar from 0 to 10000.
#include "platform/qt/ProgressWindow.h"

class QLabel;
class QProgressBar;

class TFmChargement : public vx::qt::ProgressWindow {
    Q_OBJECT
public:
    explicit TFmChargement(QWidget* parent = nullptr);

    QLabel* lbChargement = nullptr;
    QProgressBar* pbChargement = nullptr;

    void setLabel(const QString& text) override;
    void setPosition(int position) override;
    int position() const override;
};

#pragma once
// A price-basis up-down whose steps are handed to its owner instead of being
// taken (1, 50, 100 ... rather than single units); its text is read-only.
#include <QLineEdit>
#include <QSpinBox>

#include <functional>

class UpDownKg : public QSpinBox {
public:
    UpDownKg(QWidget* parent, int maximum) : QSpinBox(parent)
    {
        setRange(1, maximum);
        setGroupSeparatorShown(true);
        lineEdit()->setReadOnly(true);
    }
    QLineEdit* texte() const { return lineEdit(); }
    // Receives each step (+1 up, -1 down).
    std::function<void(int)> pas;

protected:
    void stepBy(int steps) override
    {
        if (pas)
            pas(steps);
    }
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};

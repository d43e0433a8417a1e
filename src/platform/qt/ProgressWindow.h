#pragma once
// The shared progress window as the Qt port drives it: a label and a bar from
// 0 to 10000. The program's own window derives from this.
#include <QWidget>

namespace vx::qt {

class ProgressWindow : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void setLabel(const QString& text) = 0;
    virtual void setPosition(int position) = 0;
    virtual int position() const = 0;
};

} // namespace vx::qt

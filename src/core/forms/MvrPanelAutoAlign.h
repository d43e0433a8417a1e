#pragma once
// A container that fills its parent and flows its child panels left to right
// in rows, keeping the extent the flowed panels need.
#include <QWidget>

class TMvrPanelAutoAlign : public QWidget {
    Q_OBJECT
public:
    explicit TMvrPanelAutoAlign(QWidget* parent = nullptr);
    ~TMvrPanelAutoAlign() override;

    // Lays the panels out; runs on every resize, and by the owner once it has
    // filled the panels.
    void AlignerPanneaux();
    int HauteurUtile() const { return m_hauteurUtile; }
    int LargeurUtile() const { return m_largeurUtile; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_hauteurUtile = 0;
    int m_largeurUtile = 0;
};

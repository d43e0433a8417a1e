#pragma once
// The synthesis window: the current ration's result rows as a flow of small
// result panels. It stays on top, floats or docks into the quantities screen,
// and keeps its place in the position file between runs.
#include <QString>
#include <QWidget>

class QTimer;
class TMvrPanelAutoAlign;
class TMvrPanelResultat;

class TFmResultat : public QWidget {
    Q_OBJECT
public:
    explicit TFmResultat(QWidget* parent = nullptr);
    ~TFmResultat() override;

    TMvrPanelAutoAlign* MvrPanelAutoAlign = nullptr;
    QTimer* Timer = nullptr;
    // "Bas" docked at the bottom of the quantities screen, "Droite" on its right,
    // empty when floating.
    QString DockSide;

    // Rebuilds the panels from the current ration's result rows.
    void RefreshSynthese();
    // The result panels in their shown order.
    std::vector<TMvrPanelResultat*> Panneaux() const;
    // Puts the window into a dock panel of the quantities screen, or floating.
    void Ancrer(QWidget* panneau, const QString& cote);
    // The client size fitted to the flowed panels.
    void Ajuster();
    void TimerTimer();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

// The one synthesis window while it is open.
extern TFmResultat* FmResultat;

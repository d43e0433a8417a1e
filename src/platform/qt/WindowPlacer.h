#pragma once
// Places the program's windows as they first open: inside the main window's
// free area (below its menus, tool bar and tabs; vx::ui::placeWindow), unless
// the program placed the window itself (a stored placement) or it opens
// maximised. A modal window shown while another window stays on top stays on
// top too, so that no window hides a question. Installed on the application
// by the main window; removed when it goes.
#include <QObject>
#include <QRect>

#include <functional>

class QWidget;

namespace vx::qt {

class WindowPlacer : public QObject {
public:
    // The free area in global coordinates; an empty rectangle when there is none.
    using FreeArea = std::function<QRect()>;
    explicit WindowPlacer(FreeArea freeArea, QObject* parent = nullptr);

    // What the show of a top-level window does, callable on its own.
    void place(QWidget* window) const;
    static void keepQuestionAbove(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FreeArea m_freeArea;
};

} // namespace vx::qt

#include "platform/qt/WindowPlacer.h"

#include "platform/ui/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

namespace vx::qt {

namespace {

constexpr char kPlaced[] = "vxWindowPlaced";

vx::ui::Rect toRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

} // namespace

WindowPlacer::WindowPlacer(FreeArea freeArea, QObject* parent) : QObject(parent), m_freeArea(std::move(freeArea))
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

void WindowPlacer::place(QWidget* w) const
{
    if (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QRect free = m_freeArea ? m_freeArea() : QRect();
    const QScreen* screen = free.isValid() ? QGuiApplication::screenAt(free.center()) : nullptr;
    if (!screen)
        screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Before its first show the frame is not known yet: a title bar is allowed for.
    int frameHeight = w->frameGeometry().height() - w->height();
    if (frameHeight <= 0)
        frameHeight = w->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, w) + 4;
    const vx::ui::Point p =
        vx::ui::placeWindow(toRect(free), toRect(screen->availableGeometry()), w->width(), w->height() + frameHeight);
    w->move(p.x, p.y);
}

void WindowPlacer::keepQuestionAbove(QWidget* w)
{
    if (!w->isModal() || (w->windowFlags() & Qt::WindowStaysOnTopHint))
        return;
    bool covered = false;
    for (QWidget* other : QApplication::topLevelWidgets())
        if (other != w && other->isVisible() && (other->windowFlags() & Qt::WindowStaysOnTopHint))
            covered = true;
    if (!covered)
        return;
    // The native window exists by now: changing the widget's own flags here would hide it again.
    if (QWindow* handle = w->windowHandle())
        handle->setFlags(handle->flags() | Qt::WindowStaysOnTopHint);
}

bool WindowPlacer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(watched);
    if (!w->isWindow() || w == parent())
        return false;
    keepQuestionAbove(w);
    const Qt::WindowType type = w->windowType();
    if ((type != Qt::Window && type != Qt::Dialog) || w->property(kPlaced).toBool())
        return false;
    w->setProperty(kPlaced, true);
    // Placed by the program (a stored placement, a position of its own): left there.
    if (!w->testAttribute(Qt::WA_Moved))
        place(w);
    return false;
}

} // namespace vx::qt

#include "platform/qt/WindowTitle.h"

#include <QApplication>
#include <QFontMetrics>

#include <cmath>

namespace vx::qt {

namespace {

// Room for the window menu icon and three title buttons with their spacing.
constexpr int kFrameRoom = 128;
// The frame's face may be a little larger than the program's.
constexpr double kFrameFace = 1.1;

} // namespace

int widthForTitle(const QString& title)
{
    QFont font = QApplication::font();
    font.setBold(true);
    return int(std::ceil(QFontMetrics(font).horizontalAdvance(title) * kFrameFace)) + kFrameRoom;
}

} // namespace vx::qt

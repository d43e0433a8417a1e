#pragma once
// The width a top-level window needs for the window manager to show its title
// whole: the title in a bold face of the application's font, with room for the
// frame's icon and buttons beside it.
class QString;

namespace vx::qt {

int widthForTitle(const QString& title);

} // namespace vx::qt

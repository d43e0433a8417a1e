#pragma once
// Where a window opens: inside the main window's free area (below its menus,
// tool bar and tabs), centred there, and on the screen whole when it is too
// large for that area. No Qt here: plain rectangles in screen pixels.

namespace vx::ui {

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool empty() const { return width <= 0 || height <= 0; }
};

// The top-left corner of a window of that outer size (frame included).
// freeArea may be empty (no main window): the window is then centred on the screen.
// A window larger than the free area starts at the area's left or top edge and
// moves back only as far as needed to stay on the screen; one larger than the
// screen starts at the screen's left or top edge.
struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};
Point placeWindow(const Rect& freeArea, const Rect& screen, int width, int height);

} // namespace vx::ui

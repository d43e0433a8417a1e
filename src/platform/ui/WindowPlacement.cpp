#include "platform/ui/WindowPlacement.h"

#include <algorithm>

namespace vx::ui {

namespace {

// One axis: centred in [areaStart, areaStart + areaSize), else from the area's
// start, then kept inside [screenStart, screenStart + screenSize) as far as it fits.
int placeAxis(int areaStart, int areaSize, int screenStart, int screenSize, int size)
{
    int pos = size <= areaSize ? areaStart + (areaSize - size) / 2 : areaStart;
    pos = std::min(pos, screenStart + screenSize - size);
    return std::max(pos, screenStart);
}

} // namespace

Point placeWindow(const Rect& freeArea, const Rect& screen, int width, int height)
{
    const Rect area = freeArea.empty() ? screen : freeArea;
    return {placeAxis(area.left, area.width, screen.left, screen.width, width),
            placeAxis(area.top, area.height, screen.top, screen.height, height)};
}

} // namespace vx::ui

// Where a window opens: centred in the main window's free area, never over the
// menus above it unless the screen leaves no other room, never off the screen.
#include "platform/ui/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

using vx::ui::placeWindow;
using vx::ui::Point;
using vx::ui::Rect;

// A 1600 x 1000 screen; the main window's free area starts below 120 pixels of
// menus, tool bar and tabs.
constexpr Rect kScreen{0, 0, 1600, 1000};
constexpr Rect kFree{0, 120, 1600, 880};

struct Case {
    const char* what;
    Rect freeArea;
    Rect screen;
    int width, height;
    Point expected;
};

TEST(WindowPlacement, InsideTheFreeAreaAndOnTheScreen)
{
    const Case cases[] = {
        {"centred in the free area", kFree, kScreen, 700, 450, {450, 335}},
        {"as high as the free area: starts right below the menus", kFree, kScreen, 700, 880, {450, 120}},
        {"taller than the free area: from its top, moved up only to stay on the screen", kFree, kScreen, 700, 950,
         {450, 50}},
        {"taller than the screen: from the screen's top", kFree, kScreen, 700, 1200, {450, 0}},
        {"wider than the free area of a narrow main window", {200, 320, 600, 500}, kScreen, 800, 300, {200, 420}},
        {"wider than the screen", kFree, kScreen, 1700, 300, {0, 410}},
        {"a main window half off the screen: brought back on it", {1200, 520, 800, 700}, kScreen, 700, 450,
         {900, 550}},
        {"no main window: centred on the screen", {}, kScreen, 700, 450, {450, 275}},
        {"a second screen to the right", {1700, 150, 1200, 800}, {1600, 0, 1920, 1080}, 600, 400, {2000, 350}},
    };
    for (const Case& c : cases) {
        const Point p = placeWindow(c.freeArea, c.screen, c.width, c.height);
        EXPECT_EQ(p.x, c.expected.x) << c.what;
        EXPECT_EQ(p.y, c.expected.y) << c.what;
    }
}

} // namespace

#include "core/window_place.h"

#include <gtest/gtest.h>

// A window stored far off the screen (a larger or a second display, a hand
// edit) comes back whole, buttons and all, moved no further than needed; one
// larger than the screen keeps its top-left corner on it.
TEST(WindowPlace, AWindowComesBackWholeOntoTheArea) {
    const QRect area(0, 30, 800, 570);
    struct Case {
        QPoint stored;
        QSize size;
        QPoint expected;
    };
    for (const Case& c : {
             Case{{6000, -2000}, {291, 785}, {509, 30}},   // taller than the area
             Case{{6000, -2000}, {291, 400}, {509, 30}},
             Case{{-500, 9000}, {291, 400}, {0, 200}},
             Case{{100, 100}, {291, 400}, {100, 100}},      // already whole: stays
             Case{{700, 500}, {291, 400}, {509, 200}},
             Case{{700, 500}, {1200, 900}, {0, 30}},        // larger both ways
         }) {
        EXPECT_EQ(WindowPlace::onScreen(c.stored, c.size, area), c.expected) << c.stored.x() << "," << c.stored.y();
        if (c.size.width() <= area.width() && c.size.height() <= area.height()) {
            EXPECT_TRUE(area.contains(QRect(WindowPlace::onScreen(c.stored, c.size, area), c.size)));
        }
    }
    EXPECT_EQ(WindowPlace::onScreen({6000, -2000}, {100, 100}, QRect()), QPoint(6000, -2000));
}

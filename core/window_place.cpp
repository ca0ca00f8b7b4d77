/*
 * Keeps a window's top-left corner within a screen area.
 */
#include "core/window_place.h"

#include <QtGlobal>

namespace WindowPlace {

QPoint onScreen(QPoint topLeft, const QRect& area) {
    if (area.isEmpty()) return topLeft;
    constexpr int kReach = 100;
    // On an area from 0 to 1919 an x of 3000 becomes 1819, since right() is left+width-1; qMax
    // keeps the bound from falling below left on an area under 100 pixels wide.
    topLeft.setX(qBound(area.left(), topLeft.x(), qMax(area.left(), area.right() - kReach)));
    topLeft.setY(qBound(area.top(), topLeft.y(), qMax(area.top(), area.bottom() - kReach)));
    return topLeft;
}

QPoint onScreen(QPoint topLeft, QSize size, const QRect& area) {
    if (area.isEmpty()) return topLeft;
    // Clamping the size keeps the upper bound at or above left: a 2500-wide window on a 1920-wide
    // area gets x = left.
    const int width = qBound(0, size.width(), area.width());
    const int height = qBound(0, size.height(), area.height());
    topLeft.setX(qBound(area.left(), topLeft.x(), area.left() + area.width() - width));
    topLeft.setY(qBound(area.top(), topLeft.y(), area.top() + area.height() - height));
    return topLeft;
}

}  // namespace WindowPlace

#pragma once
// Stored positions of the top-level windows of the diary, in twips. A place
// saved on a larger or a second display is kept within reach on this one.
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace WindowPlace {

inline constexpr int kTwipsPerPixel = 15;
inline int toPixels(int twips) { return twips / kTwipsPerPixel; }
inline int toTwips(int pixels) { return pixels * kTwipsPerPixel; }

// The top-left corner moved into the available area, so that at least a
// corner of the window (about 100 pixels) stays on the screen. An empty area
// (no screen) keeps the point.
QPoint onScreen(QPoint topLeft, const QRect& area);
// The top-left corner of a window of the given size moved as little as
// needed for the whole window to lie in the area: a corner in reach left its
// buttons off the screen. A window larger than the area keeps its top-left
// corner in it. An empty area keeps the point.
QPoint onScreen(QPoint topLeft, QSize size, const QRect& area);
// The same on the primary screen's available area (windows only: defined in
// the folder's window library).
QPoint onPrimaryScreen(QPoint topLeft);
QPoint onPrimaryScreen(QPoint topLeft, QSize size);
// Moves the window to topLeft, and further only as far as needed for the
// whole of it, at the size it is about to be shown at, to lie on the
// primary screen (windows only).
void moveWhollyOnScreen(QWidget* window, QPoint topLeft);

}  // namespace WindowPlace

/*
 * Clamps window corners to the primary screen's available area.
 */
#include "core/window_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace WindowPlace {

QPoint onPrimaryScreen(QPoint topLeft) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the empty rectangle makes onScreen return the point unchanged.
    return onScreen(topLeft, screen ? screen->availableGeometry() : QRect());
}

QPoint onPrimaryScreen(QPoint topLeft, QSize size) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return onScreen(topLeft, size, screen ? screen->availableGeometry() : QRect());
}

void moveWhollyOnScreen(QWidget* window, QPoint topLeft) {
    // A window never resized explicitly gets its size hint first, so the clamp uses the size it
    // will be shown at.
    if (!window->testAttribute(Qt::WA_Resized)) window->adjustSize();
    window->move(onPrimaryScreen(topLeft, window->frameGeometry().size()));
}

}  // namespace WindowPlace

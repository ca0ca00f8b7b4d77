#include "core/window_place.h"

#include <QGuiApplication>
#include <QScreen>

namespace WindowPlace {

QPoint onPrimaryScreen(QPoint topLeft) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return onScreen(topLeft, screen ? screen->availableGeometry() : QRect());
}

}  // namespace WindowPlace

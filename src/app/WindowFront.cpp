#include "app/WindowFront.h"

#include <QApplication>
#include <QWidget>

namespace WindowFront {

void bring(QWidget& window)
{
    if (window.windowState() & Qt::WindowMinimized)
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

void bringAll()
{
    QWidget* active = QApplication::activeWindow();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Menus, tool tips and pop-ups are top-level widgets too; only real
        // windows on show come forward.
        if (!w->isWindow() || !w->isVisible() || w == active)
            continue;
        const Qt::WindowType type = w->windowType();
        if (type != Qt::Window && type != Qt::Dialog)
            continue;
        if (w->windowState() & Qt::WindowMinimized)
            w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        w->raise();
    }
    if (active)
        bring(*active);
}

} // namespace WindowFront

#include "app/MenuAccessKeys.h"

#include "view/GraphWidget.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

// clang-format off
// Each menu of the bar and its title with the access key marked. The letters
// are those most desktop programs use, each taken once.
const struct {
    const char* title;
    const char* marked;
} accessKeys[] = {
    {"File",    "&File"},
    {"Edit",    "&Edit"},
    {"Format",  "F&ormat"},
    {"Graph",   "&Graph"},
    {"Buffers", "&Buffers"},
    {"Macro",   "&Macro"},
    {"Window",  "&Window"},
    {"Help",    "&Help"},
};
// clang-format on

} // namespace

MenuAccessKeys::MenuAccessKeys(MacroShortcut macroShortcut, QObject* parent)
        : QObject(parent)
        , macroShortcut_(std::move(macroShortcut))
{
    if (qApp)
        qApp->installEventFilter(this);
}

void MenuAccessKeys::mark(const QList<QMenu*>& menus)
{
    for (QMenu* menu : menus) {
        if (!menu)
            continue;
        for (const auto& row : accessKeys)
            if (menu->title() == QLatin1String(row.title))
                menu->setTitle(QString::fromLatin1(row.marked));
    }
}

void MenuAccessKeys::addMenuBarKey(QMainWindow* window)
{
    auto* key = new QAction(window);
    key->setShortcut(QKeySequence(Qt::Key_F10));
    key->setShortcutContext(Qt::WindowShortcut);
    window->addAction(key);
    QObject::connect(key, &QAction::triggered, window, [window] {
        QMenuBar* bar = window->menuBar();
        for (QAction* a : bar->actions())
            if (a->isVisible() && a->isEnabled() && a->menu()) {
                bar->setFocus(Qt::ShortcutFocusReason);
                bar->setActiveAction(a);
                return;
            }
    });
}

int MenuAccessKeys::macroCharacter(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers others
        = modifiers & ~(Qt::AltModifier | Qt::ShiftModifier | Qt::KeypadModifier);
    if (!(modifiers & Qt::AltModifier) || others || key < Qt::Key_A || key > Qt::Key_Z)
        return 0;
    return (modifiers & Qt::ShiftModifier ? 'A' : 'a') + (key - Qt::Key_A);
}

bool MenuAccessKeys::eventFilter(QObject* watched, QEvent* event)
{
    // Before a key goes to a shortcut (a menu's access key among them), the
    // widget with the keys may claim it: a graph claims Alt and a letter
    // that a stored macro has, and its key handling runs the macro.
    if (event->type() != QEvent::ShortcutOverride || !macroShortcut_)
        return false;
    if (!dynamic_cast<GraphWidget*>(watched))
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const int c = macroCharacter(key->key(), key->modifiers());
    if (c == 0 || !macroShortcut_(c))
        return false;
    event->accept();
    return true;
}

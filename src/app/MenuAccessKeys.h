#pragma once

// The menus of a window's bar open from the keyboard: Alt and the underlined
// letter of a menu's title, or F10 for the first menu of the bar. Alt and a
// letter also runs the user's macros of that shortcut while a graph has the
// keys; there a stored macro comes first, and a menu's letter opens the menu
// only while no stored macro has that shortcut.

#include <QObject>

#include <functional>

class QMainWindow;
class QMenu;

class MenuAccessKeys : public QObject {
public:
    // Whether a stored macro has the shortcut character, exactly as typed.
    using MacroShortcut = std::function<bool(int character)>;

    // Watches the application's keys for as long as it lives.
    MenuAccessKeys(MacroShortcut macroShortcut, QObject* parent);

    // Marks the access key in each menu's title; a title of no known menu
    // stays as it is.
    static void mark(const QList<QMenu*>& menus);
    // F10 in the window opens the first menu of its bar.
    static void addMenuBarKey(QMainWindow* window);

    // The letter of Alt and a letter key as the graph passes it to the
    // macros (Shift gives the capital); 0 for any other key.
    static int macroCharacter(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MacroShortcut macroShortcut_;
};

#pragma once

// Typing a letter in one of the application's floating panels picks the tool
// of that key, as typing it in a graph does. The panel is watched rather than
// subclassed: a key the panel's focused control takes for itself (a letter in
// a text field) never gets here; one that travels up to the panel window does,
// and goes on to the panel's usual handling afterwards. Only a plain letter
// picks a tool, and never while a control that keeps its keys has the focus:
// Return in a field, a letter a list or a pop-up passes on, a letter typed
// into a field that takes no typing, belong to that control.
//
// Escape in a field takes back what was typed there: the field shows again
// what it showed before, and nothing typed is applied when it loses the
// focus.

#include <QObject>

class GraphHost;
class QWidget;

class KeyCatchPanel : public QObject {
public:
    // Watches the panel window for as long as both live.
    KeyCatchPanel(GraphHost& controller, QWidget* panel);

    // The tool key a key's text stands for: a letter A to Z or a to z, folded
    // to small; -1 for anything else (a digit, Return, an empty text).
    static int toolCharacter(const QString& text);

    // Whether keys typed into the widget stay with it: a field or text (also
    // one that takes no typing), spin box, pop-up, key box or table.
    static bool keepsKeys(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    GraphHost& controller_;
    QWidget* panel_;
};

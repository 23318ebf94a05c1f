#include "app/KeyCatchPanel.h"

#include "view/GraphHost.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

KeyCatchPanel::KeyCatchPanel(GraphHost& controller, QWidget* panel)
        : QObject(panel)
        , controller_(controller)
        , panel_(panel)
{
    panel->installEventFilter(this);
}

int KeyCatchPanel::toolCharacter(const QString& text)
{
    if (text.size() != 1)
        return -1;
    const char16_t code = text.front().unicode();
    if (code >= u'A' && code <= u'Z')
        return code + 32;
    if (code >= u'a' && code <= u'z')
        return code;
    return -1;
}

bool KeyCatchPanel::keepsKeys(const QWidget* widget)
{
    // A control's inner parts (a spin box's field, a table's editor) count
    // as the control. A field that takes no typing keeps its keys as well:
    // what is typed into a field never picks a tool.
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget())
        if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w)
            || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
            || qobject_cast<const QComboBox*>(w) || qobject_cast<const QKeySequenceEdit*>(w)
            || qobject_cast<const QAbstractItemView*>(w))
            return true;
    return false;
}

namespace {

// Escape in a field: its text goes back to what the program last showed in
// it (setting a text clears a field's undo steps, so undoing all of them
// lands there), and the field no longer counts as edited, so losing the
// focus applies nothing. False when there was no typing to take back.
bool takeBackTyping(QWidget* focus)
{
    auto* field = qobject_cast<QLineEdit*>(focus);
    if (!field || field->isReadOnly() || !field->isModified())
        return false;
    while (field->isUndoAvailable())
        field->undo();
    field->setModified(false);
    return true;
}

} // namespace

bool KeyCatchPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != panel_ || event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier)
        return takeBackTyping(panel_->focusWidget());
    // Ctrl is the menus' and Alt the macros'; Shift only makes capitals.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (keepsKeys(panel_->focusWidget()))
        return false;
    const int character = toolCharacter(key->text());
    if (character >= 0)
        controller_.getShortcut(character);
    return false;
}

#include "app/ReadOutField.h"

#include <QKeyEvent>
#include <QPalette>

ReadOutField::ReadOutField(QWidget* parent)
        : QLineEdit(parent)
{
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
    setFrame(false);
    // The window shows through: no white field to type into.
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    setPalette(p);
}

void ReadOutField::keyPressEvent(QKeyEvent* event)
{
    QLineEdit::keyPressEvent(event);
    // Keys with Ctrl, Alt or Meta are the menus' and the macros'; any other
    // one ends here.
    if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        event->accept();
}

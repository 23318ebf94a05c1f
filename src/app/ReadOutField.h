#pragma once

// A field that shows a value and takes no typing: the read-outs under the
// tool palette, the current buffer's number, point count and comment. It
// takes no keyboard focus (Tab passes it by) and looks like a read-out, not
// like a field to type into; its text can still be selected with the mouse
// and copied. A key that reaches it all the same stays with it: a letter
// never travels on to the window and picks a tool there.

#include <QLineEdit>

class ReadOutField : public QLineEdit {
public:
    explicit ReadOutField(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

#pragma once

// The editor that sits over a text box while the text tool edits it. Rich
// text pasted or dropped into it comes from anywhere: it is bounded as a
// document's text is when read (HtmlNesting: elements nested past reason
// read as their content, no more cells and blocks than lay out quickly), so
// a paste cannot keep the program busy for minutes.

#include <QTextEdit>

class BoxEditor : public QTextEdit {
public:
    using QTextEdit::QTextEdit;

protected:
    void insertFromMimeData(const QMimeData* source) override;
};

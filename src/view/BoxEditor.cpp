/*
 * Pasted or dropped HTML is rebuilt as new mime data holding the HtmlNesting-bounded markup and
 * the source's plain text; anything else goes to QTextEdit unchanged.
 */
#include "view/BoxEditor.h"

#include "util/HtmlNesting.h"

#include <QMimeData>

void BoxEditor::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasHtml() || !acceptRichText()) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    // A fresh object, since the source is const and belongs to the caller.
    QMimeData limited;
    limited.setHtml(HtmlNesting::bounded(source->html()).html);
    if (source->hasText())
        limited.setText(source->text());
    QTextEdit::insertFromMimeData(&limited);
}

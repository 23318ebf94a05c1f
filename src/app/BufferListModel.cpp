/*
 * Lists the current document's buffers, one per row, with a marker on the current one and columns
 * for axis pairs, legend, errors, row number, point count, source and comment. Only Source and
 * Comment can be edited. Source shows a file name but is edited as the whole path, and hidden
 * buffers are drawn in faint text.
 */
#include "app/BufferListModel.h"

#include "app/Manager.h"
#include "model/DataBuffer.h"
#include "model/VexaDocument.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

enum Column { Current, XPair, YPair, Legend, Errors, Number, Points, Source, Comment };

} // namespace

BufferListModel::BufferListModel(Manager& manager, QObject* parent)
        : SideTableModel({QString(), QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("L"),
                          QStringLiteral("E"), QStringLiteral("No"), QStringLiteral("Points"),
                          QStringLiteral("Source"), QStringLiteral("Comment")},
                         parent)
        , manager_(manager)
{
    // Keeps the enum's last column at the index the base class treats as the comment column, so
    // headers and cases stay in line.
    static_assert(Comment == commentColumn);
}

int BufferListModel::rowTotal() const
{
    return manager_.current.document ? manager_.current.document->bufferCount() : 0;
}

QString BufferListModel::text(int row, int column) const
{
    const VexaDocument* d = manager_.current.document;
    // A row past the buffer count gives no buffer, and so empty text for every column.
    const DataBuffer* b = d && row < d->bufferCount() ? d->DB[std::size_t(row)].get() : nullptr;
    if (!b)
        return QString();
    static const QString check = QStringLiteral("✔");
    static const QString free = QStringLiteral("∞");
    switch (column) {
    case Current:
        return row == d->current ? QStringLiteral("➽") : QString();
    case XPair:
        // A buffer free of any x pair shows the free sign instead of its pair number.
        return b->style.freex ? free : QString::number(b->belongx);
    case YPair:
        return b->style.freey ? free : QString::number(b->belongy);
    case Legend:
        return b->plotlegend ? check : QString();
    case Errors:
        return b->haserror() ? check : QString();
    case Number:
        return QString::number(row);
    case Points:
        return QString::number(b->nop());
    case Source:
        // Only the last path part is shown: "/data/run1.txt" shows as "run1.txt".
        return b->source.section(QLatin1Char('/'), -1);
    case Comment:
        return b->comment;
    default:
        return QString();
    }
}

QString BufferListModel::editText(int row, int column) const
{
    const VexaDocument* d = manager_.current.document;
    if (column == Source && d && row < d->bufferCount())
        return d->DB[std::size_t(row)]->source;
    return text(row, column);
}

std::optional<QColor> BufferListModel::textColor(int row) const
{
    const VexaDocument* d = manager_.current.document;
    // Shown buffers keep the view's default colour; only hidden ones get a colour here.
    if (!d || row >= d->bufferCount() || d->DB[std::size_t(row)]->show)
        return std::nullopt;
    QColor faint = QGuiApplication::palette().color(QPalette::Text);
    // The palette's text colour at 40% opacity, so it follows light and dark themes.
    faint.setAlphaF(0.4f);
    return faint;
}

bool BufferListModel::editable(int column) const
{
    return column == Source || column == Comment;
}

bool BufferListModel::edit(int row, int column, const QString& text)
{
    VexaDocument* d = manager_.current.document;
    // While the manager forbids edits, or the row is out of range, nothing changes and the edit is
    // refused.
    if (manager_.noedit || !d || row >= d->bufferCount())
        return false;
    if (column == Comment) {
        d->setComment(row, text);
        return true;
    }
    if (column == Source) {
        // The graph draws no source: the next replot tells of it.
        d->setSource(row, text, VexaDocument::Redraw::Later);
        return true;
    }
    return false;
}

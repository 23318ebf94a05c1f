/*
 * Feeds the side table with the points of the current buffer and writes typed cells back into it.
 * buffer() is looked up afresh on every call, so the rows follow whichever document and buffer are
 * current. rowTotal adds one row past the last point for appending. text formats values through
 * valueText and edit parses them through readValue. Both share the per-column Formats switch and a
 * CalendarFormat cached against the controller's date format.
 */
#include "app/PointTableModel.h"

#include "app/Manager.h"
#include "model/DataBuffer.h"
#include "model/VexaDocument.h"
#include "platform/Alert.h"
#include "util/NumberFormat.h"
#include "view/CalendarFormat.h"

PointTableModel::PointTableModel(Manager& manager, QObject* parent)
        : SideTableModel({QStringLiteral("No"), QStringLiteral("X Value"), QStringLiteral("Y Value"),
                          QStringLiteral("X Error"), QStringLiteral("Y Error")},
                         parent)
        , manager_(manager)
{
}

PointTableModel::~PointTableModel() = default;

DataBuffer* PointTableModel::buffer() const
{
    VexaDocument* d = manager_.current.document;
    // A document with no buffers counts as none, so the table shows zero rows instead of asking it
    // for a current buffer.
    return d && d->bufferCount() > 0 ? d->getCurrentDataBuffer() : nullptr;
}

int PointTableModel::rowTotal() const
{
    const DataBuffer* b = buffer();
    // The points plus the add row: 3 points give 4 rows, points at rows 0 to 2 and the add row at
    // 3.
    return b ? b->nop() + 1 : 0;
}

const CalendarFormat& PointTableModel::dates() const
{
    const QString format = manager_.TDF();
    // The format is compared on every call, so a changed date format rebuilds the formatter at the
    // next cell instead of reusing the old one.
    if (!dates_ || format != datesFormat_) {
        dates_ = std::make_unique<CalendarFormat>(format);
        datesFormat_ = format;
    }
    return *dates_;
}

void PointTableModel::toggleDates(Column column)
{
    // Only the x and y value columns switch; any other column leaves formats_ as it was but still
    // reloads.
    if (column == XValue)
        formats_.x = formats_.x == 1 ? 0 : 1;
    else if (column == YValue)
        formats_.y = formats_.y == 1 ? 0 : 1;
    reload();
}

QString PointTableModel::valueText(double value, bool date) const
{
    return date ? dates().format(value) : formatNumberAuto(value);
}

QString PointTableModel::text(int row, int column) const
{
    const DataBuffer* b = buffer();
    if (!b)
        return QString();
    const int n = b->nop();
    // Row n is the add row; only its No cell has text, and any row past it is blank.
    if (row >= n)
        return row == n && column == No ? QStringLiteral("add") : QString();
    switch (column) {
    case No:
        return QString::number(row);
    case XValue:
        return valueText(b->xDoubleValueAt(row), formats_.x == 1);
    case YValue:
        return valueText(b->yDoubleValueAt(row), formats_.y == 1);
    case XError:
        return b->haserror() ? formatNumberAuto(b->xDoubleErrorAt(row)) : QString();
    case YError:
        return b->haserror() ? formatNumberAuto(b->yDoubleErrorAt(row)) : QString();
    default:
        return QString();
    }
}

bool PointTableModel::editable(int column) const
{
    return column >= XValue && column <= YError;
}

std::optional<double> PointTableModel::readValue(const QString& text, bool date) const
{
    if (date) {
        // A date that does not read brings the message naming the format in use, and nothing is
        // returned, so the cell keeps its value.
        if (const std::optional<double> seconds = dates().read(text))
            return seconds;
        Alert::run(QStringLiteral("Point Table"),
                   QStringLiteral("%1 is no date in the format %2").arg(text.trimmed(), manager_.TDF()),
                   {QStringLiteral("Ok")});
        return std::nullopt;
    }
    // A typing slip must not turn a value into 0: the text has to start
    // with a number.
    if (!startsWithNumber(text)) {
        Alert::run(QStringLiteral("Point Table"), QStringLiteral("%1 is no number").arg(text.trimmed()),
                   {QStringLiteral("Ok")});
        return std::nullopt;
    }
    return doubleValueOf(text);
}

bool PointTableModel::edit(int row, int column, const QString& text)
{
    VexaDocument* d = manager_.current.document;
    DataBuffer* b = buffer();
    // While the controller's noedit is set, every edit is refused, as it is without a document or
    // a buffer.
    if (manager_.noedit || !d || !b)
        return false;
    const int n = b->nop();
    const bool dateX = formats_.x == 1;
    const bool dateY = formats_.y == 1;
    bool taken = false;
    // Moving through the cells confirms each editor as it stands: a text
    // left as shown (rounded for display) or left empty writes nothing.
    if (text.trimmed().isEmpty() || text == this->text(row, column)) {
        d->replot();
        return false;
    }
    if (row >= 0 && row < n) {
        // The cell's own column decides whether a date is read; the error columns always read
        // numbers.
        const bool date = (column == XValue && dateX) || (column == YValue && dateY);
        if (column >= XValue && column <= YError) {
            if (const std::optional<double> v = readValue(text, date)) {
                switch (column) {
                case XValue:
                    b->setXDoubleValueAt(row, *v);
                    break;
                case YValue:
                    b->setYDoubleValueAt(row, *v);
                    break;
                case XError:
                    b->setXDoubleErrorAt(row, *v);
                    break;
                case YError:
                    b->setYDoubleErrorAt(row, *v);
                    break;
                }
                taken = true;
            }
        }
    } else if (column == XValue || column == YValue) {
        // The "add" row: a value typed into it makes a new point.
        if (const std::optional<double> v = readValue(text, column == XValue ? dateX : dateY)) {
            // The new point's other coordinate is 0: typing 5 into the add row's Y cell appends
            // (0, 5). The error cells of the add row take nothing.
            if (column == XValue)
                b->addDoubleValue(*v, 0);
            else
                b->addDoubleValue(0, *v);
            taken = true;
        }
    }
    // Every path past the early returns replots, also when the text was refused; only a written
    // value reports true.
    d->replot();
    return taken;
}

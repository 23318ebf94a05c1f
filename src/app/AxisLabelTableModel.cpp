/*
 * Shows the label keys of one axis of the current document, one per row, beside the replacement
 * text each key has. The axis comes from a function asked anew on every call, so the table follows
 * whatever axis that function reports. An edit copies the axis's label table, changes one entry,
 * hands the copy back through setAxis and replots.
 */
#include "app/AxisLabelTableModel.h"

#include "app/Manager.h"
#include "model/VexaDocument.h"

AxisLabelTableModel::AxisLabelTableModel(Manager& manager, std::function<int()> axis, QObject* parent)
        : SideTableModel({QStringLiteral("Number"), QStringLiteral("Replacement")}, parent)
        , manager_(manager)
        , axis_(std::move(axis))
{
}

int AxisLabelTableModel::axisShown() const
{
    // A missing axis function gives -1, and every method then shows no rows and takes no edits.
    const int a = axis_ ? axis_() : -1;
    // Only axes 0 to 3, and only while a document is current, count; anything else gives -1.
    return manager_.current.document && a >= 0 && a < 4 ? a : -1;
}

int AxisLabelTableModel::rowTotal() const
{
    const int a = axisShown();
    return a < 0 ? 0 : int(manager_.current.document->alabelindex[std::size_t(a)].size());
}

QString AxisLabelTableModel::text(int row, int column) const
{
    const int a = axisShown();
    if (a < 0)
        return QString();
    const QStringList& keys = manager_.current.document->alabelindex[std::size_t(a)];
    if (row >= keys.size())
        return QString();
    if (column == 0)
        return keys[row];
    if (column == replacementColumn)
        return manager_.current.document->axes[std::size_t(a)].alabel.value(keys[row]);
    return QString();
}

bool AxisLabelTableModel::editable(int column) const
{
    return column == replacementColumn;
}

bool AxisLabelTableModel::edit(int row, int column, const QString& text)
{
    VexaDocument* d = manager_.current.document;
    if (manager_.noedit || !d)
        return false;
    const int a = axisShown();
    bool taken = false;
    if (column == replacementColumn && a >= 0 && row < d->alabelindex[std::size_t(a)].size()) {
        const QString key = d->alabelindex[std::size_t(a)][row];
        // The hash is changed as a copy and set whole; empty text removes the key's replacement
        // instead of storing an empty one.
        QHash<QString, QString> labels = d->axes[std::size_t(a)].alabel;
        if (text.isEmpty())
            labels.remove(key);
        else
            labels.insert(key, text);
        d->setAxis(a, &AxisSettings::alabel, labels, VexaDocument::Redraw::Later);
        taken = true;
    }
    // The replot runs for every call that passed the document check, taken or not, since setAxis
    // was told to redraw later.
    d->replot();
    return taken;
}

// The controller's side of the side tables: the toggles behind the buffer
// list, the current buffer, the point table's formats and point deletion,
// and the axis-label panel's table.

#include "app/Manager.h"

#include "app/AxisLabelTableModel.h"
#include "app/AxisLabelTableView.h"
#include "app/BufferListModel.h"
#include "app/DataBufferTableView.h"
#include "app/DataTableView.h"
#include "app/InspectorHost.h"
#include "app/PanelContext.h"
#include "app/PanelOutlets.h"
#include "app/PointTableModel.h"
#include "model/DataBuffer.h"
#include "model/UndoableEdits.h"
#include "model/VexaDocument.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalBlocker>

#include <algorithm>

namespace {

DataBuffer* bufferAt(VexaDocument* d, int row)
{
    return d && row >= 0 && row < d->bufferCount() ? d->DB[std::size_t(row)].get() : nullptr;
}

// A free axis ends first; otherwise the buffer goes over to the other pair.
void togglePair(VexaDocument& d, int row, BufferStyle::Flag BufferStyle::*free, int& pair)
{
    if (d.DB[std::size_t(row)]->style.*free)
        d.setBufferStyle(row, free, BufferStyle::Flag(0), VexaDocument::Redraw::Later);
    else
        pair = pair == 1 ? 2 : 1;
}

} // namespace

void Manager::afterBufferToggle()
{
    bufferRows_->reload();
    current.document->replot();
}

void Manager::toggleBuffer(int row)
{
    if (DataBuffer* b = bufferAt(current.document, row)) {
        b->show = b->show ? 0 : 1;
        afterBufferToggle();
    }
}

void Manager::toggleXBelong(int row)
{
    if (DataBuffer* b = bufferAt(current.document, row)) {
        togglePair(*current.document, row, &BufferStyle::freex, b->belongx);
        afterBufferToggle();
    }
}

void Manager::toggleYBelong(int row)
{
    if (DataBuffer* b = bufferAt(current.document, row)) {
        togglePair(*current.document, row, &BufferStyle::freey, b->belongy);
        afterBufferToggle();
    }
}

void Manager::toggleLegend(int row)
{
    if (DataBuffer* b = bufferAt(current.document, row)) {
        current.document->setBufferLegend(row, !b->plotlegend, VexaDocument::Redraw::Later);
        afterBufferToggle();
    }
}

void Manager::setCurrentBuffer(int row)
{
    if (!current.document)
        return;
    const auto held = panelContext().holdEdits();
    current.document->current = row >= 0 && row < current.document->bufferCount() ? row : 0;
    pointSelection_->clearSelection();
    bufferRows_->reload();
    current.document->replot();
}

void Manager::toggleDataViewX()
{
    pointRows_->toggleDates(PointTableModel::XValue);
    fitPointColumn(PointTableModel::XValue);
}

void Manager::toggleDataViewY()
{
    pointRows_->toggleDates(PointTableModel::YValue);
    fitPointColumn(PointTableModel::YValue);
}

const PointTableModel::Formats& Manager::pointFormats() const
{
    return pointRows_->formats();
}

void Manager::fitPointColumn(int column)
{
    // A date is wider than a number: the column takes the width of what it
    // now shows, and never less than a column is made with.
    if (QTableView* table = panes_.dataTable) {
        table->resizeColumnToContents(column);
        table->setColumnWidth(
            column, std::max(table->horizontalHeader()->defaultSectionSize(), table->columnWidth(column)));
    }
}

void Manager::deletePoints()
{
    if (!current.document)
        return;
    if (DataBuffer* b
        = current.document->bufferCount() > 0 ? current.document->getCurrentDataBuffer() : nullptr) {
        std::vector<int> rows = selectedPointRows();
        std::sort(rows.begin(), rows.end());
        if (!rows.empty()) {
            UndoableEdits::beginStep(*current.document, UndoStep::DeletePoints);
            UndoableEdits::removePoints(*current.document, *b, rows);
            UndoableEdits::endStep(*current.document);
        }
    }
    {
        // The rows are gone; their marks must not follow the next rows.
        const QSignalBlocker quiet(pointSelection_);
        pointSelection_->clearSelection();
    }
    update();
    current.document->replot();
}

int Manager::axisLabelAxis() const
{
    return PanelOutlets::selectedTag(inspectors_->panel(InspectorKey::AxisLabel),
                                     QStringLiteral("insAxisLabelsSel"));
}

AxisLabelTableView* Manager::makeAxisLabelTable(QWidget* parent)
{
    auto* table = new AxisLabelTableView(parent);
    auto* model = new AxisLabelTableModel(
        *this, [this] { return axisLabelAxis(); }, table);
    table->setModel(model);
    axisLabelTable = table;
    return table;
}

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

bool haveBuffer(const VexaDocument* d, int row)
{
    return d && row >= 0 && row < d->bufferCount();
}

} // namespace

void Manager::afterBufferToggle()
{
    // The replot refreshes the buffer table with the rest of the controller.
    current.document->replot();
}

void Manager::toggleBuffer(int row)
{
    if (haveBuffer(current.document, row)) {
        current.document->setShown(row, !current.document->DB[std::size_t(row)]->show,
                                   VexaDocument::Redraw::Later);
        afterBufferToggle();
    }
}

void Manager::toggleXBelong(int row)
{
    if (haveBuffer(current.document, row)) {
        current.document->togglePair(row, Direction::X, VexaDocument::Redraw::Later);
        afterBufferToggle();
    }
}

void Manager::toggleYBelong(int row)
{
    if (haveBuffer(current.document, row)) {
        current.document->togglePair(row, Direction::Y, VexaDocument::Redraw::Later);
        afterBufferToggle();
    }
}

void Manager::toggleLegend(int row)
{
    if (haveBuffer(current.document, row)) {
        current.document->setBufferLegend(row, !current.document->DB[std::size_t(row)]->plotlegend,
                                          VexaDocument::Redraw::Later);
        afterBufferToggle();
    }
}

void Manager::setCurrentBuffer(int row)
{
    if (!current.document)
        return;
    const auto held = panelContext().holdEdits();
    current.document->setCurrent(haveBuffer(current.document, row) ? row : 0, VexaDocument::Redraw::Later);
    pointSelection_->clearSelection();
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
    // The replot refreshes the tables and the panes after drawing.
    current.document->replot();
}

int Manager::axisLabelAxis() const
{
    return PanelOutlets::selectedTag(inspectors_->panel(InspectorKey::AxisLabel),
                                     QStringLiteral("insAxisLabelsSel"));
}

AxisLabelTableView* Manager::axisLabelTable() const
{
    return axisLabelTable_;
}

AxisLabelTableView* Manager::makeAxisLabelTable(QWidget* parent)
{
    auto* table = new AxisLabelTableView(parent);
    auto* model = new AxisLabelTableModel(
        *this, [this] { return axisLabelAxis(); }, table);
    table->setModel(model);
    axisLabelTable_ = table;
    return table;
}

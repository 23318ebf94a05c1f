#include "app/Manager.h"

#include "app/AxisLabelTableModel.h"
#include "app/AxisLabelTableView.h"
#include "app/BufferListModel.h"
#include "app/DataBufferTableView.h"
#include "app/DataTableView.h"
#include "app/DocumentWindowQt.h"
#include "app/HelpBrowser.h"
#include "app/InspectorHost.h"
#include "app/InspectorPanel.h"
#include "app/MenuAccessKeys.h"
#include "app/PanelAccessories.h"
#include "app/PanelContext.h"
#include "app/PanelOutlets.h"
#include "app/PointTableModel.h"
#include "app/PreferencesWindow.h"
#include "app/ValueReadouts.h"
#include "macro/Macro.h"
#include "model/DataBuffer.h"
#include "model/DocumentFunctions.h"
#include "model/DocumentView.h"
#include "model/VexaDocument.h"
#include "platform/Alert.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "util/NumberFormat.h"
#include "view/CalendarFormat.h"
#include "view/GraphWidget.h"
#include "view/VexaView.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTableView>
#include <QTextBrowser>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <mutex>

Manager::Manager()
{
    // Temporary names draw from rand(); one seed per process is enough, and
    // a second controller (in a test) must not restart the sequence.
    static std::once_flag seeded;
    std::call_once(seeded, [] { std::srand(unsigned(std::time(nullptr))); });

    // Warnings are off until the launch has finished.
    warnings = 0;

    bufferRows_ = new BufferListModel(*this, this);
    pointRows_ = new PointTableModel(*this, this);
    bufferSelection_ = new QItemSelectionModel(bufferRows_, this);
    pointSelection_ = new QItemSelectionModel(pointRows_, this);
    // A million points cost the point table nothing until someone looks.
    pointRows_->waitWhileHidden([this] { return panes_.dataTable && panes_.dataTable->isVisible(); });
    // Points marked in the table are marked in the graph.
    connect(pointSelection_, &QItemSelectionModel::selectionChanged, this, [this] {
        if (current.document && !noedit)
            current.document->replot();
    });

    panelContext_ = makePanelContext();
    inspectors_ = std::make_unique<InspectorHost>(*panelContext_);
    buildInspectorWindow();

    ExpressionDocumentFunctions::install(&documentFunctions_);
}

Manager::~Manager()
{
    launchMacro_.reset();
    // Open windows go first: they report their documents closed to this
    // controller while it is still whole.
    for (const auto& w : windows_)
        delete w.data();
    windows_.clear();
    documents_.clear();
    current.document = current.main = current.drawing = startPD = nullptr;
    current.text = nullptr;
    current.graphic = nullptr;

    if (helpView_)
        delete helpView_->window();
    preferencesWindow_.reset();
    // The panels' views and the data panes sit in the inspector window and
    // go with it.
    delete inspector_;
    inspector_ = nullptr;
    dataPanesPlace_ = nullptr;
    panes_ = {};
    inspectors_.reset();

    if (dialogsInstalled_)
        Alert::setHandler(std::move(previousAlerts_));
    if (ExpressionDocumentFunctions::installed() == &documentFunctions_)
        ExpressionDocumentFunctions::install(nullptr);
}

const QStringList& Manager::dataPaneKeys()
{
    static const QStringList keys = {QStringLiteral("databuffer"), QStringLiteral("mysql"),
                                     QStringLiteral("macro"), QStringLiteral("data")};
    return keys;
}

// --- documents -------------------------------------------------------------------------

DocumentWindowQt* Manager::openDocument(std::unique_ptr<VexaDocument> document, bool show)
{
    if (!document)
        return nullptr;
    document->M = this;
    const QString untitled = nextUntitledName();
    auto* window = new DocumentWindowQt(std::move(document), *this);
    window->setUntitledName(untitled);
    for (QMenu* menu : sharedMenus())
        window->menuBar()->addMenu(menu);
    MenuAccessKeys::addMenuBarKey(window);
    windows_.emplace_back(window);
    if (show) {
        placeNewWindow(window);
        window->show();
        window->raise();
        window->activateWindow();
    }
    return window;
}

DocumentWindowQt* Manager::newDocumentWindow()
{
    return openDocument(makeDocument(), !options_.hidden);
}

std::vector<DocumentWindowQt*> Manager::windows() const
{
    std::vector<DocumentWindowQt*> out;
    // A closed window waits for its destruction: its document is gone for
    // every purpose, and a file it showed opens anew.
    for (const auto& w : windows_)
        if (w && !w->isClosed())
            out.push_back(w.data());
    return out;
}

DocumentWindowQt* Manager::windowOf(VexaDocument* document)
{
    if (!document)
        return nullptr;
    VexaDocument* main = document->MPD ? document->MPD : document;
    return dynamic_cast<DocumentWindowQt*>(main->W);
}

QString Manager::filePathOf(VexaDocument* document)
{
    // A sub-view is part of its main document's file, not a file of its own.
    if (!document || document->subview)
        return QString();
    auto* window = dynamic_cast<DocumentWindowQt*>(document->W);
    return window ? window->filePath() : QString();
}

void Manager::documentOpened(VexaDocument* document)
{
    if (!document || std::find(documents_.begin(), documents_.end(), document) != documents_.end())
        return;
    documents_.push_back(document);
    document->undoManager().setChangeHandler([this] { refreshUndoActions(); });
}

namespace {

// The shown document window that is to follow a closed one as the current
// document: the active one when it is a document window, else the last one
// opened; none while every window is hidden (a run without windows keeps
// no current document after a close).
DocumentWindowQt* windowInFront(const std::vector<DocumentWindowQt*>& open)
{
    for (DocumentWindowQt* w : open)
        if (w->isVisible() && w->isActiveWindow())
            return w;
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if ((*it)->isVisible())
            return *it;
    return nullptr;
}

// Every panel lets go of the items of the document and its sub-views.
void forgetItemsOf(Manager& m, const VexaDocument& document)
{
    for (const auto& t : document.T)
        m.itemTakenAway(t.get());
    for (const auto& g : document.G)
        m.itemTakenAway(g.get());
    for (const auto& sub : document.SPD)
        if (sub)
            forgetItemsOf(m, *sub);
}

} // namespace

void Manager::documentClosed(VexaDocument* document)
{
    if (!document)
        return;
    documents_.erase(std::remove(documents_.begin(), documents_.end(), document), documents_.end());
    document->undoManager().setChangeHandler({});
    forget(*document);
    // The inspector does not stay empty after a window is closed: another
    // shown window's document becomes current at once, as a click on it
    // would make it. (A window going with the application hands nothing on.)
    const auto* closing = dynamic_cast<const DocumentWindowQt*>(document->W);
    if (!current.document && closing && closing->isClosed())
        if (DocumentWindowQt* next = windowInFront(windows()))
            setCurrentDoc(&next->document(), &next->document());
    refreshUndoActions();
    update();
    if (!current.document)
        clearReadOuts();
}

bool Manager::forget(VexaDocument& document)
{
    // A macro acting on the document (or a sub-view of it) lets go of it
    // before it is destroyed: its timer stops, its perl job's result is
    // dropped, and its run ends after the command it is in.
    Macro::documentWillClose(&document);
    forgetItemsOf(*this, document);
    if (CurrentObjects::liesIn(startPD, &document))
        startPD = nullptr;
    if (!current.forget(document))
        return false;
    SV.insert(QStringLiteral("document"), QString());
    return true;
}

const GraphicSettings* Manager::graphicSettings() const
{
    const InspectorPanel* panel = inspectors_->panel(InspectorKey::Graphic);
    return panel ? panel->graphicSettings() : nullptr;
}

void Manager::itemTakenAway(const void* item)
{
    inspectors_->forgetItem(item);
}

// --- current objects -----------------------------------------------------------------------

void Manager::setCurrentDoc(VexaDocument* document, VexaDocument* main)
{
    {
        // The panels refresh for the new document without taking their
        // controls' values back into it.
        const auto held = panelContext().holdEdits();
        ManagerServices::setCurrentDoc(document, main);
    }
    // The string variable follows: the current document's file, or empty.
    SV.insert(QStringLiteral("document"), filePathOf(current.document));
    refreshUndoActions();
}

// --- refresh ----------------------------------------------------------------------------------

void Manager::update()
{
    // A text box made current (pressed, made by the text tool, stepped to)
    // is where the font panel's picks go from then on.
    if (current.text != fontPanelBox_) {
        fontPanelBox_ = current.text;
        if (current.text)
            textFormat_->takeFontPanel();
    }
    inspectors_->refresh();

    bufferRows_->reload();
    pointRows_->reload();
    if (axisLabelTable_)
        if (auto* labels = dynamic_cast<AxisLabelTableModel*>(axisLabelTable_->model()))
            labels->reload();

    showCurrentBuffer();
}

void Manager::showCurrentBuffer()
{
    if (!current.document || !panes_.dataBuffer)
        return;
    if (DataBuffer* b = current.document->getCurrentDataBuffer()) {
        panes_.dataBuffer->setText(QString::number(current.document->current));
        panes_.dataPoints->setText(QString::number(b->nop()));
        panes_.dataComment->setText(b->comment);
    } else {
        panes_.dataBuffer->clear();
        panes_.dataPoints->clear();
        panes_.dataComment->clear();
    }
}

// --- inspector and data panes ----------------------------------------------------------------------

void Manager::switchInspector(const QString& key)
{
    inspectors_->show(key);
}

void Manager::switchDataView(const QString& key)
{
    if (!dataPaneKeys().contains(key))
        return;
    const auto held = panelContext().holdEdits();
    UserDefaults::standard().setValue(QStringLiteral("LastDataView"), key);
    dataPane_ = key;
    if (QWidget* pane = DV_.value(key))
        panes_.DataFrame->setCurrentWidget(pane);
    if (QAbstractButton* b = DD_.value(key))
        b->setChecked(true);
    update();
}

// --- tools -----------------------------------------------------------------------------------

QString Manager::mouseModeTitle() const
{
    QAbstractButton* b = mouseModePalette_ ? mouseModePalette_->checkedButton() : nullptr;
    return b ? MM_.key(b) : QString();
}

void Manager::selectMouseMode(const QString& title)
{
    if (QAbstractButton* b = MM_.value(toolTitle(toolNamed(title))))
        b->setChecked(true);
}

void Manager::mouseModeDidChange(VexaDocument* /*sender*/)
{
    current.text = nullptr;
    if (current.document)
        current.document->replot();
    const Tool tool = mouseTool();
    if (tool == Tool::NormX || tool == Tool::NormY) {
        axisBothWarn();
        if (!inspectors_->isShown(InspectorKey::Normalize))
            inspectors_->show(InspectorKey::Normalize);
        // The panel's axis choice follows the tool: x values or y values.
        PanelOutlets::selectTag(inspectors_->panel(InspectorKey::Normalize), QStringLiteral("axis"),
                                tool == Tool::NormX ? 0 : 1);
    } else if (tool == Tool::Legend) {
        inspectors_->show(InspectorKey::Legend); // these tools have a panel of their own
    } else if (tool == Tool::Graphic) {
        inspectors_->show(InspectorKey::Graphic);
    } else if (tool == Tool::Text) {
        inspectors_->show(InspectorKey::Text);
    } else if (tool == Tool::BgSub) {
        inspectors_->show(InspectorKey::Normalize);
    }
    if (current.document) {
        // Keys go to the graph, except while the text tool types into a box.
        if (tool != Tool::Text)
            if (DocumentWindowQt* w = windowOf(current.document))
                w->graphWidget().setFocus(Qt::OtherFocusReason);
        if (auto* view = dynamic_cast<VexaView*>(current.document->PV))
            view->haveoloc = 0;
    }
    for (VexaDocument* d : documents_)
        if (DocumentWindowQt* w = windowOf(d)) {
            // Only the text tool types into boxes: an editor left open in a
            // window in the back would take keys for a box no longer current.
            if (tool != Tool::Text)
                w->graphWidget().endEditing();
            w->followController();
        }
}

// --- preferences --------------------------------------------------------------------------------

bool Manager::toolbarSwitch() const
{
    return prefs_.windowToolbar;
}

QString Manager::TDF() const
{
    return prefs_.TDF;
}

// --- selections and the axis pair -----------------------------------------------------------------

namespace {

std::vector<int> selectedRows(const QItemSelectionModel& selection)
{
    std::vector<int> rows;
    for (const QModelIndex& i : selection.selectedRows())
        rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

} // namespace

std::vector<int> Manager::selectedBufferRows() const
{
    return selectedRows(*bufferSelection_);
}

std::vector<int> Manager::selectedPointRows() const
{
    return selectedRows(*pointSelection_);
}

int Manager::axis12() const
{
    const int id = di_axis12_ ? di_axis12_->checkedId() : -1;
    return (id == Pair1 || id == Pair2 || id == PairBoth) ? id : int(Pair1);
}

void Manager::axis12DidChange()
{
    update();
}

bool Manager::axisBothWarn()
{
    const int pair = axis12();
    if (pair == Pair1 || pair == Pair2)
        return true;
    Alert::run(QStringLiteral("Both Axis Selected"),
               QStringLiteral("for this operation axis 1 or 2 (not both) must be selected"),
               {QStringLiteral("Ok")});
    return false;
}

bool Manager::noSelectWarn()
{
    if (!current.document) {
        Alert::beep();
        return false;
    }
    if (!selectedBufferRows().empty())
        return true;
    const int answer = Alert::run(QStringLiteral("No Buffer Selected"),
                                  QStringLiteral("please select at least on buffer in the Data Inspector"),
                                  {QStringLiteral("Select All"), QStringLiteral("Cancel")});
    if (answer != 0)
        return false;
    bSelectAll();
    return true;
}

void Manager::bSelectAll()
{
    if (!current.document) {
        Alert::beep();
        return;
    }
    bufferRows_->reload();
    QItemSelection all;
    if (const int rows = bufferRows_->rowCount(); rows > 0)
        all.select(bufferRows_->index(0, 0), bufferRows_->index(rows - 1, bufferRows_->columnCount() - 1));
    bufferSelection_->select(all, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The replot draws the selection and then refreshes the panels.
    current.document->replot();
}

// --- values and variables -----------------------------------------------------------------------------

QString Manager::getValue(int axis, int mode, double coordinate) const
{
    if (!current.document)
        return QString();
    const double value = ValueReadouts::axisValue(current.document, axis, coordinate);
    return mode == AxisTime ? timeText(value) : formatNumberAuto(value);
}

UndoManager* Manager::currentUndoManager() const
{
    return current.document ? &current.document->undoManager() : nullptr;
}

void Manager::refreshUndoActions()
{
    if (!menus_.undo || !menus_.redo)
        return;
    UndoManager* um = currentUndoManager();
    const bool canUndo = um && um->canUndo();
    const bool canRedo = um && um->canRedo();
    menus_.undo->setEnabled(canUndo);
    menus_.redo->setEnabled(canRedo);
    const QString undoName = canUndo ? um->undoActionName() : QString();
    const QString redoName = canRedo ? um->redoActionName() : QString();
    menus_.undo->setText(undoName.isEmpty() ? QStringLiteral("Undo") : QStringLiteral("Undo ") + undoName);
    menus_.redo->setText(redoName.isEmpty() ? QStringLiteral("Redo") : QStringLiteral("Redo ") + redoName);
}

void Manager::undo()
{
    UndoManager* um = currentUndoManager();
    if (!um || !um->undo())
        Alert::beep();
    refreshUndoActions();
}

void Manager::redo()
{
    UndoManager* um = currentUndoManager();
    if (!um || !um->redo())
        Alert::beep();
    refreshUndoActions();
}

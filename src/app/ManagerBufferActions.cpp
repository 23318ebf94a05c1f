// The menu actions on the current document's buffer list, its sub-views,
// text boxes and graphics, and the menus that carry them.

#include "app/Manager.h"

#include "app/BufferListModel.h"
#include "app/DataBufferTableView.h"
#include "app/DocumentWindowQt.h"
#include "macro/Macro.h"
#include "model/UndoableEdits.h"
#include "model/VexaDocument.h"
#include "platform/Alert.h"
#include "view/VexaTextView.h"
#include "view/VexaView.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QMenu>
#include <QTableView>

#include <algorithm>
#include <functional>

// --- menus ---------------------------------------------------------------------------------

void Manager::buildBufferMenus()
{
    // Each action is parented to inspector_, so Qt deletes it with that window. The connection's
    // context object is this, so the slot disconnects when the Manager is destroyed. The run
    // function is moved into the slot.
    auto make = [this](const QString& title, std::function<void()> run) {
        auto* a = new QAction(title, inspector_);
        connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
        return a;
    };

    // Cut, Copy and Paste right after Undo and Redo. Text fields take these
    // keys for themselves while they have the focus.
    const QList<QAction*> edit = menus_.edit->actions();
    // indexOf gives -1 when Redo is missing, so afterRedo is 0. In that case, and when Redo is the
    // last item, before is null and the new items go at the end. Example: with Undo, Redo,
    // separator and Select All, afterRedo is 2 and before is the separator.
    const qsizetype afterRedo = edit.indexOf(menus_.redo) + 1;
    QAction* before = afterRedo > 0 && afterRedo < edit.size() ? edit[afterRedo] : nullptr;
    QAction* cutAction = make(QStringLiteral("Cut"), [this] { clipboard_.cut(); });
    cutAction->setShortcut(QKeySequence::Cut);
    QAction* copyAction = make(QStringLiteral("Copy"), [this] { clipboard_.copy(); });
    copyAction->setShortcut(QKeySequence::Copy);
    QAction* pasteAction = make(QStringLiteral("Paste"), [this] { clipboard_.paste(); });
    pasteAction->setShortcut(QKeySequence::Paste);
    // The separator and the actions are both placed ahead of before, so the order comes out as
    // Redo, separator, Cut, Copy, Paste, then whatever followed Redo.
    menus_.edit->insertSeparator(before);
    menus_.edit->insertActions(before, {cutAction, copyAction, pasteAction});

    // These four items go at the end of the Graph menu, after a new separator.
    menus_.graph->addSeparator();
    menus_.graph->addAction(make(QStringLiteral("Delete Subview"), [this] { deleteSubview(); }));
    menus_.graph->addAction(make(QStringLiteral("Delete All Subviews"), [this] { deleteAllSubviews(); }));
    menus_.graph->addAction(
        make(QStringLiteral("Delete All Text Objects"), [this] { deleteAllTextObjects(); }));
    menus_.graph->addAction(
        make(QStringLiteral("Delete All Graphic Objects"), [this] { deleteAllGraphicObjects(); }));

    menus_.buffer = new QMenu(QStringLiteral("Buffers"), inspector_);
    // clang-format off
    const struct {
        // Shown text of the item. Null marks a separator.
        const char* title;
        // Member function run when the item is chosen.
        void (Manager::*action)();
    } items[] = {
        {"New Buffer", &Manager::newBuffer},
        {"Duplicate", &Manager::bDuplicte},
        {"Delete", &Manager::bDelete},
        {nullptr, nullptr},
        {"Show", &Manager::bShow},
        {"Hide", &Manager::bHide},
        {"Show Only Selected", &Manager::bShowSel},
        {"Hide Only Selected", &Manager::bHideSel},
        {nullptr, nullptr},
        {"Select All", &Manager::bSelectAll},
        {"Select None", &Manager::bSelectNone},
        {"Invert Selection", &Manager::bSelectInvert},
        {nullptr, nullptr},
        {"Remove Errors", &Manager::bRemoveError},
        {"Move Up", &Manager::bMoveUp},
        {"Move Down", &Manager::bMoveDown},
        {nullptr, nullptr},
        {"Next Buffer", &Manager::nextBuffer},
        {"Previous Buffer", &Manager::previousBuffer},
    };
    // clang-format on
    for (const auto& item : items) {
        // A row with a null title adds a separator and no action.
        if (!item.title) {
            menus_.buffer->addSeparator();
            continue;
        }
        // The member pointer is captured by value and called on this when the action fires.
        QAction* a = make(QLatin1String(item.title), [this, action = item.action] { (this->*action)(); });
        // The object name equals the title, so the action can be looked up by its text.
        a->setObjectName(QLatin1String(item.title));
        menus_.buffer->addAction(a);
    }
}

// --- helpers -----------------------------------------------------------------------------------

std::vector<int> Manager::selectedBuffers() const
{
    // Rows outside 0 to bufferCount are dropped, and rows keep their given order. With no document
    // the count is 0 and the result is empty. Example: rows 0, 3 and 7 with 5 buffers give 0 and
    // 3.
    std::vector<int> rows = selectedBufferRows();
    const int count = current.document ? current.document->bufferCount() : 0;
    rows.erase(std::remove_if(rows.begin(), rows.end(), [count](int r) { return r < 0 || r >= count; }),
               rows.end());
    return rows;
}

// With no document there is nothing to replot, so only the Manager's own update runs.
void Manager::refreshCurrent()
{
    // A replot refreshes the controller too.
    if (current.document)
        current.document->replot();
    else
        update();
}

namespace {

// Beeps when there is no document to act on.
bool haveDocument(const VexaDocument* document)
{
    if (document)
        return true;
    Alert::beep();
    return false;
}

} // namespace

// --- showing and hiding ------------------------------------------------------------------------------

void Manager::setShown(std::optional<bool> everyBuffer, bool selected)
{
    // Each change uses Redraw::Later, so the single refresh at the end draws once. Without
    // everyBuffer only the selected rows change. With it, every row is first set to that value,
    // and then the selected rows are set to selected.
    if (!haveDocument(current.document))
        return;
    if (everyBuffer)
        for (int row = 0; row < current.document->bufferCount(); ++row)
            current.document->setShown(row, *everyBuffer, VexaDocument::Redraw::Later);
    for (int row : selectedBuffers())
        current.document->setShown(row, selected, VexaDocument::Redraw::Later);
    refreshCurrent();
}

// Only the selected rows become shown; the others keep their state.
void Manager::bShow()
{
    setShown(std::nullopt, true);
}

// Only the selected rows become hidden; the others keep their state.
void Manager::bHide()
{
    setShown(std::nullopt, false);
}

// Every row is hidden first, then the selected rows are shown again.
void Manager::bShowSel()
{
    setShown(false, true);
}

// Every row is shown first, then the selected rows are hidden.
void Manager::bHideSel()
{
    setShown(true, false);
}

// --- deleting, duplicating, errors -------------------------------------------------------------------

void Manager::bDelete()
{
    if (!haveDocument(current.document))
        return;
    const std::vector<int> rows = selectedBuffers();
    // With nothing selected, no undo step is registered; the view is only refreshed.
    if (rows.empty()) {
        refreshCurrent();
        return;
    }
    // The rows would stand for the buffers that moved up into them.
    bufferSelection_->clearSelection();
    // One step of Edit > Undo brings them back where they were.
    // It replots, which refreshes the controller.
    UndoableEdits::removeBuffers(*current.document, rows, UndoStep::DeleteBuffers);
}

// Duplicates the selected buffers one after another, then refreshes once for all of them.
void Manager::bDuplicte()
{
    if (!haveDocument(current.document))
        return;
    for (int row : selectedBuffers())
        current.document->duplicateBuffer(row);
    refreshCurrent();
}

// The rows come from selectedBuffers, so each one is below bufferCount when it is used to index
// DB.
void Manager::bRemoveError()
{
    if (!haveDocument(current.document))
        return;
    for (int row : selectedBuffers())
        current.document->DB[std::size_t(row)]->deleteError();
    refreshCurrent();
}

// --- selection --------------------------------------------------------------------------------------

void Manager::bSelectNone()
{
    if (!haveDocument(current.document))
        return;
    // Clears the selection model only. The buffers themselves are untouched.
    bufferSelection_->clearSelection();
    refreshCurrent();
}

// binary_search needs the rows from selectedBuffers to be in ascending order. Example: with 5
// buffers and rows 1 and 3 selected, the new selection is 0, 2 and 4.
void Manager::bSelectInvert()
{
    if (!haveDocument(current.document))
        return;
    const std::vector<int> selected = selectedBuffers();
    std::vector<int> inverted;
    for (int i = 0; i < current.document->bufferCount(); ++i)
        if (!std::binary_search(selected.begin(), selected.end(), i))
            inverted.push_back(i);
    setSelectedBufferRows(inverted);
    refreshCurrent();
}

// --- order and the current buffer ---------------------------------------------------------------------

void Manager::bMoveUp()
{
    // This acts on the document's current buffer, not on the selection. A current index of 0, or
    // one out of range, changes nothing.
    if (!haveDocument(current.document))
        return;
    const int c = current.document->current;
    if (c > 0 && c < current.document->bufferCount()) {
        // Swapping the two owning entries and then making c - 1 current keeps the same buffer
        // current after the move. Example: c = 2 swaps DB[2] with DB[1], and current becomes 1.
        std::swap(current.document->DB[std::size_t(c)], current.document->DB[std::size_t(c - 1)]);
        current.document->setCurrent(c - 1);
    }
}

void Manager::bMoveDown()
{
    if (!haveDocument(current.document))
        return;
    const int c = current.document->current;
    // The last buffer, or a current index out of range, stays put.
    if (c >= 0 && c + 1 < current.document->bufferCount()) {
        std::swap(current.document->DB[std::size_t(c)], current.document->DB[std::size_t(c + 1)]);
        current.document->setCurrent(c + 1);
    }
}

// With no document, nothing happens and no beep sounds, unlike the actions guarded by
// haveDocument.
void Manager::newBuffer()
{
    if (current.document)
        current.document->newBuffer();
}

// Another current buffer replots, which refreshes the panes under the list.
void Manager::nextBuffer()
{
    if (current.document)
        current.document->incCurrentDataBuffer();
}

void Manager::previousBuffer()
{
    if (current.document)
        current.document->decCurrentDataBuffer();
}

// --- sub-views, text boxes and graphics ------------------------------------------------------------------

void Manager::forgetItem(VexaDocument& document, const void* item)
{
    // The current selection lets go of the item first. Then others are told it is gone. Last, its
    // undo actions are dropped so no later undo step can reach it.
    current.forgetItem(item);
    itemTakenAway(item);
    document.undoManager().removeAllActionsWithTarget(item);
}

// The held view is released before the document's PV is set to null. A HeldSubview with no
// document only releases its view.
Manager::HeldSubview::~HeldSubview()
{
    view.reset();
    if (document)
        document->PV = nullptr;
}

// If subview is not among main's SPD, the result has a null document, and callers test for that.
// When forget reports that the sub-view was current, main becomes the current document.
Manager::HeldSubview Manager::detachSubview(VexaDocument& main, VexaDocument* subview)
{
    HeldSubview held;
    auto it = std::find_if(main.SPD.begin(), main.SPD.end(),
                           [subview](const auto& s) { return s.get() == subview; });
    if (it == main.SPD.end())
        return held;
    if (forget(*subview))
        setCurrentDoc(&main, &main);

    // The place is read and the owning pointer is moved out before erase invalidates the iterator.
    held.place = int(it - main.SPD.begin());
    held.document = std::move(*it);
    main.SPD.erase(it);
    // The sub-view's view is found in the window's subviewViews by its PD and moved into the held
    // record. If there is no window or no such view, held.view stays empty.
    if (DocumentWindowQt* w = windowOf(&main)) {
        auto& views = w->subviewViews;
        auto v
            = std::find_if(views.begin(), views.end(), [&](const auto& view) { return view->PD == subview; });
        if (v != views.end()) {
            held.view = std::move(*v);
            views.erase(v);
        }
    }
    return held;
}

void Manager::removeSubview(VexaDocument& main, VexaDocument* subview)
{
    // gone owns the sub-view until this function returns. That keeps subview and its items alive
    // while their undo actions are removed; they are released at the return.
    HeldSubview gone = detachSubview(main, subview);
    if (!gone.document)
        return;
    UndoManager& undo = main.undoManager();
    for (const auto& t : subview->T)
        undo.removeAllActionsWithTarget(t.get());
    for (const auto& g : subview->G)
        undo.removeAllActionsWithTarget(g.get());
    for (const auto& b : subview->DB)
        undo.removeAllActionsWithTarget(b.get());
    undo.removeAllActionsWithTarget(subview);
}

void Manager::takeSubviewsUndoably(VexaDocument& main, const std::vector<VexaDocument*>& subviews)
{
    // From the last place to the first, so that each keeps the place it held
    // in the whole list; put back in ascending order, each lands there again.
    std::vector<VexaDocument*> order;
    // The sub-views are listed in SPD order. Pointers that are not in SPD are left out.
    for (const auto& sub : main.SPD)
        if (std::find(subviews.begin(), subviews.end(), sub.get()) != subviews.end())
            order.push_back(sub.get());
    // The vector is shared with the undo closure, which keeps the detached sub-views alive until
    // undo runs or the step goes.
    auto held = std::make_shared<std::vector<HeldSubview>>();
    // Example: with SPD holding A, B, C and D, taking B and D detaches D at place 3 and then B at
    // place 1. Front insertion leaves B before D, and putting them back in that order restores A,
    // B, C, D.
    for (auto sub = order.rbegin(); sub != order.rend(); ++sub)
        if (HeldSubview h = detachSubview(main, *sub); h.document)
            held->insert(held->begin(), std::move(h));
    registerSubviewsBack(main, held);
}

void Manager::registerSubviewsBack(VexaDocument& main, std::shared_ptr<std::vector<HeldSubview>> held)
{
    // When nothing was detached, no undo step is registered.
    if (held->empty())
        return;
    UndoManager::Aim aim{{&main}, {}, {}};
    // Older steps aimed at a sub-view, its buffers or its items run only
    // once this one has put them back; they go when this one goes.
    for (const HeldSubview& h : *held) {
        aim.holds.push_back(h.document.get());
        for (const auto& b : h.document->DB)
            aim.holds.push_back(b.get());
        for (const auto& t : h.document->T)
            aim.holds.push_back(t.get());
        for (const auto& g : h.document->G)
            aim.holds.push_back(g.get());
    }
    // The closure captures raw pointers to main and the Manager, plus the shared held vector.
    VexaDocument* m = &main;
    main.undoManager().registerUndo(std::move(aim), [this, m, held] {
        std::vector<VexaDocument*> back;
        DocumentWindowQt* w = windowOf(m);
        for (HeldSubview& h : *held) {
            VexaDocument* sub = h.document.get();
            // The place is clamped to the list's present size. Example: place 3 with only one
            // sub-view left inserts at index 1.
            const std::size_t at = std::min(std::size_t(std::max(h.place, 0)), m->SPD.size());
            m->SPD.insert(m->SPD.begin() + std::ptrdiff_t(at), std::move(h.document));
            // A view goes back to the end of the window's subviewViews. If the window is gone, or
            // there is no view, the document's PV is set to null.
            if (w && h.view)
                w->subviewViews.push_back(std::move(h.view));
            else
                sub->PV = nullptr;
            h.view.reset();
            back.push_back(sub);
        }
        // After the moves the records are empty, and clearing leaves nothing for their destructors
        // to release.
        held->clear();
        // Registering from inside the undo closure adds the step that takes these sub-views out
        // again.
        registerSubviewsOut(*m, back);
    });
}

// The step targets main and each returned sub-view. When it runs, it detaches them again through
// takeSubviewsUndoably.
void Manager::registerSubviewsOut(VexaDocument& main, const std::vector<VexaDocument*>& subviews)
{
    if (subviews.empty())
        return;
    UndoManager::Aim aim{{&main}, {}, {}};
    aim.targets.insert(aim.targets.end(), subviews.begin(), subviews.end());
    VexaDocument* m = &main;
    main.undoManager().registerUndo(std::move(aim),
                                    [this, m, subviews] { takeSubviewsUndoably(*m, subviews); });
}

void Manager::deleteSubview()
{
    if (!haveDocument(current.document))
        return;
    VexaDocument* main = current.document->MPD;
    // This only works from a sub-view whose MPD is set and is another document. Anything else
    // beeps.
    if (!current.document->subview || !main || main == current.document) {
        Alert::beep();
        return;
    }
    VexaDocument* subview = current.document;
    // main becomes current before the sub-view is taken, so the current document never points at a
    // detached one.
    setCurrentDoc(main, main);
    // beginStep and endStep wrap the removal, so it undoes as one named step.
    UndoableEdits::beginStep(*main, UndoStep::DeleteSubview);
    takeSubviewsUndoably(*main, {subview});
    UndoableEdits::endStep(*main);
    main->replot();
}

void Manager::deleteAllSubviews()
{
    // Both the current document and the current main are needed. Short-circuiting means at most
    // one beep.
    if (!haveDocument(current.document) || !haveDocument(current.main))
        return;
    VexaDocument* main = current.main;
    setCurrentDoc(main, main);
    if (!main->SPD.empty()) {
        // The pointers are copied first because taking the sub-views erases entries from main's
        // SPD.
        std::vector<VexaDocument*> all;
        for (const auto& sub : main->SPD)
            all.push_back(sub.get());
        UndoableEdits::beginStep(*main, UndoStep::DeleteAllSubviews);
        takeSubviewsUndoably(*main, all);
        UndoableEdits::endStep(*main);
    }
    // main is replotted even when it had no sub-views, because the current document may have
    // switched to it.
    main->replot();
}

void Manager::deleteAllTextObjects()
{
    if (!haveDocument(current.document))
        return;
    // An editor open on a box lets go of it first.
    for (const auto& item : current.document->T)
        if (auto* box = dynamic_cast<VexaTextView*>(item.get()); box && box->editor)
            box->editor->textBoxWillGoAway(*box);
    // The predicate accepts each box, so every text box of the document goes in one undo step
    // named DeleteAllTexts.
    UndoableEdits::removeTextBoxes(
        *current.document, [](const TextBoxItem&) { return true; }, UndoStep::DeleteAllTexts);
}

void Manager::deleteAllGraphicObjects()
{
    if (!haveDocument(current.document))
        return;
    // The predicate accepts each graphic. Unlike text boxes, there is no editor to notify first.
    UndoableEdits::removeGraphics(
        *current.document, [](const GraphicItem&) { return true; }, UndoStep::DeleteAllGraphics);
}

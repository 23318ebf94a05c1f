// The controller as the host of macro runs: the macro console, documents
// and panels on a macro's request, the buffer-list selection.

#include "app/Manager.h"

#include "app/AlertQuestions.h"
#include "app/BufferListModel.h"
#include "app/DataBufferTableView.h"
#include "app/DocumentWindowQt.h"
#include "app/KeptWindowPlace.h"
#include "app/MacroEditor.h"
#include "app/TransientNotice.h"
#include "app/WindowPlacement.h"
#include "macro/Macro.h"
#include "model/VexaDocument.h"
#include "view/Subviews.h"
#include "view/VexaView.h"

#include <QApplication>
#include <QFontDatabase>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>

// --- the macro console ------------------------------------------------------------------

bool Manager::macroConsoleOnShow() const
{
    // The view check runs first, and && skips the console call entirely when the macro editor has
    // no view yet, so the result is then false.
    return macroEditor_->hasView() && macroEditor_->ma_console()->isVisible();
}

void Manager::consoleAppend(const QString& text, bool error)
{
    console_.append(text, error);
}

void Manager::notice(VexaDocument* document, const QString& text)
{
    // An empty text is dropped: nothing is posted and nothing reaches the console.
    if (text.isEmpty())
        return;
    // A window only gets the notice when windows are visible (the override if set, otherwise
    // windowsShown) and the document has a window; a hidden run, an offscreen platform or a
    // document without a window falls through to the console.
    if (DocumentWindowQt* w = windowsVisible() ? windowOf(document) : nullptr) {
        TransientNotice::post(w, text);
        return;
    }
    console_.writeNotice(text);
}

void Manager::consoleClear()
{
    console_.clear();
}

// --- documents and panels ------------------------------------------------------------------

VexaDocument* Manager::newDocument()
{
    DocumentWindowQt* w = newDocumentWindow();
    // No window means no document: the caller gets null and the current document is left as it
    // was.
    if (!w)
        return nullptr;
    // A hidden window never becomes main, which would make it current.
    VexaDocument* d = &w->document();
    setCurrentDoc(d, d);
    return d;
}

void Manager::closeDocumentWindow(VexaDocument* document)
{
    // Closes without the unsaved-changes question, unlike performClose below, which goes through
    // the window's ordinary close; both do nothing when the document has no window.
    if (DocumentWindowQt* w = windowOf(document))
        w->closeWithoutAsking();
}

void Manager::performClose(VexaDocument* document)
{
    if (DocumentWindowQt* w = windowOf(document))
        w->close();
}

MacroHost::OpenedDocument Manager::openDocument(const QString& path)
{
    // The read outcome is passed back in both cases, so a macro that fails to open a file still
    // gets the reason along with a null document.
    const auto [w, read] = readDocumentWindow(path);
    if (!w)
        return {nullptr, read};
    VexaDocument* d = &w->document();
    setCurrentDoc(d, d);
    return {d, read};
}

void Manager::present(const Outcome& outcome)
{
    Alert::show(outcome);
}

int Manager::ask(const QString& title, const QString& message, const QStringList& buttons)
{
    return Alert::run(title, message, buttons);
}

std::optional<QString> Manager::askText(const QString& title, const QString& message,
                                        const QString& defaultText)
{
    return Alert::input(title, message, defaultText);
}

void Manager::beep()
{
    Alert::beep();
}

Questions& Manager::questions()
{
    return AlertQuestions::instance();
}

VexaDocument* Manager::addSubview(VexaDocument& main, const QRectF& frame)
{
    DocumentWindowQt* w = windowOf(&main);
    // Without a window for the main document no sub-view is made and null is returned.
    if (!w)
        return nullptr;
    auto document = makeDocument();
    // The raw pointer is taken before the unique_ptr is moved into attach, since the moved-from
    // pointer is null afterwards.
    VexaDocument* sub = document.get();
    w->subviewViews.push_back(Subviews::attach(main, std::move(document), frame));
    return sub;
}

void Manager::setWindowContentSize(VexaDocument* document, const QSizeF& size)
{
    // A macro's numbers may be anything; rounding them to int must not
    // overflow.
    auto side = [](double v) {
        // The clamp happens in double before the int conversion, so the conversion cannot
        // overflow: 12.6 gives 13, -5 gives 0, 1e12 gives QWIDGETSIZE_MAX, and NaN or infinity
        // gives 0.
        return std::isfinite(v) ? int(std::clamp(std::round(v), 0.0, double(QWIDGETSIZE_MAX))) : 0;
    };
    if (DocumentWindowQt* w = windowOf(document))
        w->setContentSize(QSize(side(size.width()), side(size.height())));
}

std::optional<QString> Manager::openFilePanel(const QString& title, const QString& directory)
{
    return filePanels_.askOpen(title, directory);
}

QString Manager::lastFolder() const
{
    return filePanels_.storedFolder();
}

void Manager::rememberFolderOf(const QString& path)
{
    filePanels_.rememberFolderOf(path);
}

void Manager::hideApplication()
{
    // Every visible top-level widget is minimised, not only document windows; hidden ones stay as
    // they are.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isWindow() && w->isVisible())
            w->showMinimized();
}

void Manager::terminateApplication()
{
    // A macro's quit ends the run as written: it never stops to ask.
    for (DocumentWindowQt* w : windows())
        w->closeWithoutAsking();
    // The exit status is the one reportLaunchError may have set to 1, so an earlier launch error
    // still ends the process with failure.
    terminate(exitStatus_);
}

// --- the buffer list --------------------------------------------------------------------------

void Manager::reloadBufferList()
{
    bufferRows_->reload();
}

void Manager::setSelectedBufferRows(const std::vector<int>& rows)
{
    // Reloading first makes the row and column counts match the current buffers before any index
    // is built.
    bufferRows_->reload();
    const int count = bufferRows_->rowCount();
    const int lastColumn = bufferRows_->columnCount() - 1;
    QItemSelection wanted;
    // Rows out of range are skipped silently: with 3 rows, the list {0, 5, -1} selects only row 0.
    for (int row : rows)
        if (row >= 0 && row < count)
            wanted.select(bufferRows_->index(row, 0), bufferRows_->index(row, lastColumn));
    // ClearAndSelect replaces the old selection, so an empty or all-invalid list leaves nothing
    // selected.
    bufferSelection_->select(wanted, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// --- the macro editor -----------------------------------------------------------------------

void Manager::reloadMacroTable()
{
    macroEditor_->reload();
}

void Manager::setExecuteButtonTitle(const QString& title)
{
    macroEditor_->setExecuteTitle(title);
}

std::vector<Macro*> Manager::storedMacros()
{
    return macroEditor_->storedMacros();
}

void Manager::setPerlProgress(bool running)
{
    macroEditor_->setPerlProgress(running);
}

void Manager::showSelectedMacro()
{
    // Redisplays the macro at the editor's selected row by having the editor update that row.
    macroEditor_->updateMacro(macroEditor_->selectedRow());
}

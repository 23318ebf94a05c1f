/*
 * Edits the list of macros: MA holds them as shared pointers, the table and the source field show
 * the selected one, and every change is written to the user defaults. Edits reach the list through
 * ma_save, list changes through afterListChange, and a list stored elsewhere meanwhile through
 * takeInStored. Each of these paths stores, reloads the table, selects the same macro again and
 * rebuilds the Macro menu. Macros this file takes out of the list go through retire, which stops
 * their timer and keeps them alive until releaseRetired finds no run in progress. filling_ keeps
 * showMacro's own updates of the controls from being saved back as edits.
 */
#include "app/MacroEditor.h"

#include "app/Manager.h"
#include "app/NameListTable.h"
#include "io/StoredListFile.h"
#include "macro/Macro.h"
#include "macro/MacroListFile.h"
#include "macro/StyleMacroWriter.h"
#include "model/VexaDocument.h"
#include "platform/Alert.h"
#include "platform/UserDefaults.h"
#include "view/VexaView.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

#include <algorithm>
#include <utility>

namespace {

QString newMacroName()
{
    return QStringLiteral("New Macro");
}

// The characters a shortcut can be: Alt with a letter, told apart by case.
QString shortcutCharacters()
{
    // The order here is the order of the shortcut pop-up's items after "none"; each item carries
    // the character's code as its data.
    return QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

// What the list files take: the macros, not their ownership.
std::vector<const Macro*> constPointers(const std::vector<std::shared_ptr<Macro>>& macros)
{
    // The pointers borrow from the vector: they are valid only while those shared pointers hold
    // their macros.
    std::vector<const Macro*> list;
    list.reserve(macros.size());
    for (const auto& m : macros)
        list.push_back(m.get());
    return list;
}

} // namespace

MacroEditor::MacroEditor(Manager& manager)
        : StoredListEditor(manager)
{
    // The table's callbacks, in order: the row count, a row's name, a rename, whether a row is
    // marked (its macro's timer runs), and what a change of selection does.
    makeTable(QStringLiteral("Macro"),
              {[this] { return int(MA.size()); }, [this](int row) { return MA[std::size_t(row)]->name; },
               [this](int row, const QString& name) { return rename(row, name); },
               [this](int row) { return MA[std::size_t(row)]->timerRunning(); },
               [this] { updateMacro(selectedRow()); }},
              QStringLiteral("macroTable"));
    // Made here rather than with the view, so updateMacroMenu can fill the menu before the pane is
    // ever built.
    buildMenu();
}

MacroEditor::~MacroEditor()
{
    // A menu never handed to a host is still ours.
    if (macroMenu && !macroMenu->parent())
        delete macroMenu;
}

void MacroEditor::buildView()
{
    // The pane is short: the list and the source side by side, the
    // controls in one row under them, the console below; what would not fit
    // a short pane scrolls.
    QVBoxLayout* column = startPane(QStringLiteral("MacroView"));
    QWidget* content = column->parentWidget();
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);

    auto* upright = new QSplitter(Qt::Vertical);
    upright->setChildrenCollapsible(false);
    column->addWidget(upright, 1);

    auto* editorPart = new QWidget;
    auto* editorColumn = new QVBoxLayout(editorPart);
    editorColumn->setContentsMargins(0, 0, 0, 0);
    editorColumn->setSpacing(4);
    editorColumn->addWidget(buildListAndSource(fixed), 1);

    // The controls: the list's, then the macro's.
    auto* controls = new QHBoxLayout;
    controls->setSpacing(2);
    addListTools(controls);
    controls->addSpacing(10);
    addShortcutChooser(controls);
    controls->addSpacing(10);
    addTypeButtons(controls, content);
    controls->addStretch(1);
    addExecute(controls, content);
    editorColumn->addLayout(controls);
    upright->addWidget(editorPart);

    upright->addWidget(buildConsole(fixed));
    // The list and source get three parts of the height for every two the console gets.
    upright->setStretchFactor(0, 3);
    upright->setStretchFactor(1, 2);

    // The controls were built with their signals already connected; showMacro sets filling_ itself
    // while it fills them, so showing the selection here saves nothing.
    filling_ = false;
    const int row = selectedRow();
    if (row >= 0)
        showMacro(*MA[std::size_t(row)]);
}

QSplitter* MacroEditor::buildListAndSource(const QFont& fixed)
{
    auto* beside = new QSplitter(Qt::Horizontal);
    beside->setChildrenCollapsible(false);

    QTableView* table = table_->view();
    table->setMinimumWidth(120);
    beside->addWidget(table);
    // A double-click shows that row's macro and makes it the current one in the defaults.
    connect(table, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            updateMacro(index.row());
    });

    src_ = new QPlainTextEdit;
    src_->setObjectName(QStringLiteral("ma_src"));
    src_->setFont(fixed);
    src_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A tab is four spaces wide in the fixed font.
    src_->setTabStopDistance(4 * QFontMetricsF(fixed).horizontalAdvance(QLatin1Char(' ')));
    src_->setMinimumHeight(3 * QFontMetrics(fixed).lineSpacing());
    src_->setPlaceholderText(QStringLiteral("print 'Hello'"));
    // Every keystroke goes through ma_save, so each edit is stored as it is made.
    connect(src_, &QPlainTextEdit::textChanged, this, [this] { ma_save(); });
    beside->addWidget(src_);
    beside->setStretchFactor(0, 1);
    beside->setStretchFactor(1, 3);
    return beside;
}

void MacroEditor::addListTools(QHBoxLayout* controls)
{
    // action is any callable; each button runs it on a click.
    auto tool = [this](const QString& title, const QString& tip, auto action) {
        auto* b = new QToolButton;
        b->setText(title);
        b->setToolTip(tip);
        connect(b, &QToolButton::clicked, this, action);
        return b;
    };
    controls->addWidget(tool(QStringLiteral("+"), QStringLiteral("Add a new macro"), [this] { ma_add(); }));
    controls->addWidget(
        tool(QStringLiteral("−"), QStringLiteral("Delete the selected macro"), [this] { ma_delete(false); }));
    controls->addWidget(
        tool(QStringLiteral("▲"), QStringLiteral("Move the macro up"), [this] { ma_moveUp(); }));
    controls->addWidget(
        tool(QStringLiteral("▼"), QStringLiteral("Move the macro down"), [this] { ma_moveDown(); }));
    auto* more = new QToolButton;
    more->setText(QStringLiteral("⋯"));
    more->setToolTip(QStringLiteral("More for the list and the console"));
    more->setPopupMode(QToolButton::InstantPopup);
    auto* moreMenu = new QMenu(more);
    moreMenu->addAction(QStringLiteral("Duplicate"), this, [this] { ma_duplicate(); });
    moreMenu->addAction(QStringLiteral("Insert Style of the Graph"), this, [this] { ma_insertStyle(); });
    moreMenu->addSeparator();
    // false replaces the list with the file's macros, true appends them.
    moreMenu->addAction(QStringLiteral("Import…"), this, [this] { ma_import(false); });
    moreMenu->addAction(QStringLiteral("Append…"), this, [this] { ma_import(true); });
    // true exports only the selected macro, false all of them.
    moreMenu->addAction(QStringLiteral("Export…"), this, [this] { ma_export(true); });
    moreMenu->addAction(QStringLiteral("Export All…"), this, [this] { ma_export(false); });
    moreMenu->addSeparator();
    moreMenu->addAction(QStringLiteral("Delete All Macros…"), this, [this] { ma_delete(true); });
    moreMenu->addSeparator();
    moreMenu->addAction(QStringLiteral("Clear Console"), this, [this] { ma_clr(); });
    more->setMenu(moreMenu);
    controls->addWidget(more);
}

void MacroEditor::addShortcutChooser(QHBoxLayout* controls)
{
    auto* shortcutLabel = new QLabel(QStringLiteral("Alt +"));
    shortcutLabel->setToolTip(QStringLiteral("The key that runs the macro from a graph window"));
    controls->addWidget(shortcutLabel);
    shortcut_ = new QComboBox;
    shortcut_->setObjectName(QStringLiteral("ma_shortcut"));
    shortcut_->setToolTip(shortcutLabel->toolTip());
    // "none" carries 0, the shortcut newMacro and ma_duplicate give; each letter carries its
    // character code, which is what ma_save stores.
    shortcut_->addItem(QStringLiteral("none"), 0);
    for (QChar c : shortcutCharacters())
        shortcut_->addItem(QString(c), int(c.unicode()));
    shortcut_->setMaxVisibleItems(16);
    connect(shortcut_, &QComboBox::currentIndexChanged, this, [this] { ma_save(); });
    controls->addWidget(shortcut_);
}

void MacroEditor::addTypeButtons(QHBoxLayout* controls, QWidget* content)
{
    type_ = new QButtonGroup(content);
    type_->setExclusive(true);
    // The button ids are the type constants themselves, so checkedId is the macro's type as it is
    // stored.
    const std::tuple<int, const char*, const char*> types[] = {
        {MacroTypeLanguage, "Macro", "Commands of the macro language"},
        {MacroTypePerlImport, "Perl Import", "Perl code that reads a file into new buffers"},
        {MacroTypePerlFilter, "Perl Filter", "Perl code that makes new buffers from the selected ones"},
    };
    for (const auto& [id, title, tip] : types) {
        auto* b = new QToolButton;
        b->setText(QLatin1String(title));
        b->setToolTip(QLatin1String(tip));
        b->setCheckable(true);
        b->setObjectName(QStringLiteral("ma_type%1").arg(id));
        type_->addButton(b, id);
        controls->addWidget(b);
    }
    type_->button(MacroTypeLanguage)->setChecked(true);
    connect(type_, &QButtonGroup::idClicked, this, [this] { ma_save(); });
}

void MacroEditor::addExecute(QHBoxLayout* controls, QWidget* content)
{
    // With a font 16 high the row is 22 and the bar 40 by 14.
    const int rowHeight = QFontMetrics(content->font()).height() + 6;
    progress_ = new QProgressBar;
    progress_->setObjectName(QStringLiteral("ma_progress"));
    // A range of 0 to 0 makes the bar a busy indicator with no amount.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedSize(40, rowHeight - 8);
    // Keeps its room while hidden, so Execute does not jump about.
    QSizePolicy keep = progress_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    progress_->setSizePolicy(keep);
    // perlRunning_ may have been set by setPerlProgress before the pane existed.
    progress_->setVisible(perlRunning_);
    controls->addWidget(progress_);
    exestop_ = new QPushButton(executeTitle_);
    exestop_->setObjectName(QStringLiteral("ma_exestop"));
    exestop_->setToolTip(
        QStringLiteral("Run the macro, or stop its run, timer or perl job (Escape stops a run)"));
    // Return in the source or pop-up does not press Execute.
    exestop_->setAutoDefault(false);
    connect(exestop_, &QPushButton::clicked, this, [this] { ma_execute(); });
    // Escape stops a run wherever the focus is inside the pane; the request goes to Macro, not to
    // the selected macro alone.
    auto* stop = new QShortcut(QKeySequence(Qt::Key_Escape), content);
    stop->setContext(Qt::WidgetWithChildrenShortcut);
    connect(stop, &QShortcut::activated, this, [] { Macro::requestStop(); });
    controls->addWidget(exestop_);
}

QPlainTextEdit* MacroEditor::buildConsole(const QFont& fixed)
{
    console_ = new QPlainTextEdit;
    console_->setObjectName(QStringLiteral("ma_console"));
    console_->setReadOnly(true);
    console_->setFont(fixed);
    console_->setLineWrapMode(QPlainTextEdit::NoWrap);
    console_->setPlaceholderText(QStringLiteral("Console"));
    console_->setMinimumHeight(2 * QFontMetrics(fixed).lineSpacing() + 8);
    console_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The standard menu plus Clear Console; the menu is the caller's, so it is deleted once exec
    // returns.
    connect(console_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = console_->createStandardContextMenu(at);
        menu->addSeparator();
        menu->addAction(QStringLiteral("Clear Console"), this, [this] { ma_clr(); });
        menu->exec(console_->mapToGlobal(at));
        delete menu;
    });
    // The console shows the manager's log, the same lines as the Macro Console window.
    manager_.console().log().attach(console_);
    return console_;
}

void MacroEditor::buildMenu()
{
    // No parent: the destructor deletes it only while no host has taken it.
    macroMenu = new QMenu(QStringLiteral("Macro"));
    macroMenu->setObjectName(QStringLiteral("macroMenu"));
}

// --- the list in the user defaults ------------------------------------------------------

void MacroEditor::loadFromDefaults()
{
    UserDefaults& defaults = UserDefaults::standard();
    const QByteArray data = defaults.dataForKey(MacroListFile::defaultsKey());
    // Read before the list is replaced, since the rows it counts are those of the stored list.
    const int current = defaults.integerForKey(QStringLiteral("CurrentMacro"));
    // The macros held before are retired, not dropped: one may still be running.
    for (auto& m : MA)
        retire(std::move(m));
    MA.clear();
    storedList_.clear();
    if (!data.isEmpty()) {
        if (auto [stored, outcome] = MacroListFile::unarchive(data); stored) {
            MA = std::move(*stored);
            // The bytes read become the base that takeInStored merges against.
            storedList_ = data;
        } else {
            // The user's macros are not thrown away for a list that could
            // not be read: they stay in the settings beside the new list.
            const QString aside = QStringLiteral("MacrosUnreadable");
            defaults.setValue(aside, data);
            manager_.consoleAppend(
                QStringLiteral("The stored macros could not be read (%1); they are kept under %2 in the "
                               "settings.\n")
                    .arg(outcome.message(), aside),
                true);
        }
    }
    // The list is never left empty after loading: a lone new macro is made and stored at once.
    if (MA.empty()) {
        MA.push_back(newMacro());
        store();
    }
    reload();
    table_->selectRowQuietly(current);
    // Shows the selected macro and writes its row back as CurrentMacro.
    updateMacro(selectedRow());
    updateMacroMenu();
}

void MacroEditor::store()
{
    // takeInStored is what storeList is given for a list found in the store; the last callable
    // makes the bytes of this editor's list.
    storeList(
        MacroListFile::defaultsKey(), [this](const QByteArray& now) { takeInStored(now); },
        [this] { return MacroListFile::archive(constPointers(MA)); });
}

void MacroEditor::takeInStored(const QByteArray& now)
{
    // Nothing is merged when the stored list cannot be read.
    std::optional<std::vector<std::shared_ptr<Macro>>> theirs = MacroListFile::unarchive(now).first;
    if (!theirs)
        return;
    // A three-way merge: the base is the list this editor last stored (empty when that cannot be
    // read), ours is MA, theirs what the store holds now. Macros are told apart by name, source,
    // shortcut and type.
    const std::vector<std::shared_ptr<Macro>> base
        = MacroListFile::unarchive(storedList_).first.value_or(std::vector<std::shared_ptr<Macro>>());
    // Kept to find the macros the merge drops; those are retired, so a run still using one keeps
    // it.
    const std::vector<std::shared_ptr<Macro>> before = MA;
    const int row = selectedRow();
    const StoredListFile::ItemKey selected = StoredListFile::keyAt(MA, row);
    const bool changed
        = StoredListFile::mergeWithStore(MA, base, std::move(*theirs), [](const std::shared_ptr<Macro>& m) {
              return std::tuple(m->name, m->src, m->shortcut, m->type);
          });
    if (!changed)
        return;
    for (const auto& m : before)
        if (std::find(MA.begin(), MA.end(), m) == MA.end())
            retire(std::shared_ptr<Macro>(m));
    reload();
    // The same macro when it is still there; else the old row, held inside the list. With row 5
    // and three macros left the fallback is 2.
    table_->selectRowQuietly(StoredListFile::rowOf(MA, selected, std::min(row, int(MA.size()) - 1)));
    updateMacro(selectedRow());
    updateMacroMenu();
}

// --- the table ------------------------------------------------------------------------------

bool MacroEditor::rename(int row, const QString& name)
{
    // False for a row outside the list, where nothing is renamed.
    if (row < 0 || row >= int(MA.size()))
        return false;
    MA[std::size_t(row)]->name = name;
    store();
    updateMacroMenu();
    return true;
}

void MacroEditor::afterListChange(int select)
{
    // The row of the same macro once the store's changes are in.
    const Macro* shown = select >= 0 && select < int(MA.size()) ? MA[std::size_t(select)].get() : nullptr;
    store();
    reload();
    const auto at = std::find_if(MA.begin(), MA.end(), [shown](const auto& m) { return m.get() == shown; });
    table_->selectRowQuietly(at != MA.end() ? int(at - MA.begin()) : select);
    updateMacro(selectedRow());
    updateMacroMenu();
    releaseRetired();
}

std::shared_ptr<Macro> MacroEditor::newMacro() const
{
    // No shortcut and the macro-language type.
    return std::make_shared<Macro>(newMacroName(), QString(), 0, MacroTypeLanguage);
}

// --- running ----------------------------------------------------------------------------------

void MacroEditor::updateMacroMenu()
{
    macroMenu->clear();
    for (std::size_t i = 0; i < MA.size(); ++i) {
        // A name is shown as it is: an ampersand is no mnemonic here.
        QString title = MA[i]->name;
        // "A&B" becomes "A&&B", which the menu shows as "A&B".
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* item = macroMenu->addAction(title);
        const int index = int(i);
        item->setData(index);
        // Queued: the run rebuilds this menu, which must not delete the item
        // while it is still reporting its trigger.
        connect(
            item, &QAction::triggered, this, [this, index] { macroByMenu(index); }, Qt::QueuedConnection);
    }
}

void MacroEditor::run(const std::shared_ptr<Macro>& macro)
{
    // Held for the run: an edit or a deletion meanwhile takes it out of the
    // list, not out of existence.
    const std::shared_ptr<Macro> keep = macro;
    // A macro run by hand no longer waits for its timer.
    keep->stopTimer();
    keep->run(manager_);
}

void MacroEditor::macroByMenu(int index)
{
    // The menu may be older than the list: a row past its end runs nothing.
    if (index < 0 || index >= int(MA.size()))
        return;
    run(MA[std::size_t(index)]);
    updateMacroMenu();
    releaseRetired();
}

void MacroEditor::ma_execute()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const std::shared_ptr<Macro> macro = MA[std::size_t(row)];
    // While a run goes the button is Stop: a press never starts a second run.
    if (Macro::runInProgress()) {
        Macro::requestStop();
        macro->stopTimer();
        return;
    }
    // A macro with its timer going stops it; any other is run.
    if (macro->timerRunning())
        macro->stopTimer();
    else
        run(macro);
    // Reloaded so the row's timer mark follows what the press did.
    reload();
    releaseRetired();
}

// --- the editor's actions ---------------------------------------------------------------------

void MacroEditor::ma_save()
{
    const int row = selectedRow();
    // Nothing is saved while showMacro fills the controls, without a pane, or without a selection.
    if (row < 0 || filling_ || !hasView())
        return;
    std::shared_ptr<Macro>& slot = MA[std::size_t(row)];
    const QString src = src_->toPlainText();
    const int shortcut = shortcut_->currentData().toInt();
    // -1, no button checked, is stored as 0.
    const int type = std::max(type_->checkedId(), 0);
    // A signal that changes nothing (a pop-up set to the item it had) stores nothing.
    if (slot->src == src && slot->shortcut == shortcut && slot->type == type)
        return;
    // A changed macro never goes on ticking with its old source.
    slot->stopTimer();
    if (slot->MAP != PerlJobState::Idle) {
        // A perl job of this macro still runs: the same object keeps it, so
        // that Stop still reaches it.
        slot->src = src;
        slot->shortcut = shortcut;
        slot->type = type;
    } else {
        // A fresh object replaces the slot, so a run holding the old one goes on with what it
        // started with; the old one is retired.
        auto edited = std::make_shared<Macro>(slot->name, src, shortcut, type);
        retire(std::exchange(slot, std::move(edited)));
    }
    store();
    releaseRetired();
}

void MacroEditor::ma_add()
{
    MA.push_back(newMacro());
    // The new macro is appended and becomes the selected row.
    afterListChange(int(MA.size()) - 1);
}

void MacroEditor::ma_duplicate()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const Macro& m = *MA[std::size_t(row)];
    // The copy gets no shortcut, so it does not take the original's key.
    MA.push_back(std::make_shared<Macro>(QStringLiteral("%1 copy").arg(m.name), m.src, 0, m.type));
    afterListChange(int(MA.size()) - 1);
}

void MacroEditor::ma_delete(bool all)
{
    deleteSelected(MA, all,
                   all ? Question{QStringLiteral("Delete All Macros"),
                                  QStringLiteral("clicking 'Delete' removes all macros immediately")}
                       : Question{QStringLiteral("Delete Macro"),
                                  QStringLiteral("clicking 'Delete' removes this macro immediately")},
                   [this] { return newMacro(); });
}

void MacroEditor::ma_clr()
{
    manager_.consoleClear();
}

void MacroEditor::ma_insertStyle()
{
    // Nothing without a current document or a selected macro.
    VexaDocument* document = manager_.current.document;
    if (!document || selectedRow() < 0)
        return;
    // The page size is that of the window, which a sub-view shares with its
    // main document: its graph fills the window's content.
    VexaDocument* main = document->MPD ? document->MPD : document;
    const auto* view = dynamic_cast<const VexaView*>(main->PV);
    // The view's frame size when the main document has a VexaView, else its stored winw and winh.
    const QSizeF windowSize = view ? view->frame().size() : QSizeF(main->winw, main->winh);
    // Typed in: the editor's undo and change notification take it as an
    // edit, which saves it into the macro.
    ma_src()->insertPlainText(StyleMacroWriter::styleMacroText(*document, windowSize));
    ma_save();
}

void MacroEditor::updateMacro(int row)
{
    // Only a valid row while the table has a selection; the row is remembered as CurrentMacro for
    // the next load.
    if (selectedRow() < 0 || row < 0 || row >= int(MA.size()))
        return;
    UserDefaults::standard().setValue(QStringLiteral("CurrentMacro"), row);
    const Macro& m = *MA[std::size_t(row)];
    // Stop while the macro's timer runs or its perl job is not idle; the title is kept for
    // showMacro and the button.
    executeTitle_ = m.timerRunning() || m.MAP != PerlJobState::Idle ? QStringLiteral("Stop")
                                                                    : QStringLiteral("Execute");
    if (hasView())
        showMacro(m);
}

void MacroEditor::showMacro(const Macro& m)
{
    // setPlainText, setCurrentIndex and setChecked all emit signals wired to ma_save; filling_
    // makes ma_save ignore them.
    filling_ = true;
    // Set only when the text differs, so the cursor and undo steps of an unchanged source stay.
    if (src_->toPlainText() != m.src)
        src_->setPlainText(m.src);
    exestop_->setText(executeTitle_);
    // A shortcut that is no letter cannot be typed: it shows as none.
    const int item = shortcut_->findData(m.shortcut);
    // findData gives -1 for a code with no item; index 0 is "none".
    shortcut_->setCurrentIndex(item >= 0 ? item : 0);
    QAbstractButton* segment = type_->button(m.type);
    (segment ? segment : type_->button(MacroTypeLanguage))->setChecked(true);
    filling_ = false;
}

void MacroEditor::ma_moveUp()
{
    moveSelected(MA, -1);
}

void MacroEditor::ma_moveDown()
{
    moveSelected(MA, +1);
}

void MacroEditor::ma_export(bool selectedOnly)
{
    exportList(MA, selectedOnly, QStringLiteral("Macro Export"), MacroListFile::suffix(),
               [](const QString& path, const std::vector<std::shared_ptr<Macro>>& macros) {
                   return MacroListFile::write(path, constPointers(macros));
               });
}

void MacroEditor::ma_import(bool append)
{
    importList(MA, append, QStringLiteral("Macro Import"), MacroListFile::suffix(), MacroListFile::read);
}

void MacroEditor::removing(int row)
{
    // The macro is retired before the row goes, so a run or timer using it is not cut off.
    retire(MA[std::size_t(row)]);
}

void MacroEditor::listKept()
{
    // The menu follows the list the base kept.
    updateMacroMenu();
}

Outcome MacroEditor::merge(const QByteArray& data)
{
    // Unreadable data leaves the list untouched and returns why.
    auto [loaded, outcome] = MacroListFile::unarchive(data);
    if (!loaded)
        return outcome;
    // A loaded macro replaces the one of its name; the replaced ones are retired first.
    for (auto& m : MA) {
        const bool replaced
            = std::any_of(loaded->begin(), loaded->end(), [&](const auto& l) { return l->name == m->name; });
        if (replaced)
            retire(m);
    }
    StoredListFile::mergeByName(MA, std::move(*loaded));
    afterListChangeAtSelection();
    return Outcome::done();
}

// --- what runs report -----------------------------------------------------------------------------

void MacroEditor::setExecuteTitle(const QString& title)
{
    // Kept without a pane too, so the button shows it once built.
    executeTitle_ = title;
    if (hasView())
        exestop_->setText(title);
    // A timer started or stopped: its macro's row changes colour.
    table_->refreshMarks();
}

void MacroEditor::setPerlProgress(bool running)
{
    // Kept without a pane; addExecute reads it when the bar is made.
    perlRunning_ = running;
    if (hasView())
        progress_->setVisible(running);
}

std::vector<Macro*> MacroEditor::storedMacros() const
{
    // Raw pointers, valid while MA keeps these macros.
    std::vector<Macro*> list;
    list.reserve(MA.size());
    for (const auto& m : MA)
        list.push_back(m.get());
    return list;
}

// --- macros out of the list ----------------------------------------------------------------------

void MacroEditor::retire(std::shared_ptr<Macro> macro)
{
    // A null pointer is ignored.
    if (!macro)
        return;
    // A macro nobody can reach any more must not go on ticking.
    macro->stopTimer();
    retired_.push_back(std::move(macro));
}

void MacroEditor::releaseRetired()
{
    if (retired_.empty())
        return;
    // A run may still be going on one of them (a timer's run that sleeps,
    // say): they go once no run is left.
    if (Macro::runInProgress()) {
        // One retry at a time: three calls during one run leave a single timer pending, which
        // tries again every 250 ms until the run ends.
        if (!releasePending_) {
            releasePending_ = true;
            QTimer::singleShot(250, this, [this] {
                releasePending_ = false;
                releaseRetired();
            });
        }
        return;
    }
    // Only the editor's references go; a macro still held elsewhere lives on.
    retired_.clear();
}

// What users of any document-based desktop program count on: files named
// on the command line open, Open Recent, the Window menu's list of open
// windows, About, windows that stay on the screen and new ones that are
// told apart by their names.

#include "app/Manager.h"

#include "app/OpenDoc.h"
#include "app/WindowFront.h"

#include "app/DocumentWindowQt.h"
#include "app/RecentFiles.h"
#include "app/WindowPlacement.h"
#include "io/DocumentArchive.h"
#include "model/VexaDocument.h"
#include "platform/Alert.h"
#include "platform/UserDefaults.h"
#include "platform/Version.h"
#include "view/VexaView.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QVBoxLayout>

#include <set>

namespace {

// Marks the actions of the Window menu that list windows, so the list can
// be rebuilt without touching the menu's fixed items.
const char* const windowListEntry = "vexaWindowListEntry";

} // namespace

// --- files ------------------------------------------------------------------------------------

Manager::FileKind Manager::fileKindOf(const QString& path)
{
    // QFileInfo::suffix takes the part after the last dot, and both comparisons ignore case.
    // Example: a.b.MYVEXA gives MYVEXA, which is a query list.
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QStringLiteral("myvexa"), Qt::CaseInsensitive) == 0)
        return FileKind::QueryList;
    if (suffix.compare(QStringLiteral("mavexa"), Qt::CaseInsensitive) == 0)
        return FileKind::MacroList;
    // Anything else is offered to the document reader, which refuses what
    // is no document.
    return FileKind::Document;
}

// Returns how many paths opened. A failed path does not stop the later ones, and only successes go
// into Open Recent. Example: three paths where the middle one fails return 2.
int Manager::openFiles(const QStringList& paths)
{
    int opened = 0;
    for (const QString& path : paths) {
        const FileKind kind = fileKindOf(path);
        // Documents report success as a non-null window; list files report it as a bool.
        const bool ok
            = kind == FileKind::Document ? openDocumentAtPath(path) != nullptr : openListFile(path, kind);
        if (ok) {
            ++opened;
            noteRecentFile(path);
        }
    }
    return opened;
}

DocumentWindowQt* Manager::openDocumentAtPath(const QString& path)
{
    // The outcome is passed to Alert::show whether or not reading worked. A failed read returns a
    // null window.
    const auto [window, read] = readDocumentWindow(path);
    Alert::show(read);
    return window;
}

std::pair<DocumentWindowQt*, Outcome> Manager::readDocumentWindow(const QString& path)
{
    // The same file twice is the same window.
    for (DocumentWindowQt* w : windows())
        if (!w->filePath().isEmpty() && QFileInfo(w->filePath()) == QFileInfo(path)) {
            // In hidden mode the already open window is returned without being brought to the
            // front.
            if (!options_.hidden)
                WindowFront::bring(*w);
            return {w, Outcome::done()};
        }
    // The file is read into a fresh document before any window exists. On failure no window is
    // made, and the reader's outcome is returned.
    auto document = makeDocument();
    DocumentArchive::SubviewViews views;
    const Outcome read = DocumentArchive::readFromFile(*document, path, views);
    if (!read.ok())
        return {nullptr, read};
    DocumentWindowQt* w = openDocument(std::move(document), false);
    w->subviewViews = std::move(views);
    // The absolute path is stored, and the edited flag is cleared because the content matches the
    // file just read.
    w->setFilePath(QFileInfo(path).absoluteFilePath());
    w->setDocumentEdited(false);
    // Placement happens before show, so the window first appears where it was placed.
    if (!options_.hidden) {
        placeNewWindow(w);
        w->show();
        w->raise();
        w->activateWindow();
    }
    return {w, read};
}

bool Manager::openListFile(const QString& path, FileKind kind)
{
    // A new OpenDoc is made for each file. Only query lists and macro lists come here, and
    // anything other than QueryList reads as a macro list.
    OpenDoc document(*this);
    return document.readFromFile(
        path, kind == FileKind::QueryList ? OpenDoc::queryListType() : OpenDoc::macroListType());
}

// --- Open Recent -------------------------------------------------------------------------------

void Manager::noteRecentFile(const QString& path)
{
    // Each call builds its own RecentFiles on the standard user defaults.
    RecentFiles(UserDefaults::standard()).add(path);
}

void Manager::rebuildOpenRecentMenu()
{
    // The submenu is emptied first so each rebuild starts from the stored list.
    menus_.openRecent->clear();
    RecentFiles recent(UserDefaults::standard());
    for (const QString& path : recent.paths()) {
        // A file that has gone is dropped from the list rather than offered.
        if (!QFileInfo(path).isFile()) {
            recent.remove(path);
            continue;
        }
        // The item shows only the file name. The full path sits in the tooltip, the status tip and
        // the data.
        QAction* a = menus_.openRecent->addAction(QFileInfo(path).fileName());
        a->setToolTip(path);
        a->setStatusTip(path);
        a->setData(path);
        connect(a, &QAction::triggered, this, [this, path] { openFiles({path}); });
    }
    // The separator is only added when at least one file is listed.
    if (!menus_.openRecent->isEmpty())
        menus_.openRecent->addSeparator();
    QAction* clear = menus_.openRecent->addAction(QStringLiteral("Clear Menu"));
    // The paths are read again after the removals, so Clear Menu is disabled when every stored
    // file has gone.
    clear->setEnabled(!recent.paths().isEmpty());
    // The stored list is cleared. The submenu shows the change when it is rebuilt at its next
    // showing.
    connect(clear, &QAction::triggered, this, [] { RecentFiles(UserDefaults::standard()).clear(); });
}

// --- menus --------------------------------------------------------------------------------------

void Manager::buildDesktopMenus()
{
    // The keys every desktop program has, spelled out: the desktop-neutral
    // key scheme leaves some of them empty (Save As, Quit, Preferences) and
    // puts a key few people use first (Close: Ctrl+F4, Redo: Ctrl+Y).
    const struct {
        // The menu whose actions are searched.
        QMenu* menu;
        // Exact action text to match, in UTF-8.
        const char* item;
        // Keys to set. The first is the primary shortcut.
        QList<QKeySequence> keys;
    } keys[] = {
        {menus_.file, "Close", {QKeySequence(Qt::CTRL | Qt::Key_W)}},
        {menus_.file, "Save As…", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}},
        {menus_.file, "Quit", {QKeySequence(Qt::CTRL | Qt::Key_Q)}},
        {menus_.edit,
         "Redo",
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}},
        {menus_.edit, "Preferences…", {QKeySequence(Qt::CTRL | Qt::Key_Comma)}},
    };
    // Matching is on the exact visible text, so an item whose text differs keeps the keys it had.
    for (const auto& k : keys)
        for (QAction* a : k.menu->actions())
            if (a->text() == QString::fromUtf8(k.item))
                a->setShortcuts(k.keys);

    // File > Open Recent, right after Open.
    menus_.openRecent = new QMenu(QStringLiteral("Open Recent"), inspector_);
    // before is the action after Open…. If Open… is missing or last, before stays null and the
    // submenu is appended. If several items match, the last one wins.
    QAction* before = nullptr;
    const QList<QAction*> fileActions = menus_.file->actions();
    for (int i = 0; i + 1 < fileActions.size(); ++i)
        if (fileActions[i]->text() == QStringLiteral("Open…"))
            before = fileActions[i + 1];
    menus_.file->insertMenu(before, menus_.openRecent);
    // The list is rebuilt on each showing, and once here so it has entries from the start.
    connect(menus_.openRecent, &QMenu::aboutToShow, this, [this] { rebuildOpenRecentMenu(); });
    rebuildOpenRecentMenu();

    // Window: minimise, and below the fixed items every document window,
    // the current one checked.
    menus_.window->addSeparator();
    QAction* minimize = menus_.window->addAction(QStringLiteral("Minimize"));
    minimize->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    // This acts on whatever window is active, the inspector included. With none active, nothing
    // happens.
    connect(minimize, &QAction::triggered, this, [] {
        if (QWidget* w = QApplication::activeWindow())
            w->showMinimized();
    });
    QAction* front = menus_.window->addAction(QStringLiteral("Bring All to Front"));
    connect(front, &QAction::triggered, this, [] { WindowFront::bringAll(); });
    // The window list is rebuilt each time the menu is about to show.
    connect(menus_.window, &QMenu::aboutToShow, this, [this] { rebuildWindowList(); });

    menus_.help->addSeparator();
    menus_.about = menus_.help->addAction(QStringLiteral("About Vexa"));
    menus_.about->setMenuRole(QAction::AboutRole);
    connect(menus_.about, &QAction::triggered, this, [this] { showAbout(); });
}

void Manager::rebuildWindowList()
{
    // Only actions tagged as list entries are removed. Their deletion is left to the event loop
    // rather than done on the spot.
    for (QAction* a : menus_.window->actions())
        if (a->property(windowListEntry).toBool()) {
            menus_.window->removeAction(a);
            a->deleteLater();
        }
    const std::vector<DocumentWindowQt*> open = windows();
    // Hidden windows are skipped, and the tagged separator is added only before the first visible
    // one. If every window is hidden, the list adds nothing.
    bool first = true;
    for (DocumentWindowQt* w : open) {
        if (w->isHidden())
            continue;
        if (first) {
            QAction* separator = menus_.window->addSeparator();
            separator->setProperty(windowListEntry, true);
            first = false;
        }
        QString title = w->displayName();
        // A bullet after the name marks a window with unsaved changes.
        if (w->isWindowModified())
            title += QStringLiteral(" •");
        QAction* a = menus_.window->addAction(title);
        a->setProperty(windowListEntry, true);
        a->setCheckable(true);
        // The entry is checked when its window's document is the current main.
        a->setChecked(current.main && &w->document() == current.main);
        // A QPointer guards the entry, so choosing it after its window has closed does nothing.
        QPointer<DocumentWindowQt> target(w);
        connect(a, &QAction::triggered, this, [target] {
            if (target)
                WindowFront::bring(*target);
        });
    }
}

// --- About -------------------------------------------------------------------------------------

void Manager::showAbout()
{
    // In hidden mode no About box is shown.
    if (options_.hidden)
        return;
    // The dialog is built once and kept in aboutBox_. Close only hides it, so later calls reuse
    // the same box.
    if (!aboutBox_) {
        auto* box = new QDialog(inspector_, Qt::Dialog | Qt::WindowCloseButtonHint);
        box->setObjectName(QStringLiteral("aboutBox"));
        box->setWindowTitle(QStringLiteral("About Vexa"));
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(28, 24, 28, 18);
        column->setSpacing(8);

        auto* icon = new QLabel;
        icon->setPixmap(QApplication::windowIcon().pixmap(96, 96));
        icon->setAlignment(Qt::AlignHCenter);
        column->addWidget(icon);

        auto* name = new QLabel(QStringLiteral("Vexa"));
        QFont big = name->font();
        big.setPointSizeF(big.pointSizeF() * 1.8);
        big.setBold(true);
        name->setFont(big);
        name->setAlignment(Qt::AlignHCenter);
        column->addWidget(name);

        // The version text comes from VEXA_VERSION, fixed when the program is built.
        auto* version = new QLabel(QStringLiteral("Version %1").arg(QStringLiteral(VEXA_VERSION)));
        version->setObjectName(QStringLiteral("aboutVersion"));
        version->setAlignment(Qt::AlignHCenter);
        version->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(version);

        auto* what = new QLabel(QStringLiteral("Two-dimensional scientific graphs and data analysis"));
        what->setAlignment(Qt::AlignHCenter);
        what->setWordWrap(true);
        column->addWidget(what);

        // The first number is the Qt version built against, and the second the one loaded at run
        // time.
        auto* built = new QLabel(QStringLiteral("Built with Qt %1, running on Qt %2")
                                     .arg(QStringLiteral(QT_VERSION_STR), QString::fromLatin1(qVersion())));
        QFont small = built->font();
        small.setPointSizeF(small.pointSizeF() * 0.9);
        built->setFont(small);
        built->setAlignment(Qt::AlignHCenter);
        column->addWidget(built);

        // The link is rich text with external links on, so clicking it hands the address to the
        // desktop's browser.
        auto* link = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(homepageAddress()));
        link->setTextFormat(Qt::RichText);
        link->setOpenExternalLinks(true);
        link->setAlignment(Qt::AlignHCenter);
        column->addWidget(link);

        column->addSpacing(8);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
        connect(buttons, &QDialogButtonBox::rejected, box, &QDialog::hide);
        column->addWidget(buttons);
        box->setMinimumWidth(380);
        // SetFixedSize gives the dialog its layout's size hint, at least 380 wide, and stops the
        // user from resizing it.
        column->setSizeConstraint(QLayout::SetFixedSize);
        aboutBox_ = box;
    }
    WindowFront::bring(*aboutBox_);
}

// --- windows -----------------------------------------------------------------------------------------

QString Manager::nextUntitledName() const
{
    // Only windows without a file are counted. Untitled counts as 1, and Untitled N counts as N,
    // read from after the nine-character prefix. Example: Untitled and Untitled 3 give 1 and 3, so
    // the result is Untitled 2.
    std::set<int> used;
    for (DocumentWindowQt* w : windows()) {
        if (!w->filePath().isEmpty())
            continue;
        const QString name = w->displayName();
        if (name == QStringLiteral("Untitled"))
            used.insert(1);
        else if (name.startsWith(QStringLiteral("Untitled ")))
            used.insert(name.mid(9).toInt());
    }
    int n = 1;
    while (used.count(n))
        ++n;
    return n == 1 ? QStringLiteral("Untitled") : QStringLiteral("Untitled %1").arg(n);
}

void Manager::placeNewWindow(DocumentWindowQt* window)
{
    if (!window)
        return;
    // Placed with the strip it has when shown.
    window->makeStrip();
    // With no primary screen the window keeps its size and position.
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame a window manager adds, taken from a window it has framed
    // already; a usual title bar and border before the first one.
    QMargins border = WindowPlacement::border(QRect(), QRect());
    // previous ends as the frame of the last visible window in windows() order. The border is
    // taken from any window that already has a frame.
    QRect previous;
    for (DocumentWindowQt* w : windows()) {
        if (w == window || !w->isVisible())
            continue;
        if (w->frameGeometry() != w->geometry())
            border = WindowPlacement::border(w->geometry(), w->frameGeometry());
        previous = w->frameGeometry();
    }
    // The outer size is the window's size plus the border.
    const QSize frameSize = window->size().grownBy(border);
    // Beside the inspector window while there is room for both.
    QRect available = screen->availableGeometry();
    if (inspector_ && inspector_->isVisible())
        available = WindowPlacement::beside(inspector_->geometry().marginsAdded(WindowPlacement::border(
                                                inspector_->geometry(), inspector_->frameGeometry())),
                                            frameSize.width(), available);
    // The frame is cascaded from previous within the available area. The window is resized to the
    // frame minus the border and moved by the frame's top-left corner.
    const QRect frame = WindowPlacement::cascade(frameSize, previous, available);
    window->resize(frame.size().shrunkBy(border));
    window->move(frame.topLeft());
}

void Manager::clearReadOuts()
{
    // Only dataBuffer is tested; the other two panes are cleared on the same test.
    if (!panes_.dataBuffer)
        return;
    panes_.dataBuffer->clear();
    panes_.dataPoints->clear();
    panes_.dataComment->clear();
}

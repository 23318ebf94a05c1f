// What the program does as any document-based desktop program does: files
// handed to it open by their kind, Open Recent, names of new windows, the
// Window menu's list, About, windows kept on the screen, alerts sized to
// their text, the read-outs once no document is left.

#include "AppFixtures.h"
#include "app/AlertDialogs.h"
#include "app/CommandLine.h"
#include "app/DocumentWindowQt.h"
#include "app/HelpBrowser.h"
#include "app/Manager.h"
#include "app/PreferencesWindow.h"
#include "app/QueryEditor.h"
#include "app/RecentFiles.h"
#include "app/SingleInstance.h"
#include "app/WindowPlacement.h"
#include "io/DocumentArchive.h"
#include "io/QueryListFile.h"
#include "model/DataBuffer.h"
#include "model/VexaDocument.h"
#include "platform/Alert.h"
#include "platform/UserDefaults.h"
#include "platform/Version.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocalSocket>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

namespace {

using AppFixtures::writeScratch;

// A document of one buffer saved at the scratch path; the path, or empty.
QString savedDocument(const QString& name, int points)
{
    VexaDocument d;
    auto b = std::make_unique<DataBuffer>();
    for (int i = 0; i < points; ++i)
        b->addDoubleValue(i, 2 * i);
    b->setComment(name);
    d.DB.push_back(std::move(b));
    const QString path = TestSupport::scratchDir() + QLatin1Char('/') + name;
    return DocumentArchive::writeToFile(d, path).ok() ? path : QString();
}

QStringList actionTexts(const QMenu* menu)
{
    QStringList out;
    for (const QAction* a : menu->actions())
        if (!a->isSeparator())
            out << a->text();
    return out;
}

QAction* actionNamed(const QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

void flushDeletes()
{
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST(DesktopFiles, FileArgumentsOpenByKindAndADamagedDocumentIsRefused)
{
    Manager m;
    ScriptedAlerts alerts;
    RecentFiles(UserDefaults::standard()).clear();
    const QString good = savedDocument(QStringLiteral("good.vexa"), 4);
    const QString other = savedDocument(QStringLiteral("other.VEXA"), 2);
    const QString damaged = writeScratch(QStringLiteral("damaged.vexa"), "bplist00 this is no document");
    const QString missing = TestSupport::scratchDir() + QStringLiteral("/missing.vexa");
    ASSERT_FALSE(good.isEmpty());
    ASSERT_FALSE(other.isEmpty());
    ASSERT_FALSE(damaged.isEmpty());

    const struct {
        QString path;
        Manager::FileKind kind;
    } kinds[] = {
        {QStringLiteral("/a/b.vexa"), Manager::FileKind::Document},
        {QStringLiteral("/a/b.myvexa"), Manager::FileKind::QueryList},
        {QStringLiteral("/a/b.MAVEXA"), Manager::FileKind::MacroList},
        {QStringLiteral("/a/no-extension"), Manager::FileKind::Document},
    };
    for (const auto& k : kinds)
        EXPECT_EQ(Manager::fileKindOf(k.path), k.kind) << k.path.toStdString();

    // Refused files are reported one by one and the others still open.
    EXPECT_EQ(m.openFiles({good, damaged, missing, other}), 2);
    ASSERT_EQ(m.windows().size(), 2u);
    EXPECT_EQ(m.windows()[0]->filePath(), good);
    EXPECT_EQ(m.windows()[0]->document().DB.front()->nop(), 4);
    EXPECT_EQ(m.windows()[1]->displayName(), QStringLiteral("other.VEXA"));
    ASSERT_EQ(alerts.requests().size(), 2u);
    for (const Alert::Request& r : alerts.requests())
        EXPECT_EQ(r.title, QStringLiteral("File Open Error"));
    EXPECT_TRUE(alerts.requests()[1].message.contains(missing));

    // A file already open brings its window forward instead of a second one.
    EXPECT_EQ(m.openFiles({good}), 1);
    EXPECT_EQ(m.windows().size(), 2u);

    // Opened documents are remembered, the last one first; refused ones not.
    EXPECT_EQ(RecentFiles(UserDefaults::standard()).paths(), (QStringList{good, other}));

    // A query list is merged into the stored queries, and opens no window;
    // a damaged one is refused like a damaged document.
    const QString queries = TestSupport::scratchDir() + QStringLiteral("/shared.myvexa");
    ASSERT_TRUE(
        QueryListFile::write(queries,
                             {MySQLQuery(QStringLiteral("from a colleague"), QStringLiteral("db.example.org"),
                                         QStringLiteral("runs"), 3306, QStringLiteral("reader"), QString(),
                                         QStringLiteral("SELECT t, v FROM m"))})
            .ok());
    const QString badQueries = writeScratch(QStringLiteral("bad.myvexa"), "no list at all");
    EXPECT_EQ(m.openFiles({queries, badQueries}), 1);
    EXPECT_EQ(m.windows().size(), 2u);
    ASSERT_FALSE(m.queryEditor()->MYQ.empty());
    EXPECT_EQ(m.queryEditor()->MYQ.back().name, QStringLiteral("from a colleague"));
    ASSERT_EQ(alerts.requests().size(), 3u);
    EXPECT_EQ(alerts.requests().back().title, QStringLiteral("File Open Error"));
    EXPECT_TRUE(alerts.requests().back().message.contains(badQueries));
}

TEST(DesktopFiles, RecentFilesKeepTheLatestOnceAndDropWhatHasGone)
{
    UserDefaults& store = UserDefaults::standard();
    RecentFiles recent(store);
    recent.clear();
    for (int i = 0; i < RecentFiles::capacity + 3; ++i)
        recent.add(QStringLiteral("/data/f%1.vexa").arg(i));
    QStringList paths = recent.paths();
    ASSERT_EQ(paths.size(), RecentFiles::capacity);
    EXPECT_EQ(paths.front(), QStringLiteral("/data/f12.vexa"));
    EXPECT_EQ(paths.back(), QStringLiteral("/data/f3.vexa"));

    // The same file, however spelled, moves to the top once.
    recent.add(QStringLiteral("/data/./x/../f5.vexa"));
    paths = recent.paths();
    EXPECT_EQ(paths.front(), QStringLiteral("/data/f5.vexa"));
    EXPECT_EQ(paths.count(QStringLiteral("/data/f5.vexa")), 1);
    recent.remove(QStringLiteral("/data/f5.vexa"));
    EXPECT_FALSE(recent.paths().contains(QStringLiteral("/data/f5.vexa")));

    // Whatever the store holds comes out clean.
    store.setValue(QStringLiteral("RecentDocuments"),
                   QStringList{QString(), QStringLiteral("/d/a.vexa"), QStringLiteral("/d//a.vexa")});
    EXPECT_EQ(recent.paths(), QStringList{QStringLiteral("/d/a.vexa")});

    // The menu offers only files that are still there, and Clear Menu
    // empties the list.
    Manager m;
    const QString kept = savedDocument(QStringLiteral("recent.vexa"), 3);
    recent.clear();
    recent.add(QStringLiteral("/nowhere/gone.vexa"));
    recent.add(kept);
    emit m.menus().openRecent->aboutToShow();
    EXPECT_EQ(actionTexts(m.menus().openRecent),
              (QStringList{QStringLiteral("recent.vexa"), QStringLiteral("Clear Menu")}));
    EXPECT_EQ(recent.paths(), QStringList{kept});
    actionNamed(m.menus().openRecent, QStringLiteral("recent.vexa"))->trigger();
    ASSERT_EQ(m.windows().size(), 1u);
    EXPECT_EQ(m.windows().front()->filePath(), kept);
    actionNamed(m.menus().openRecent, QStringLiteral("Clear Menu"))->trigger();
    EXPECT_TRUE(recent.paths().isEmpty());
    emit m.menus().openRecent->aboutToShow();
    EXPECT_EQ(actionTexts(m.menus().openRecent), QStringList{QStringLiteral("Clear Menu")});
    EXPECT_FALSE(actionNamed(m.menus().openRecent, QStringLiteral("Clear Menu"))->isEnabled());
}

TEST(DesktopWindows, NewWindowsAreNumberedAndTheWindowMenuListsThem)
{
    Manager m;
    ScriptedAlerts alerts;
    DocumentWindowQt* one = m.newDocumentWindow();
    DocumentWindowQt* two = m.newDocumentWindow();
    DocumentWindowQt* three = m.newDocumentWindow();
    EXPECT_EQ(one->displayName(), QStringLiteral("Untitled"));
    EXPECT_EQ(two->displayName(), QStringLiteral("Untitled 2"));
    EXPECT_EQ(three->windowTitle(), QStringLiteral("Untitled 3[*]"));

    // A freed number is given again; a saved document keeps no number.
    two->closeWithoutAsking();
    flushDeletes();
    DocumentWindowQt* again = m.newDocumentWindow();
    EXPECT_EQ(again->displayName(), QStringLiteral("Untitled 2"));
    one->setFilePath(TestSupport::scratchDir() + QStringLiteral("/named.vexa"));
    EXPECT_EQ(one->displayName(), QStringLiteral("named.vexa"));
    EXPECT_EQ(m.newDocumentWindow()->displayName(), QStringLiteral("Untitled"));

    // The save question names the window as its title does.
    m.setWindowsVisible(true);
    again->document().newBuffer();
    again->document().replot();
    alerts.answer(2); // Cancel
    EXPECT_FALSE(again->close());
    ASSERT_FALSE(alerts.requests().empty());
    EXPECT_EQ(alerts.requests().back().message,
              QStringLiteral("Do you want to save the changes you made to Untitled 2?"));
    m.setWindowsVisible(false);

    // Every shown document window is in the Window menu, the current one
    // checked; the list is rebuilt each time, not appended to.
    m.setCurrentDoc(&three->document(), &three->document());
    emit m.menus().window->aboutToShow();
    emit m.menus().window->aboutToShow();
    const QStringList items = actionTexts(m.menus().window);
    for (const QString& name : {QStringLiteral("named.vexa"), QStringLiteral("Untitled 3")})
        EXPECT_EQ(items.count(name), 1) << name.toStdString();
    EXPECT_EQ(items.count(QStringLiteral("Untitled 2 •")), 1); // edited
    EXPECT_TRUE(items.contains(QStringLiteral("Minimize")));
    EXPECT_TRUE(actionNamed(m.menus().window, QStringLiteral("Untitled 3"))->isChecked());
    EXPECT_FALSE(actionNamed(m.menus().window, QStringLiteral("named.vexa"))->isChecked());
}

TEST(DesktopMenus, ShortcutsAboutAndTheReadOutsOfAClosedDocument)
{
    Manager m;
    const struct {
        QMenu* menu;
        const char* item;
        QKeySequence key;
    } keys[] = {
        {m.menus().file, "New", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {m.menus().file, "Open…", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {m.menus().file, "Save", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {m.menus().file, "Save As…", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {m.menus().file, "Close", QKeySequence(Qt::CTRL | Qt::Key_W)},
        {m.menus().file, "Quit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {m.menus().edit, "Undo", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {m.menus().edit, "Redo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
        {m.menus().edit, "Preferences…", QKeySequence(Qt::CTRL | Qt::Key_Comma)},
        {m.menus().window, "Minimize", QKeySequence(Qt::CTRL | Qt::Key_M)},
    };
    for (const auto& k : keys) {
        QAction* a = actionNamed(k.menu, QString::fromUtf8(k.item));
        ASSERT_NE(a, nullptr) << k.item;
        EXPECT_EQ(a->shortcut(), k.key) << k.item;
    }
    // Open Recent sits right after Open.
    const QStringList file = actionTexts(m.menus().file);
    EXPECT_EQ(file.indexOf(QStringLiteral("Open Recent")), file.indexOf(QStringLiteral("Open…")) + 1);

    // About names the program and its version, and comes back when asked again.
    ASSERT_NE(m.menus().about, nullptr);
    m.menus().about->trigger();
    ASSERT_NE(m.aboutBox(), nullptr);
    EXPECT_TRUE(m.aboutBox()->isVisible());
    auto* version = m.aboutBox()->findChild<QLabel*>(QStringLiteral("aboutVersion"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), QStringLiteral("Version " VEXA_VERSION));
    QWidget* first = m.aboutBox();
    m.aboutBox()->hide();
    m.menus().about->trigger();
    EXPECT_EQ(m.aboutBox(), first);
    EXPECT_TRUE(m.aboutBox()->isVisible());

    // Once the last document has closed, the fields under the buffer list
    // no longer show its buffer.
    DocumentWindowQt* w = m.openDocument(std::make_unique<VexaDocument>(), false);
    w->document().DB.push_back(std::make_unique<DataBuffer>());
    w->document().DB.front()->addDoubleValue(1, 2);
    w->document().DB.front()->setComment(QStringLiteral("gone soon"));
    m.setCurrentDoc(&w->document(), &w->document());
    EXPECT_EQ(m.dataPanes().dataComment->text(), QStringLiteral("gone soon"));
    w->closeWithoutAsking();
    flushDeletes();
    EXPECT_TRUE(m.dataPanes().dataBuffer->text().isEmpty());
    EXPECT_TRUE(m.dataPanes().dataPoints->text().isEmpty());
    EXPECT_TRUE(m.dataPanes().dataComment->text().isEmpty());
}

TEST(DesktopWindows, TheInspectorWindowKeepsItsPlaceAcrossClosingAndRestarting)
{
    QScreen* s = QGuiApplication::primaryScreen();
    ASSERT_NE(s, nullptr);
    const QRect available = s->availableGeometry();
    QRect placed;
    {
        Manager m;
        ScriptedAlerts alerts;
        m.showInspector();
        // Somewhere else than the first start's place, and larger than the
        // least the window takes.
        placed = QRect(available.topLeft() + QPoint(20, 30),
                       m.inspectorWindow()->minimumSizeHint() + QSize(40, 30));
        ASSERT_TRUE(available.contains(placed));
        m.inspectorWindow()->setGeometry(placed);
        m.inspectorWindow()->close();
        m.showInspector();
        EXPECT_EQ(m.inspectorWindow()->geometry(), placed);
    }
    Manager again;
    ScriptedAlerts alerts;
    again.showInspector();
    EXPECT_EQ(again.inspectorWindow()->geometry(), placed);
}

// The inspector, Preferences and help windows come back from the Dock-less
// desktop's only hiding place: a command that asks for one of them (its own
// menu item, or Bring All to Front) restores it when it sits minimised.
TEST(DesktopWindows, CommandsBringMinimisedWindowsBack)
{
    Manager m;
    ScriptedAlerts alerts;
    struct Case {
        const char* window;
        const char* command;
        std::function<QWidget*()> shown; // the window, on show
        std::function<void()> run;
    };
    const auto item = [](QMenu* menu, const char* text) {
        return [menu, text] {
            QAction* a = actionNamed(menu, QString::fromUtf8(text));
            ASSERT_NE(a, nullptr) << text;
            a->trigger();
        };
    };
    const auto inspector = [&m]() -> QWidget* {
        m.showInspector();
        return m.inspectorWindow();
    };
    const auto preferences = [&m]() -> QWidget* {
        m.preferencesWindow().show();
        return &m.preferencesWindow().dialog();
    };
    const auto help = [&m]() -> QWidget* {
        m.showHelp();
        return m.helpView() ? m.helpView()->window() : nullptr;
    };
    const auto bringAll = item(m.menus().window, "Bring All to Front");
    const Case cases[] = {
        {"inspector", "Window > Inspector", inspector, item(m.menus().window, "Inspector")},
        {"inspector", "Bring All to Front", inspector, bringAll},
        {"preferences", "Edit > Preferences", preferences, item(m.menus().edit, "Preferences…")},
        {"preferences", "Bring All to Front", preferences, bringAll},
        {"help", "Help > Vexa Help", help, item(m.menus().help, "Vexa Help")},
        {"help", "Bring All to Front", help, bringAll},
    };
    EXPECT_EQ(actionNamed(m.menus().window, QStringLiteral("Inspector"))->shortcut(),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + ", " + c.command);
        QWidget* w = c.shown();
        ASSERT_NE(w, nullptr);
        w->showMinimized();
        QApplication::processEvents();
        ASSERT_TRUE(w->isMinimized());
        c.run();
        QApplication::processEvents();
        EXPECT_FALSE(w->isMinimized());
        EXPECT_TRUE(w->isVisible());
    }
}

TEST(DesktopWindows, WindowsAreKeptWithinTheFreeAreaOfTheScreen)
{
    const QRect screen(0, 24, 1600, 976); // below a 24-pixel panel
    const struct {
        const char* what;
        QRect frame;
        QRect expected;
    } fits[] = {
        {"inside stays", {100, 100, 800, 700}, {100, 100, 800, 700}},
        {"below the bottom moves up", {100, 500, 800, 700}, {100, 300, 800, 700}},
        {"above the top moves down", {100, 0, 800, 700}, {100, 24, 800, 700}},
        {"beyond the right moves left", {1200, 100, 800, 700}, {800, 100, 800, 700}},
        {"taller than the screen shrinks", {0, 0, 900, 1300}, {0, 24, 900, 976}},
        {"larger both ways fills it", {-50, -50, 3000, 3000}, screen},
    };
    for (const auto& f : fits)
        EXPECT_EQ(WindowPlacement::fitInside(f.frame, screen), f.expected) << f.what;

    // New windows step down and right, and start again at the corner when
    // the next step would leave the screen.
    const QSize size(820, 760);
    const QRect first = WindowPlacement::cascade(size, QRect(), screen);
    EXPECT_EQ(first, QRect(screen.topLeft(), size));
    const QRect second = WindowPlacement::cascade(size, first, screen);
    EXPECT_EQ(second.topLeft(),
              first.topLeft() + QPoint(WindowPlacement::cascadeStep, WindowPlacement::cascadeStep));
    QRect r = first;
    for (int i = 0; i < 20; ++i) {
        r = WindowPlacement::cascade(size, r, screen);
        EXPECT_TRUE(screen.contains(r)) << i;
    }
    EXPECT_EQ(WindowPlacement::cascade(QSize(2000, 2000), first, screen), screen);

    // Beside a window that stands on the screen, on its roomier side, when
    // there is room there.
    const QRect inspector(0, 24, 700, 976);
    EXPECT_EQ(WindowPlacement::beside(inspector, 820, screen), QRect(700, 24, 900, 976));
    EXPECT_EQ(WindowPlacement::beside(inspector.translated(900, 0), 820, screen), QRect(0, 24, 900, 976));
    EXPECT_EQ(WindowPlacement::beside(inspector, 1000, screen), screen);
    EXPECT_EQ(WindowPlacement::beside(QRect(), 820, screen), screen);

    // A window put on the screen by the controller lies within it, frame
    // and all, even when its document asks for more than the screen has.
    Manager m;
    QScreen* s = QGuiApplication::primaryScreen();
    ASSERT_NE(s, nullptr);
    auto d = std::make_unique<VexaDocument>();
    d->winw = s->availableGeometry().width() + 500;
    d->winh = s->availableGeometry().height() + 500;
    d->resizewin = 1;
    DocumentWindowQt* w = m.openDocument(std::move(d), true);
    EXPECT_TRUE(s->availableGeometry().contains(w->frameGeometry()))
        << w->frameGeometry().width() << "x" << w->frameGeometry().height();
}

TEST(DesktopAlerts, AlertsAreWideEnoughForTheirTextAndShowItPlain)
{
    const QString path = QStringLiteral("/home/someone/measurements/2024/beamline-7/calibration_run_0042/"
                                        "detector<b>.vexa");
    // Long paths break at their separators; short words are left alone.
    const QString shown = AlertDialogs::breakablePaths(path + QStringLiteral(" could not be read"));
    EXPECT_TRUE(shown.contains(QStringLiteral("/\u200B")));
    EXPECT_EQ(QString(shown).remove(QChar(0x200B)), path + QStringLiteral(" could not be read"));
    EXPECT_EQ(AlertDialogs::breakablePaths(QStringLiteral("a/b c/d")), QStringLiteral("a/b c/d"));

    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const struct {
        QString title;
        QString message;
    } cases[] = {
        {QStringLiteral("File Open Error"),
         path + QStringLiteral(" could not be read: No such file or directory")},
        {QStringLiteral("Both Axis Selected"),
         QStringLiteral("for this operation axis 1 or 2 (not both) must be selected")},
        {QStringLiteral("Ok"), QStringLiteral("short")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        QMessageBox box;
        box.setWindowTitle(c.title);
        box.setText(c.title);
        box.setInformativeText(AlertDialogs::breakablePaths(c.message));
        box.setIcon(QMessageBox::Warning);
        AlertDialogs::fitToText(box, c.title, c.message);
        box.addButton(QStringLiteral("Ok"), QMessageBox::ActionRole);
        box.show();
        QApplication::processEvents();
        const int width = box.width();
        EXPECT_GE(width, 360);
        EXPECT_LE(width, screen->availableGeometry().width());
        QFont bold = box.font();
        bold.setBold(true);
        EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(c.title) + 100);
        // The markup-like part of the file name is text, not markup.
        auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        box.hide();
    }
}

TEST(DesktopCommandLine, OptionsFilesAndRequestsAreToldApart)
{
    const QString cwd = QStringLiteral("/work/here");
    const struct {
        const char* what;
        QStringList arguments;
        QStringList options;
        QStringList files;
        bool help;
        bool version;
        const char* error; // start of the message; null: none
    } cases[] = {
        {"nothing", {}, {}, {}, false, false, nullptr},
        {"options pair up",
         {"-m", "a.mac", "-h", "yes"},
         {"-m", "a.mac", "-h", "yes"},
         {},
         false,
         false,
         nullptr},
        {"files anywhere",
         {"one.vexa", "-i", "data.txt", "/abs/two.mavexa"},
         {"-i", "data.txt"},
         {"/work/here/one.vexa", "/abs/two.mavexa"},
         false,
         false,
         nullptr},
        {"paths are cleaned", {"../x/./q.myvexa"}, {}, {"/work/x/q.myvexa"}, false, false, nullptr},
        {"after -- all are files",
         {"--", "-odd.vexa", "--help"},
         {},
         {"/work/here/-odd.vexa", "/work/here/--help"},
         false,
         false,
         nullptr},
        {"a lone dash is a file", {"-"}, {}, {"/work/here/-"}, false, false, nullptr},
        {"help", {"x.vexa", "--help"}, {}, {"/work/here/x.vexa"}, true, false, nullptr},
        {"version", {"--version"}, {}, {}, false, true, nullptr},
        {"unknown long option",
         {"--frobnicate", "x.vexa"},
         {},
         {"/work/here/x.vexa"},
         false,
         false,
         "unknown option --frobnicate"},
        {"option without value",
         {"x.vexa", "-m"},
         {},
         {"/work/here/x.vexa"},
         false,
         false,
         "the option -m needs a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CommandLine line = CommandLine::parse(c.arguments, cwd);
        EXPECT_EQ(line.options, c.options);
        EXPECT_EQ(line.files, c.files);
        EXPECT_EQ(line.help, c.help);
        EXPECT_EQ(line.version, c.version);
        if (c.error) {
            EXPECT_TRUE(line.error.startsWith(QLatin1String(c.error))) << line.error.toStdString();
        } else {
            EXPECT_TRUE(line.error.isEmpty()) << line.error.toStdString();
        }
    }
    // Every option the launch reads is explained.
    for (const char* option : {"-m FILE", "-i FILE", "-f TEXT", "-h yes", "-q yes", "--help", "--version"})
        EXPECT_TRUE(CommandLine::usage().contains(QLatin1String(option))) << option;
}

// A later start hands the running program what it can do in its place:
// files, the example graph, a file to import. A start with a macro, a
// hidden run or quitting is a run of its own, whose outcome is its exit
// status.
TEST(DesktopCommandLine, WhatALaterStartHandsOver)
{
    const QString cwd = QStringLiteral("/work/here");
    const struct {
        const char* what;
        QStringList arguments;
        std::optional<LaunchRequest> handed;
    } cases[] = {
        {"nothing", {}, std::nullopt},
        {"files", {"a.vexa"}, LaunchRequest{{"/work/here/a.vexa"}, {}, false}},
        {"the example", {"--example"}, LaunchRequest{{}, {}, true}},
        {"an import", {"-i", "../d/data.txt"}, LaunchRequest{{}, "/work/d/data.txt", false}},
        {"the last import wins", {"-i", "a.txt", "-i", "/b.txt"}, LaunchRequest{{}, "/b.txt", false}},
        {"an import opens no example",
         {"--example", "-i", "a.txt"},
         LaunchRequest{{}, "/work/here/a.txt", false}},
        {"an import and files",
         {"-i", "a.txt", "b.vexa"},
         LaunchRequest{{"/work/here/b.vexa"}, "/work/here/a.txt", false}},
        {"a macro", {"-m", "x.mac", "--example"}, std::nullopt},
        {"an import with a macro", {"-i", "a.txt", "-m", "x.mac"}, std::nullopt},
        {"a hidden run", {"-h", "yes", "a.vexa"}, std::nullopt},
        {"quitting", {"-q", "yes", "-i", "a.txt"}, std::nullopt},
        {"a file variable", {"-f", "x", "--example"}, std::nullopt},
        {"help", {"--help", "a.vexa"}, std::nullopt},
        {"a mistake", {"--frobnicate", "a.vexa"}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CommandLine::parse(c.arguments, cwd).handOver(cwd), c.handed);
    }
}

// The running program carries out what a later start handed over: the
// example graph, or an import into a new document, in a window among its own.
TEST(DesktopSingleInstance, TheRunningProgramOpensTheExampleAndImports)
{
    Manager m;
    ScriptedAlerts alerts;
    m.openLaunchRequest(LaunchRequest{{}, {}, true});
    ASSERT_EQ(m.windows().size(), 1u);
    EXPECT_EQ(m.windows().back()->document().bufferCount(), 3);
    EXPECT_TRUE(alerts.requests().empty());

    const QString data = writeScratch(QStringLiteral("handed.txt"), "1 2\n2 4\n3 9\n");
    m.openLaunchRequest(LaunchRequest{{}, data, false});
    ASSERT_EQ(m.windows().size(), 2u);
    const VexaDocument& imported = m.windows().back()->document();
    ASSERT_EQ(imported.bufferCount(), 1);
    EXPECT_EQ(imported.DB[0]->nop(), 3);
    EXPECT_EQ(m.current.document, &imported);

    // A file that is not there is said, in a new window as a start would.
    m.openLaunchRequest(LaunchRequest{{}, data + QStringLiteral(".gone"), false});
    EXPECT_EQ(alerts.requests().size(), 1u);
}

TEST(DesktopSingleInstance, ALaterStartHandsItsFilesToTheRunningOne)
{
    const QString socket = TestSupport::scratchDir() + QStringLiteral("/instance.socket");
    // Nobody listens yet.
    EXPECT_FALSE(
        SingleInstance::handOver(socket, LaunchRequest{{QStringLiteral("/a.vexa")}, {}, false}, 500));

    // A socket file an ended instance left behind does not stop the next one.
    ASSERT_FALSE(writeScratch(QStringLiteral("instance.socket"), "stale").isEmpty());
    SingleInstance running;
    QList<QStringList> received;
    QList<LaunchRequest> requests;
    ASSERT_TRUE(running.listen(socket, [&](const LaunchRequest& r) {
        received << r.files;
        requests << r;
    }));
    SingleInstance second;
    EXPECT_FALSE(second.listen(socket, [](const LaunchRequest&) {}));

    // The later start runs in a thread of its own here, as it would in a
    // process of its own; the running one answers from its event loop.
    auto handOverFromElsewhere = [&](const LaunchRequest& request) {
        std::atomic<int> result{-1};
        const qsizetype before = received.size();
        std::thread later([&] { result = SingleInstance::handOver(socket, request, 5000) ? 1 : 0; });
        TestSupport::waitUntil([&] { return result >= 0; });
        later.join();
        // The files arrive once the confirmation has reached the instance.
        TestSupport::waitUntil([&] { return received.size() > before; });
        return result == 1;
    };
    const QStringList files = {QStringLiteral("/data/run 1/ü.vexa"), QStringLiteral("/data/q.myvexa")};
    EXPECT_TRUE(handOverFromElsewhere(LaunchRequest{files, {}, false}));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.front(), files);

    // Rubbish is dropped and the instance goes on listening. The instance
    // reads a caller's bytes before it takes a later caller, and hands
    // requests on in order: had the rubbish given files, they would come
    // before those of the start after it.
    {
        QLocalSocket s;
        s.connectToServer(socket);
        ASSERT_TRUE(s.waitForConnected(30000));
        s.write(QByteArray("\xff\xff\xff\xff garbage", 13));
        ASSERT_TRUE(s.waitForBytesWritten(30000));
        // The instance hangs up on it.
        EXPECT_TRUE(s.state() == QLocalSocket::UnconnectedState || s.waitForDisconnected(30000));
    }
    EXPECT_EQ(received.size(), 1);
    EXPECT_TRUE(handOverFromElsewhere(
        LaunchRequest{{QStringLiteral("/data/again.vexa"), QStringLiteral("relative.vexa")}, {}, false}));
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received.back(), QStringList{QStringLiteral("/data/again.vexa")});

    // The example graph and a file to import travel the same way.
    const LaunchRequest launches[] = {
        {{}, {}, true},
        {{}, QStringLiteral("/data/run 2/ß.txt"), false},
        {{QStringLiteral("/data/b.vexa")}, QStringLiteral("/data/c.dat"), false},
    };
    for (const LaunchRequest& r : launches) {
        EXPECT_TRUE(handOverFromElsewhere(r));
        EXPECT_EQ(requests.back(), r);
    }
    // Nothing to hand over is not sent.
    EXPECT_FALSE(SingleInstance::handOver(socket, LaunchRequest{}, 500));
}

// The running instance answers from a thread of its own: busy opening a
// large document, it still answers a later start at once, and opens the
// files once it is free, so the later start never opens them as well. A
// start that heard no answer in time confirms nothing, and the files it
// sent are not opened by the instance either.
TEST(DesktopSingleInstance, ABusyInstanceAnswersAtOnceAndOpensOnlyConfirmedFiles)
{
    const QString socket = TestSupport::scratchDir() + QStringLiteral("/busy.socket");
    SingleInstance running;
    QList<QStringList> received;
    ASSERT_TRUE(running.listen(socket, [&received](const LaunchRequest& r) { received << r.files; }));

    const QStringList files = {QStringLiteral("/data/large.vexa")};
    std::atomic<int> result{-1};
    std::thread later([&] {
        result = SingleInstance::handOver(socket, LaunchRequest{files, {}, false}, 2000) ? 1 : 0;
    });
    // The main thread stays busy for as long as the later start runs.
    later.join();
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(received.isEmpty());
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !received.isEmpty(); }));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.front(), files);

    // A start that gave up waiting before the answer came: it sent the
    // files, read nothing and confirmed nothing.
    QLocalSocket gaveUp;
    gaveUp.connectToServer(socket);
    ASSERT_TRUE(gaveUp.waitForConnected(2000));
    const QByteArray path("/data/twice.vexa");
    QByteArray message(4, '\0');
    message[3] = char(path.size() + 1);
    message += path + '\0';
    gaveUp.write(message);
    ASSERT_TRUE(gaveUp.waitForBytesWritten(2000));
    ASSERT_TRUE(gaveUp.waitForReadyRead(2000));
    EXPECT_EQ(gaveUp.readAll(), QByteArray("ok"));
    gaveUp.disconnectFromServer();
    // The instance has read the end of that caller before it takes the next
    // one, and hands requests on in order: the next start's files come
    // first, and alone.
    const QStringList next = {QStringLiteral("/data/next.vexa")};
    EXPECT_TRUE(SingleInstance::handOver(socket, LaunchRequest{next, {}, false}, 30000));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return received.size() > 1; }));
    EXPECT_EQ(received.size(), 2);
    EXPECT_EQ(received.back(), next);
}

// A document dropped on a graph opens in a window of its own, as File >
// Open opens it, and adds nothing to the graph it fell on; a damaged one is
// refused with the reader's message.
TEST(DesktopFiles, ADocumentDroppedOnAGraphOpensOrIsRefused)
{
    Manager m;
    ScriptedAlerts alerts;
    VexaDocument& target = m.openDocument(std::make_unique<VexaDocument>(), false)->document();
    m.setCurrentDoc(&target, &target);
    const QString good = savedDocument(QStringLiteral("dropped.vexa"), 3);
    ASSERT_FALSE(good.isEmpty());
    // Under another name it is still told by its archive.
    const QString renamed = TestSupport::scratchDir() + QStringLiteral("/dropped-copy.dat");
    QFile::remove(renamed);
    ASSERT_TRUE(QFile::copy(good, renamed));
    const QString damaged
        = writeScratch(QStringLiteral("dropped-damaged.vexa"), "bplist00 this is no document");

    EXPECT_TRUE(m.importDroppedFile(target, good));
    EXPECT_TRUE(m.importDroppedFile(target, renamed));
    QCoreApplication::processEvents();
    ASSERT_EQ(m.windows().size(), 3u);
    EXPECT_EQ(m.windows()[1]->filePath(), good);
    EXPECT_EQ(m.windows()[1]->document().DB.front()->nop(), 3);
    EXPECT_EQ(m.windows()[2]->filePath(), renamed);
    EXPECT_EQ(target.bufferCount(), 0);
    EXPECT_TRUE(alerts.requests().empty());

    m.importDroppedFile(target, damaged);
    QCoreApplication::processEvents();
    EXPECT_EQ(m.windows().size(), 3u);
    EXPECT_EQ(target.bufferCount(), 0);
    ASSERT_EQ(alerts.requests().size(), 1u);
    EXPECT_EQ(alerts.requests()[0].title, QStringLiteral("File Open Error"));
}

// The stored macros and their editor: the list in the user defaults across
// a restart, the editor's actions, the Macro menu, runs from the menu, the
// editor and shortcuts with their messages in the editor's console, list
// files exported, imported and opened, and a perl job driven from the
// editor.

#include "app/MacroEditor.h"
#include "AppFixtures.h"
#include "app/DocumentWindowQt.h"
#include "app/Manager.h"
#include "app/NameListTable.h"
#include "app/OpenDoc.h"
#include "app/QueryEditor.h"
#include "io/QueryListFile.h"
#include "macro/Macro.h"
#include "macro/MacroListFile.h"
#include "model/DataBuffer.h"
#include "model/VexaDocument.h"
#include "platform/Alert.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QTableView>
#include <QTextCursor>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using TestSupport::waitUntil;

// The comparable fields of a macro; the defaulted == lets whole lists be compared with EXPECT_EQ.
struct Fields {
    QString name, src;
    int shortcut = 0, type = 0;
    friend bool operator==(const Fields&, const Fields&) = default;
};

// Copies each macro's fields in list order, to compare the editor's list with the stored one.
std::vector<Fields> fieldsOf(const std::vector<std::shared_ptr<Macro>>& list)
{
    std::vector<Fields> out;
    for (const auto& m : list)
        out.push_back({m->name, m->src, m->shortcut, m->type});
    return out;
}

QStringList namesOf(const std::vector<std::shared_ptr<Macro>>& list)
{
    QStringList out;
    for (const auto& m : list)
        out << m->name;
    return out;
}

// A macro whose source is "print <name>", so a run prints its own name and its source follows from
// the name, e.g. macro("b") has "print b".
Fields macro(const QString& name, int shortcut = 0, int type = 0)
{
    return {name, QStringLiteral("print ") + name, shortcut, type};
}

// The Macro objects live in macros until the function returns, so the pointers passed to archive
// stay valid; the archived bytes are the first member of the result.
QByteArray archiveOf(const std::vector<Fields>& list)
{
    std::vector<std::unique_ptr<Macro>> macros;
    std::vector<const Macro*> pointers;
    for (const Fields& f : list) {
        macros.push_back(std::make_unique<Macro>(f.name, f.src, f.shortcut, f.type));
        pointers.push_back(macros.back().get());
    }
    return *MacroListFile::archive(pointers).first;
}

// Removes the three defaults keys the editor reads and writes, so each fixture starts from a known
// store.
void clearStoredList()
{
    UserDefaults& d = UserDefaults::standard();
    for (const char* key : {"Macros", "CurrentMacro", "MacrosUnreadable"})
        d.removeObjectForKey(QLatin1String(key));
}

// A launched-looking editor with the given list and row `select` selected.
struct EditorFixture {
    // m is declared first, so e binds to the editor of an already built Manager.
    Manager m;
    MacroEditor& e = *m.macroEditor();

    // Stores the list, if any, and the row, then loads the editor from those defaults as a launch
    // would; an empty list leaves no "Macros" key.
    explicit EditorFixture(const std::vector<Fields>& list = {}, int select = 0)
    {
        clearStoredList();
        if (!list.empty())
            UserDefaults::standard().setValue(QStringLiteral("Macros"), archiveOf(list));
        UserDefaults::standard().setValue(QStringLiteral("CurrentMacro"), select);
        e.loadFromDefaults();
    }

    // What the editor stored, as fields; an absent or unreadable list gives an empty vector.
    std::vector<Fields> stored() const
    {
        const auto list
            = MacroListFile::unarchive(UserDefaults::standard().dataForKey(QStringLiteral("Macros"))).first;
        return list ? fieldsOf(*list) : std::vector<Fields>();
    }
    // Each Macro menu action as "text:data", the data being the row it runs.
    QStringList menu() const
    {
        QStringList out;
        for (QAction* a : e.macroMenu->actions())
            out << QStringLiteral("%1:%2").arg(a->text()).arg(a->data().toInt());
        return out;
    }
    // Every file panel now answers path without a dialog, for export, import and their error
    // cases.
    void answerPanel(const QString& path)
    {
        m.filePanels().setAnswerer([path](const FilePanels::Request&) { return QStringList{path}; });
    }
    // A current document in a hidden window.
    VexaDocument& document(int buffers = 0)
    {
        // Each buffer gets one point; the document opens in a hidden window (false) and becomes
        // both current and main document.
        auto d = std::make_unique<VexaDocument>();
        for (int i = 0; i < buffers; ++i) {
            d->DB.push_back(std::make_unique<DataBuffer>());
            d->DB.back()->addDoubleValue(1, 2);
        }
        VexaDocument& doc = m.openDocument(std::move(d), false)->document();
        m.setCurrentDoc(&doc, &doc);
        return doc;
    }
};

// Expected menu entries for names in order, data numbered from 0, e.g. {"a","b"} gives "a:0",
// "b:1".
QStringList menuOf(const std::vector<QString>& names)
{
    QStringList out;
    for (std::size_t i = 0; i < names.size(); ++i)
        out << QStringLiteral("%1:%2").arg(names[i]).arg(i);
    return out;
}

TEST(MacroList, LaunchRestoresTheListAndTheRowOnShow)
{
    {
        // With no stored list the editor starts with one empty "New Macro" and writes it to the
        // defaults at once.
        EditorFixture f;
        EXPECT_EQ(fieldsOf(f.e.MA), (std::vector<Fields>{{QStringLiteral("New Macro"), QString(), 0, 0}}));
        EXPECT_EQ(f.stored(), fieldsOf(f.e.MA)) << "the new macro is stored at once";
        EXPECT_EQ(f.menu(), menuOf({"New Macro"}));
    }
    {
        EditorFixture f({macro("a"), macro("b", 'g', 2), macro("c")}, 1);
        EXPECT_EQ(namesOf(f.e.MA), QStringList({"a", "b", "c"}));
        EXPECT_EQ(f.e.selectedRow(), 1);
        EXPECT_EQ(f.e.ma_src()->toPlainText(), QStringLiteral("print b"));
        // Shortcut 'g' shows as the letter in the combo, and type 2 checks the button with id 2.
        EXPECT_EQ(f.e.ma_shortcut()->currentText(), QStringLiteral("g"));
        EXPECT_EQ(f.e.ma_type()->checkedId(), 2);
        EXPECT_EQ(f.menu(), menuOf({"a", "b", "c"}));
    }
    {
        // A remembered row the list no longer has selects none.
        EditorFixture f({macro("a"), macro("b"), macro("c")}, 5);
        // Row 5 is past the three macros, so nothing is selected (-1).
        EXPECT_EQ(f.e.selectedRow(), -1);
    }
    {
        // An unreadable list is kept aside, said so, and not overwritten.
        clearStoredList();
        // Bytes that are no archive: the load keeps them under MacrosUnreadable, logs one error
        // and starts with "New Macro".
        UserDefaults::standard().setValue(QStringLiteral("Macros"), QByteArray("damaged"));
        Manager m;
        m.macroEditor()->loadFromDefaults();
        EXPECT_EQ(namesOf(m.macroEditor()->MA), QStringList({"New Macro"}));
        EXPECT_EQ(UserDefaults::standard().dataForKey(QStringLiteral("MacrosUnreadable")),
                  QByteArray("damaged"));
        EXPECT_TRUE(m.console().log().text().contains(QStringLiteral("could not be read")));
        EXPECT_EQ(m.console().errors(), 1);
    }
}

TEST(MacroList, ListActionsKeepTheStoredListTheSelectionAndTheMenu)
{
    // Each case starts from A (shortcut 'a', type 2), B and C with row select chosen, runs act,
    // then checks names, store, selection, editor text and menu.
    struct Case {
        const char* name;
        int select;
        std::function<void(MacroEditor&)> act;
        QStringList expected;
        int selected;
    };
    const Case cases[] = {
        {"add appends a new macro", 0, [](MacroEditor& e) { e.ma_add(); }, {"A", "B", "C", "New Macro"}, 3},
        {"duplicate appends a copy",
         0,
         [](MacroEditor& e) { e.ma_duplicate(); },
         {"A", "B", "C", "A copy"},
         3},
        {"duplicate without selection", -1, [](MacroEditor& e) { e.ma_duplicate(); }, {"A", "B", "C"}, -1},
        {"move C up", 2, [](MacroEditor& e) { e.ma_moveUp(); }, {"A", "C", "B"}, 1},
        {"move A down", 0, [](MacroEditor& e) { e.ma_moveDown(); }, {"B", "A", "C"}, 1},
        {"move up at the top", 0, [](MacroEditor& e) { e.ma_moveUp(); }, {"A", "B", "C"}, 0},
        {"move down at the bottom", 2, [](MacroEditor& e) { e.ma_moveDown(); }, {"A", "B", "C"}, 2},
        {"rename in the table",
         1,
         [](MacroEditor& e) {
             // The rename goes through the table model as an edit in the cell would; the '&' in it
             // exercises menu escaping below.
             EXPECT_TRUE(e.macroTable()->model()->setData(e.macroTable()->model()->index(1, 0),
                                                          QStringLiteral("Fit & Plot")));
         },
         {"A", "Fit & Plot", "C"},
         1},
    };
    for (const Case& c : cases) {
        EditorFixture f({macro("A", 'a', 2), macro("B"), macro("C")}, c.select);
        c.act(f.e);
        EXPECT_EQ(namesOf(f.e.MA), c.expected) << c.name;
        EXPECT_EQ(f.stored(), fieldsOf(f.e.MA)) << c.name;
        EXPECT_EQ(f.e.selectedRow(), c.selected) << c.name;
        if (c.selected >= 0) {
            EXPECT_EQ(f.e.ma_src()->toPlainText(), f.e.MA[std::size_t(c.selected)]->src)
                << c.name << ": the editor shows the row";
        }
        // Each '&' is doubled in the menu text so it is not read as a mnemonic marker; the data
        // stays the row index.
        QStringList menu;
        for (int i = 0; i < c.expected.size(); ++i)
            menu << QStringLiteral("%1:%2")
                        .arg(QString(c.expected[i]).replace(QLatin1Char('&'), QLatin1String("&&")))
                        .arg(i);
        EXPECT_EQ(f.menu(), menu) << c.name;
    }
    // The copy keeps source and type, not the shortcut.
    EditorFixture f({macro("Fit", 'f', 2)});
    // The copy is appended after the original with " copy" added to its name.
    f.e.ma_duplicate();
    EXPECT_EQ(fieldsOf(f.e.MA)[1], (Fields{QStringLiteral("Fit copy"), QStringLiteral("print Fit"), 0, 2}));
}

TEST(MacroList, DeleteAsksAndNeverWritesTheEditorIntoAnotherMacro)
{
    struct Case {
        const char* name;
        int select;
        bool all;
        int answer; // 0 Cancel, 1 Delete
        QStringList expected;
        const char* title;
        const char* message;
    };
    // answer is the index of the button the scripted alert presses: 0 Cancel, 1 Delete.
    const Case cases[] = {
        {"cancel keeps everything",
         1,
         false,
         0,
         {"a", "b"},
         "Delete Macro",
         "clicking 'Delete' removes this macro immediately"},
        {"delete the selected",
         1,
         false,
         1,
         {"a"},
         "Delete Macro",
         "clicking 'Delete' removes this macro immediately"},
        {"delete all",
         0,
         true,
         1,
         {"New Macro"},
         "Delete All Macros",
         "clicking 'Delete' removes all macros immediately"},
    };
    for (const Case& c : cases) {
        EditorFixture f({macro("a"), macro("b")}, c.select);
        // ScriptedAlerts presses the given button for each question and records what was asked.
        ScriptedAlerts alerts{c.answer};
        f.e.ma_delete(c.all);
        ASSERT_EQ(alerts.requests().size(), 1u) << c.name;
        EXPECT_EQ(alerts.requests()[0].title, QLatin1String(c.title)) << c.name;
        EXPECT_EQ(alerts.requests()[0].message, QLatin1String(c.message)) << c.name;
        EXPECT_EQ(alerts.requests()[0].buttons, QStringList({"Cancel", "Delete"})) << c.name;
        EXPECT_EQ(namesOf(f.e.MA), c.expected) << c.name;
        EXPECT_EQ(f.stored(), fieldsOf(f.e.MA)) << c.name;
        EXPECT_EQ(f.menu().size(), c.expected.size()) << c.name;
        // Each macro left keeps its own source, so the editor's text is never written into the
        // macro that takes the deleted one's row.
        for (const auto& m : f.e.MA)
            EXPECT_EQ(m->src,
                      m->name == QStringLiteral("New Macro") ? QString() : QStringLiteral("print ") + m->name)
                << c.name;
    }
    {
        // Deleting the only macro leaves one empty "New Macro", shown.
        EditorFixture f({macro("only")});
        ScriptedAlerts alerts{1};
        f.e.ma_delete(false);
        // Deleting the last macro leaves a fresh empty one, so the list is never empty.
        EXPECT_EQ(fieldsOf(f.e.MA), (std::vector<Fields>{{QStringLiteral("New Macro"), QString(), 0, 0}}));
        EXPECT_EQ(f.e.ma_src()->toPlainText(), QString());
    }
    // Nothing selected: a beep and no question.
    EditorFixture f({macro("a")}, -1);
    // No answer is scripted because no question comes; the beep is counted instead.
    ScriptedAlerts alerts;
    f.e.ma_delete(false);
    EXPECT_EQ(alerts.beeps(), 1);
    EXPECT_TRUE(alerts.requests().empty());
    EXPECT_EQ(namesOf(f.e.MA), QStringList({"a"}));
}

TEST(MacroList, EditsGoIntoTheSelectedMacroOnly)
{
    EditorFixture f({macro("a"), macro("b")}, 1);
    // Edits go straight into the selected macro and into the store, with no save call.
    f.e.ma_src()->setPlainText(QStringLiteral("print \"changed\""));
    f.e.ma_shortcut()->setCurrentIndex(f.e.ma_shortcut()->findText(QStringLiteral("Q")));
    // MacroTypePerlFilter is also the id of its type button.
    f.e.ma_type()->button(MacroTypePerlFilter)->click();
    const Fields expected{QStringLiteral("b"), QStringLiteral("print \"changed\""), 'Q', MacroTypePerlFilter};
    EXPECT_EQ(fieldsOf(f.e.MA)[1], expected);
    EXPECT_EQ(f.stored()[1], expected);
    EXPECT_EQ(fieldsOf(f.e.MA)[0], macro("a"));

    // Showing another row fills the editor without writing anything back.
    f.e.selectRow(0);
    // Filling the editor for row 0 writes nothing into row 1 or row 0, and CurrentMacro follows
    // the selection.
    EXPECT_EQ(f.e.ma_src()->toPlainText(), QStringLiteral("print a"));
    // Shortcut 0 is shown as "none".
    EXPECT_EQ(f.e.ma_shortcut()->currentText(), QStringLiteral("none"));
    EXPECT_EQ(f.e.ma_type()->checkedId(), 0);
    EXPECT_EQ(fieldsOf(f.e.MA)[0], macro("a"));
    EXPECT_EQ(fieldsOf(f.e.MA)[1], expected);
    EXPECT_EQ(UserDefaults::standard().integerForKey(QStringLiteral("CurrentMacro")), 0);
}

TEST(MacroList, InsertStyleTypesTheGraphsLookAtTheCursorAndSavesIt)
{
    EditorFixture f({macro("a"), macro("b")}, 1);
    // Nothing without a current document.
    f.e.ma_insertStyle();
    // With no current document the insert changes nothing.
    EXPECT_EQ(fieldsOf(f.e.MA)[1], macro("b"));

    VexaDocument& d = f.document(1);
    // A window size, an axis text with quotes, an apostrophe and a newline, and a line width give
    // the inserted lines known values.
    Manager::windowOf(&d)->setContentSize(QSize(520, 410));
    d.axes[AxisX1].axistext = QStringLiteral("it's \"t\"\nin s");
    d.DB[0]->style.linewidth = 3.5;
    // Over the selected word "print": the text before and after stays.
    QTextCursor cursor = f.e.ma_src()->textCursor();
    // Characters 0 to 5 cover "print" in "print b", so the style text replaces it and " b" is left
    // at the end.
    cursor.setPosition(0);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    f.e.ma_src()->setTextCursor(cursor);
    f.e.ma_insertStyle();
    const QString src = f.e.MA[1]->src;
    EXPECT_TRUE(src.startsWith(QStringLiteral("##### main style attributes #####\ncolormode 0\n"
                                              "windowsize 520 410\n")))
        << src.toStdString();
    // What followed the selection stays after the inserted text.
    EXPECT_TRUE(src.endsWith(QStringLiteral("\n b"))) << src.toStdString();
    EXPECT_TRUE(src.contains(QStringLiteral("\nblinewidth 3.5 0\n")));
    EXPECT_EQ(f.stored()[1].src, src);
    EXPECT_EQ(fieldsOf(f.e.MA)[0], macro("a"));

    // Run on another document, the written lines give it the same look.
    VexaDocument& other = f.document(1);
    // chopped(2) drops the leftover " b", so only the style lines run; on the new current document
    // they must reproduce d's axes and first buffer style.
    Macro(QStringLiteral("style"), src.chopped(2), 0, 0).run(f.m);
    EXPECT_EQ(other.axes, d.axes);
    EXPECT_EQ(other.DB[0]->style, d.DB[0]->style);

    // Nothing without a selected macro.
    f.e.macroTable()->clearSelection();
    f.e.ma_insertStyle();
    // Without a selected macro the source stays as it was.
    EXPECT_EQ(f.e.MA[1]->src, src);
}

TEST(MacroList, TheListSurvivesARestart)
{
    {
        // The Manager is destroyed at the end of this block; a new one then loads from the same
        // defaults, as after a restart.
        EditorFixture f({macro("a"), macro("b")}, 0);
        f.e.ma_add();
        f.e.ma_src()->setPlainText(QStringLiteral("print new"));
        // The new macro moves from row 2 to row 1 and stays selected with its edited source.
        f.e.ma_moveUp();
    }
    Manager m;
    m.macroEditor()->loadFromDefaults();
    // Order, selected row and edited source all come back from the defaults.
    EXPECT_EQ(namesOf(m.macroEditor()->MA), QStringList({"a", "New Macro", "b"}));
    EXPECT_EQ(m.macroEditor()->selectedRow(), 1);
    EXPECT_EQ(m.macroEditor()->ma_src()->toPlainText(), QStringLiteral("print new"));
}

TEST(MacroList, MenuEditorAndShortcutRunMacrosWithTheirMessagesInTheEditorsConsole)
{
    // Two macros share shortcut 'g' and one uses 'G', to check shortcut matching.
    EditorFixture f({{QStringLiteral("one"), QStringLiteral("print one"), 'g', 0},
                     {QStringLiteral("other"), QStringLiteral("print other"), 'x', 0},
                     {QStringLiteral("two"), QStringLiteral("print two"), 'g', 0},
                     {QStringLiteral("capital"), QStringLiteral("print capital"), 'G', 0}},
                    1);
    f.document();

    // The second menu action runs "other"; processEvents lets events posted by the trigger be
    // handled before the console is read.
    f.e.macroMenu->actions().at(1)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.m.console().log().text(), QStringLiteral("other "));
    EXPECT_EQ(f.menu().size(), 4);

    // ma_clr empties the console, so each run's output is checked on its own.
    f.e.ma_clr();
    f.e.ma_execute();
    EXPECT_EQ(f.m.console().log().text(), QStringLiteral("other "));

    f.e.ma_clr();
    f.m.ma_executeByShortcut('g');
    // 'g' runs both macros with 'g' in list order but not the one with 'G', so matching is case
    // sensitive.
    EXPECT_EQ(f.m.console().log().text(), QStringLiteral("one \ntwo "));
    f.e.ma_clr();
    // A shortcut no macro has prints nothing.
    f.m.ma_executeByShortcut('q');
    EXPECT_EQ(f.m.console().log().text(), QString());
}

TEST(MacroList, ExecuteStopsARunningTimerInsteadOfRunning)
{
    // "timer 1000" starts a timer; the first run prints "started" once.
    EditorFixture f({{QStringLiteral("ticks"), QStringLiteral("timer 1000\nprint started"), 0, 0}});
    f.document();
    // The row of a ticking macro is written in dark red, and black again once it stops.
    auto rowColor
        = [&f] { return f.e.macroTable()->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(); };
    // An idle row has no foreground colour.
    EXPECT_FALSE(rowColor().isValid());
    f.e.ma_execute();
    // The weak_ptr shows later whether this macro object is dropped from the list.
    const std::weak_ptr<Macro> ticking = f.e.MA[0];
    ASSERT_TRUE(f.e.MA[0]->timerRunning());
    EXPECT_EQ(f.e.ma_exestop()->text(), QStringLiteral("Stop"));
    // The ticking colour has a red part of 0.501961, i.e. 128/255, and no green or blue.
    EXPECT_EQ(rowColor(), QColor::fromRgbF(0.501961f, 0.f, 0.f));

    // Execute while the timer runs stops it instead of running the source again.
    f.e.ma_execute();
    EXPECT_FALSE(f.e.MA[0]->timerRunning());
    EXPECT_EQ(f.e.ma_exestop()->text(), QStringLiteral("Execute"));
    EXPECT_FALSE(rowColor().isValid());
    EXPECT_EQ(f.m.console().log().text(), QStringLiteral("started ")) << "not run again";

    // A macro taken out of the list stops ticking: edited, or deleted.
    f.e.ma_execute();
    ASSERT_TRUE(f.e.MA[0]->timerRunning());
    // An edit replaces the macro object: the old one expires and the new one has no timer.
    f.e.ma_src()->setPlainText(QStringLiteral("print edited"));
    EXPECT_TRUE(ticking.expired());
    EXPECT_FALSE(f.e.MA[0]->timerRunning());

    f.e.ma_src()->setPlainText(QStringLiteral("timer 1000"));
    f.e.ma_execute();
    const std::weak_ptr<Macro> again = f.e.MA[0];
    ASSERT_TRUE(f.e.MA[0]->timerRunning());
    ScriptedAlerts alerts{1};
    // Deleting the ticking macro (button 1, Delete) releases its object too.
    f.e.ma_delete(false);
    EXPECT_TRUE(again.expired());
}

TEST(MacroList, ExecuteDuringARunIsStopAndEscapeStopsToo)
{
    // The loop makes the run last long enough for the 150 ms timer below to fire during it.
    EditorFixture f(
        {{QStringLiteral("long"), QStringLiteral("print start\nloop 300000000\nendloop\nprint done"), 0, 0}});
    f.document();
    // A press on the button while the run goes, then one more after it
    // has stopped: one run, stopped; the late press starts the next one.
    QString titleWhileRunning;
    // Runs during the macro's run: reads the button title, then clicks it, which stops the run.
    QTimer::singleShot(150, [&] {
        titleWhileRunning = f.e.ma_exestop()->text();
        f.e.ma_exestop()->click();
    });
    f.e.ma_execute();
    EXPECT_EQ(titleWhileRunning, QStringLiteral("Stop"));
    EXPECT_EQ(f.e.ma_exestop()->text(), QStringLiteral("Execute"));
    QCoreApplication::processEvents();
    // Only the first print and a stop message appear, not "done".
    EXPECT_EQ(f.m.console().log().text(), QStringLiteral("start \nMacro stopped\n"));

    // Escape in the macro window.
    f.e.ma_clr();
    QShortcut* escape = nullptr;
    // Picks the Escape shortcut whose parent contains the source editor; with several, the last
    // one found is kept.
    for (QShortcut* s : f.e.ma_exestop()->window()->findChildren<QShortcut*>())
        if (s->key() == QKeySequence(Qt::Key_Escape)
            && qobject_cast<QWidget*>(s->parent())->isAncestorOf(f.e.ma_src()))
            escape = s;
    ASSERT_NE(escape, nullptr);
    // Emitting activated stands for an Escape press during the run and stops it the same way.
    QTimer::singleShot(150, [escape] { emit escape->activated(); });
    f.e.ma_execute();
    EXPECT_EQ(f.m.console().log().text(), QStringLiteral("start \nMacro stopped\n"));
}

TEST(MacroList, ExportAndImportRoundTrip)
{
    const QString all = TestSupport::scratchDir() + QStringLiteral("/all.mavexa");
    const QString one = TestSupport::scratchDir() + QStringLiteral("/one.mavexa");
    // b has a shortcut and the perl import type, so every field is checked across the round trip.
    const Fields b{QStringLiteral("b"), QStringLiteral("my @y;\n"), 'b', MacroTypePerlImport};
    {
        EditorFixture f({macro("a"), b}, 1);
        f.answerPanel(all);
        // false exports the whole list, true only the selected macro b.
        f.e.ma_export(false);
        f.answerPanel(one);
        f.e.ma_export(true);
    }
    struct Case {
        const char* name;
        QString path;
        bool append;
        std::vector<Fields> expected;
    };
    // Each case imports into a list holding only b; appending keeps both b's rather than merging
    // namesakes.
    const Case cases[] = {
        {"replace by the whole list", all, false, {macro("a"), b}},
        {"replace by the selected macro", one, false, {b}},
        {"append keeps namesakes", all, true, {macro("b"), macro("a"), b}},
    };
    for (const Case& c : cases) {
        EditorFixture f({macro("b")});
        f.answerPanel(c.path);
        f.e.ma_import(c.append);
        EXPECT_EQ(fieldsOf(f.e.MA), c.expected) << c.name;
        EXPECT_EQ(f.stored(), c.expected) << c.name;
        EXPECT_EQ(f.menu().size(), qsizetype(c.expected.size())) << c.name;
        // After an import some row is selected.
        EXPECT_GE(f.e.selectedRow(), 0) << c.name;
    }

    // A file that is no macro list changes nothing and says so.
    const QString bad = AppFixtures::writeScratch(
        QStringLiteral("bad.mavexa"), *QueryListFile::archive({MySQLQuery::defaultQuery()}).first);
    EditorFixture f({macro("x")});
    f.answerPanel(bad);
    ScriptedAlerts alerts;
    // The file is a query list archive, not a macro list, so the import shows a File Open Error
    // and leaves the list as it was.
    f.e.ma_import(false);
    ASSERT_EQ(alerts.requests().size(), 1u);
    EXPECT_EQ(alerts.requests()[0].title, QStringLiteral("File Open Error"));
    EXPECT_EQ(namesOf(f.e.MA), QStringList({"x"}));
    EXPECT_EQ(f.stored(), fieldsOf(f.e.MA));

    // No selected macro: a beep, no panel.
    int panels = 0;
    // Counts panels so the test can show none was opened.
    f.m.filePanels().setAnswerer([&panels](const FilePanels::Request&) {
        ++panels;
        return QStringList();
    });
    f.e.selectRow(-1);
    f.e.ma_export(true);
    EXPECT_EQ(alerts.beeps(), 1);
    EXPECT_EQ(panels, 0);
    for (const QString& path : {all, one, bad})
        QFile::remove(path);
}

TEST(MacroList, AnOpenedMacroListMergesByNameAndIsStored)
{
    const QString path = TestSupport::scratchDir() + QStringLiteral("/opened.mavexa");
    {
        const Macro b(QStringLiteral("b"), QStringLiteral("print new"), 'n', 0);
        const Macro n(QStringLiteral("n"), QStringLiteral("print n"), 0, 0);
        // The file holds b with a new source and a new macro n.
        ASSERT_TRUE(MacroListFile::write(path, {&b, &n}).ok());
    }
    EditorFixture f({macro("a"), macro("b"), macro("c")}, 2);
    // Opening merges by name: the existing b is removed and the file's macros follow in file
    // order, giving a, c, b, n.
    EXPECT_TRUE(OpenDoc::open(f.m, path));
    EXPECT_EQ(namesOf(f.e.MA), QStringList({"a", "c", "b", "n"}));
    EXPECT_EQ(f.e.MA[2]->src, QStringLiteral("print new"));
    EXPECT_EQ(f.stored(), fieldsOf(f.e.MA));
    EXPECT_EQ(f.menu(), menuOf({"a", "c", "b", "n"}));
    const int row = f.e.selectedRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(f.e.ma_src()->toPlainText(), f.e.MA[std::size_t(row)]->src);
    QFile::remove(path);
}

// Two instances share one store: a macro one of them took in (say, from a
// list file) is not lost when the other writes its list. A macro changed
// here keeps this change; what the other changed, added or deleted since
// this one last wrote comes in, to the table and the menu as well.
TEST(MacroList, AStoreSharedWithAnotherInstanceLosesNeitherInstancesMacros)
{
    // Row 2, macro c, is selected.
    EditorFixture f({macro("a"), macro("b"), macro("c"), macro("d")}, 2);
    {
        // The other instance, through a store object of its own.
        QSettings other(UserDefaults::standard().storeFile(), QSettings::IniFormat);
        // A second QSettings on the same store file plays the other instance: it changes a, keeps
        // b, sets c to "print lost", adds merged and has no d.
        Fields changed = macro("a");
        changed.src = QStringLiteral("print theirs");
        Fields lost = macro("c");
        lost.src = QStringLiteral("print lost");
        other.setValue(QStringLiteral("Macros"), archiveOf({changed, macro("b"), lost, macro("merged")}));
        other.sync();
    }
    // The edit to c here must win over the other instance's version when saved.
    f.e.ma_src()->setPlainText(QStringLiteral("print ours"));
    f.e.ma_save();

    Fields a = macro("a"), c = macro("c");
    a.src = QStringLiteral("print theirs");
    c.src = QStringLiteral("print ours");
    // Their a, b and merged, our c, and d gone because the other instance deleted it.
    const std::vector<Fields> expected = {a, macro("b"), c, macro("merged")};
    EXPECT_EQ(fieldsOf(f.e.MA), expected);
    EXPECT_EQ(f.stored(), expected);
    EXPECT_EQ(f.menu(), menuOf({"a", "b", "c", "merged"}));
    EXPECT_EQ(f.e.selectedRow(), 2);
    EXPECT_EQ(f.e.ma_src()->toPlainText(), QStringLiteral("print ours"));
}

TEST(MacroList, APerlFilterFromTheEditorShowsItsProgressAndStops)
{
    // The filter sleeps 20 seconds before producing a buffer, so it is still running when stopped.
    EditorFixture f({{QStringLiteral("slow"), QStringLiteral("sleep 20; push @R, { y => [1] };"), 0,
                      MacroTypePerlFilter}});
    VexaDocument& doc = f.document(1);
    // Buffer row 0 is selected as the filter's input.
    f.m.setSelectedBufferRows({0});

    f.e.ma_execute();
    EXPECT_EQ(f.e.ma_exestop()->text(), QStringLiteral("Stop"));
    EXPECT_FALSE(f.e.ma_progress()->isHidden());

    // The second Execute stops the job; waitUntil polls until its state is Idle.
    f.e.ma_execute();
    ASSERT_TRUE(waitUntil([&] { return f.e.MA[0]->MAP == PerlJobState::Idle; }));
    EXPECT_EQ(f.e.ma_exestop()->text(), QStringLiteral("Execute"));
    EXPECT_TRUE(f.e.ma_progress()->isHidden());
    // The stopped filter adds no buffer, so the count stays 1.
    EXPECT_EQ(doc.bufferCount(), 1);
}

TEST(MacroList, AHiddenRunMakesNoPaneWhichLaterShowsWhatWasDone)
{
    clearStoredList();
    // a, plus "ticks" which prints and then starts a timer, shortcut 't'.
    UserDefaults::standard().setValue(
        QStringLiteral("Macros"),
        archiveOf(
            {macro("a"), {QStringLiteral("ticks"), QStringLiteral("print ticking\ntimer 1000"), 't', 0}}));
    UserDefaults::standard().setValue(QStringLiteral("CurrentMacro"), 0);
    Manager m;
    MacroEditor& e = *m.macroEditor();
    VexaDocument& d = m.openDocument(std::make_unique<VexaDocument>(), false)->document();
    m.setCurrentDoc(&d, &d);

    // The launch's lists, macros added, selected and run from the menu and
    // by Execute, a timer started, console lines.
    m.queryEditor()->loadFromDefaults();
    e.loadFromDefaults();
    e.ma_add();
    // Menu entry 1 runs "ticks", printing and starting its timer.
    e.macroByMenu(1);
    QCoreApplication::processEvents();
    e.selectRow(0);
    // Execute runs row 0, printing "a".
    e.ma_execute();
    e.selectRow(1);
    // A macro run outside the editor prints "b" into the same console.
    Macro(QStringLiteral("run"), QStringLiteral("print b"), 0, 0).run(m);
    ASSERT_TRUE(e.MA[1]->timerRunning());
    EXPECT_EQ(namesOf(e.MA), QStringList({"a", "ticks", "New Macro"}));
    EXPECT_EQ(e.selectedRow(), 1);
    EXPECT_EQ(m.console().log().text(), QStringLiteral("ticking \na \nb "));
    // None of this made the macro pane, the query pane or the console window.
    EXPECT_FALSE(e.hasView());
    EXPECT_FALSE(m.queryEditor()->hasView());
    EXPECT_EQ(m.console().window(), nullptr);

    // The pane shows the list, the selected row and its macro, the timer's
    // Stop and mark, and the console.
    ASSERT_NE(e.view(), nullptr);
    // view() makes the pane, which then shows the state gathered while it did not exist.
    EXPECT_EQ(e.macroTable()->model()->rowCount(), 3);
    EXPECT_EQ(e.macroTable()->selectionModel()->selectedRows().value(0).row(), 1);
    // The ticking row uses the mark colour of NameListTable.
    EXPECT_EQ(e.macroTable()->model()->index(1, 0).data(Qt::ForegroundRole).value<QColor>(),
              NameListTable::markColor());
    EXPECT_EQ(e.ma_src()->toPlainText(), QStringLiteral("print ticking\ntimer 1000"));
    EXPECT_EQ(e.ma_shortcut()->currentText(), QStringLiteral("t"));
    EXPECT_EQ(e.ma_exestop()->text(), QStringLiteral("Stop"));
    EXPECT_EQ(e.ma_console()->toPlainText(), m.console().log().text());
    // Filling the pane's source editor is not taken as an edit of the macro.
    EXPECT_EQ(e.MA[1]->src, QStringLiteral("print ticking\ntimer 1000")) << "showing is no edit";

    // From then on the pane works as ever: Stop, an edit, a click on a row.
    e.ma_exestop()->click();
    // The pane's Stop button stops the timer started before the pane existed.
    EXPECT_FALSE(e.MA[1]->timerRunning());
    EXPECT_EQ(e.ma_exestop()->text(), QStringLiteral("Execute"));
    e.ma_src()->setPlainText(QStringLiteral("print edited"));
    EXPECT_EQ(e.MA[1]->src, QStringLiteral("print edited"));
    e.macroTable()->selectRow(0);
    EXPECT_EQ(e.selectedRow(), 0);
    EXPECT_EQ(e.ma_src()->toPlainText(), QStringLiteral("print a"));

    // The console window, made on its first show, has every line.
    m.consoleAppend(QStringLiteral("more\n"), true);
    // The console window, made on this first show, has every line, including those logged before
    // it existed; "b " and "more\n" join on one line.
    m.console().show();
    ASSERT_NE(m.console().window(), nullptr);
    const auto* shown = m.console().window()->findChild<QPlainTextEdit*>(QStringLiteral("consoleWindowText"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->toPlainText(), QStringLiteral("ticking \na \nb more\n"));
    EXPECT_EQ(e.ma_console()->toPlainText(), shown->toPlainText());
}

} // namespace

// Reaching the program from the keyboard: the menus open by their access keys
// and F10, a macro's Alt+letter in a graph comes before a menu's, and Tab
// reaches the tool palette, the panel buttons, the axis selector and the
// colour wells.

#include "InspectorSupport.h"
#include "support/TestSupport.h"

#include "app/ColorWell.h"
#include "app/DocumentWindowQt.h"
#include "app/MacroEditor.h"
#include "app/MenuAccessKeys.h"
#include "inspectors/AxisSelector.h"
#include "inspectors/GraphicManager.h"
#include "macro/Macro.h"
#include "macro/MacroListFile.h"
#include "platform/UserDefaults.h"
#include "view/GraphWidget.h"

#include "ui_graphic.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Stores one macro of the shortcut and has the editor read the list.
void storeMacro(Manager& m, int shortcut)
{
    // The macro's shortcut is the character passed in, so the test's call with 'f' gives it Alt+F
    // against the File menu's access key.
    Macro macro(QStringLiteral("keyed"), QStringLiteral("print keyed"), shortcut, 0);
    // The archived list is stored under "Macros", the key the graph test removes at its end so
    // later tests in the same run start without this macro.
    UserDefaults::standard().setValue(QStringLiteral("Macros"), *MacroListFile::archive({&macro}).first);
    // The reload comes after the store so the editor reads the list just written.
    m.macroEditor()->loadFromDefaults();
}

// Whether the widget claims the key before the shortcuts see it.
bool claims(QWidget& widget, int key, Qt::KeyboardModifiers modifiers)
{
    // The event is built and then ignored, so isAccepted afterwards reports only whether the
    // widget accepted it during delivery.
    QKeyEvent event(QEvent::ShortcutOverride, key, modifiers);
    event.ignore();
    QCoreApplication::sendEvent(&widget, &event);
    return event.isAccepted();
}

// True only for a non-null widget whose focus policy includes Tab focus; a null button gives
// false, so the expectation fails instead of crashing.
bool tabReaches(const QWidget* w)
{
    return w && (w->focusPolicy() & Qt::TabFocus);
}

} // namespace

TEST(KeyboardAccess, EveryMenuOfTheBarHasItsOwnAccessKeyAndF10OpensTheFirst)
{
    auto m = InspectorSupport::controller();
    VexaDocument& d = InspectorSupport::openCurrent(*m);
    DocumentWindowQt* w = Manager::windowOf(&d);
    ASSERT_NE(w, nullptr);

    // Each mnemonic is kept in its text form, such as "Alt+F"; finding one already in the set
    // means two menus share an access key.
    QSet<QString> keys;
    for (QAction* a : w->menuBar()->actions()) {
        ASSERT_NE(a->menu(), nullptr);
        const QKeySequence key = QKeySequence::mnemonic(a->text());
        EXPECT_FALSE(key.isEmpty()) << a->text().toStdString();
        EXPECT_FALSE(keys.contains(key.toString())) << a->text().toStdString();
        keys.insert(key.toString());
    }
    EXPECT_TRUE(keys.contains(QStringLiteral("Alt+F")));
    EXPECT_TRUE(keys.contains(QStringLiteral("Alt+E")));

    w->show();
    // The F10 action is found among the window's own actions by its shortcut; if several match,
    // the last one wins.
    QAction* f10 = nullptr;
    for (QAction* a : w->actions())
        if (a->shortcut() == QKeySequence(Qt::Key_F10))
            f10 = a;
    ASSERT_NE(f10, nullptr);
    f10->trigger();
    EXPECT_EQ(w->menuBar()->activeAction(), w->menuBar()->actions().first());
    // Clearing the active action closes the menu bar's selection before the window is hidden.
    w->menuBar()->setActiveAction(nullptr);
    w->hide();
}

TEST(KeyboardAccess, AMacrosAltLetterInAGraphComesBeforeTheMenus)
{
    auto m = InspectorSupport::controller();
    VexaDocument& d = InspectorSupport::openCurrent(*m);
    GraphWidget& graph = Manager::windowOf(&d)->graphWidget();
    storeMacro(*m, 'f');

    // Only Alt alone with the macro's lowercase letter is claimed; adding Shift or Ctrl, dropping
    // Alt or pressing another menu's letter leaves the key to the menus.
    const struct {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool claimed;
    } cases[] = {
        {"the macro's letter", Qt::Key_F, Qt::AltModifier, true},
        {"another menu's letter", Qt::Key_E, Qt::AltModifier, false},
        {"the capital: no macro has it", Qt::Key_F, Qt::AltModifier | Qt::ShiftModifier, false},
        {"with Ctrl as well", Qt::Key_F, Qt::AltModifier | Qt::ControlModifier, false},
        {"without Alt", Qt::Key_F, Qt::NoModifier, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(claims(graph, c.key, c.modifiers), c.claimed) << c.name;

    // Outside a graph the menus keep their letters.
    EXPECT_FALSE(claims(*m->inspectorWindow(), Qt::Key_F, Qt::AltModifier));
    // Removing the stored list keeps the macro from reaching other tests that read the same
    // defaults.
    UserDefaults::standard().removeObjectForKey(QStringLiteral("Macros"));
}

TEST(KeyboardAccess, TabReachesThePaletteThePanelButtonsTheAxisSelectorAndTheColourWells)
{
    auto m = InspectorSupport::controller();
    VexaDocument& d = InspectorSupport::openCurrent(*m);
    DocumentWindowQt* w = Manager::windowOf(&d);

    // Tab from the graph walks through the tool palette: the focus chain
    // holds every tool, each one takes Tab focus.
    w->show();
    QSet<QWidget*> tools;
    for (QAbstractButton* b : w->MM)
        tools.insert(b);
    ASSERT_FALSE(tools.isEmpty());
    // The walk follows the focus chain from the graph until it comes back to it; the 5000-step cap
    // ends the loop if the chain never returns.
    int reached = 0;
    QWidget* graph = &w->graphWidget();
    QWidget* at = graph->nextInFocusChain();
    for (int i = 0; i < 5000 && at != graph; ++i, at = at->nextInFocusChain())
        if (tools.contains(at) && tabReaches(at) && at->isVisible() && at->isEnabled())
            ++reached;
    // The count must equal the number of tools, so a tool that is hidden, disabled or without Tab
    // focus makes it fall short.
    EXPECT_EQ(reached, tools.size());
    w->hide();

    for (const QString& key : {QStringLiteral("general"), QStringLiteral("axis"), QStringLiteral("graphic")})
        EXPECT_TRUE(tabReaches(m->inspectors().button(key))) << key.toStdString();

    m->switchInspector(QStringLiteral("axis"));
    // The selectors are looked up only after switching to the axis panel, and each tool button of
    // the first one must take Tab focus.
    const QList<AxisSelector*> selectors
        = m->inspectors().panel(QStringLiteral("axis"))->view()->findChildren<AxisSelector*>();
    ASSERT_FALSE(selectors.isEmpty());
    for (QToolButton* b : selectors.first()->findChildren<QToolButton*>())
        EXPECT_TRUE(tabReaches(b)) << b->text().toStdString();

    m->switchInspector(QStringLiteral("graphic"));
    // The cast gives null if the panel is not a GraphicManager, which the assertion then catches.
    auto* graphic = dynamic_cast<GraphicManager*>(m->inspectors().panel(QStringLiteral("graphic")));
    ASSERT_NE(graphic, nullptr);
    EXPECT_TRUE(tabReaches(graphic->ui().color));
    EXPECT_TRUE(tabReaches(graphic->ui().fillColor));
}

// The menu actions on the current document: showing, hiding, deleting,
// duplicating, selecting and reordering buffers, removing error columns,
// sub-views, text boxes and graphics, and stepping the current buffer.

#include "AppFixtures.h"
#include "app/DocumentWindowQt.h"
#include "app/Manager.h"
#include "model/DataBuffer.h"
#include "model/DocumentItems.h"
#include "model/VexaDocument.h"
#include "platform/Alert.h"
#include "view/VexaView.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A text box whose auto-positioning and redraw overrides do nothing, so the tests can put it in a
// document's T list without a view to lay it out or draw it.
class FakeText : public TextBoxItem {
public:
    void doAutoPos() override { }
    void setNeedsDisplay() override { }
};

// The least GraphicItem that can be made and pushed onto a document's G list, for the tests that
// delete and forget graphics.
class FakeGraphic : public GraphicItem { };

// A hidden document of five buffers named b0..b4, b<i> with i + 1 points.
VexaDocument& openFive(Manager& m)
{
    auto d = std::make_unique<VexaDocument>();
    for (int i = 0; i < 5; ++i) {
        auto b = std::make_unique<DataBuffer>();
        // Buffer b<i> gets the points k = 0..i with x = y = k, each with errors 0.1 and 0.2. So
        // every buffer starts with errors, which the error-column test relies on, and b4 spans
        // 0..4 on both axes for Rescale.
        for (int k = 0; k <= i; ++k)
            b->addDoubleValueError(k, k, 0.1, 0.2);
        b->setComment(QStringLiteral("b%1").arg(i));
        d->DB.push_back(std::move(b));
    }
    VexaDocument& doc = m.openDocument(std::move(d), false)->document();
    // Makes the new document both the current and the main one, which is the state the menu
    // actions act on.
    m.setCurrentDoc(&doc, &doc);
    return doc;
}

// Buffer comments joined by spaces in list order, so an expected string such as "b1 b3 b4" checks
// both which buffers remain and their order.
QString names(const VexaDocument& d)
{
    QStringList out;
    for (const auto& b : d.DB)
        out << b->comment;
    return out.join(QLatin1Char(' '));
}

// One character per buffer, '1' when it is shown. For example "01010" means only rows 1 and 3 are
// shown.
QString shown(const VexaDocument& d)
{
    QString out;
    for (const auto& b : d.DB)
        out += b->show ? QLatin1Char('1') : QLatin1Char('0');
    return out;
}

} // namespace

// Each case runs on a fresh manager and document. Traced cases: "hide" with rows {1, 3, 7} hides
// b1 and b3, giving "10101", and drops the row past the list from the selection. "delete" of {0,
// 2} leaves "b1 b3 b4" and clears the selection. "duplicate" appends copies of b0 and b2 at the
// end and keeps {0, 2}. "invert" of {1, 3} gives {0, 2, 4}. "hide none" with everything hidden
// shows all five, since no row is selected.
TEST(MenuActions, BufferActionsOnTheSelection)
{
    using Action = void (Manager::*)();
    // clang-format off
    const struct {
        const char* name;
        Action action;
        std::vector<int> selected;   // rows; 7 lies past the list
        const char* hiddenBefore;    // show flags before ("" = all shown)
        const char* names;           // buffer comments afterwards
        const char* shown;           // show flags afterwards
        std::vector<int> selection;  // selected rows afterwards
    } cases[] = {
        {"show",            &Manager::bShow,        {1, 3},    "00000", "b0 b1 b2 b3 b4", "01010", {1, 3}},
        {"hide",            &Manager::bHide,        {1, 3, 7}, "",      "b0 b1 b2 b3 b4", "10101", {1, 3}},
        {"show selected",   &Manager::bShowSel,     {2},       "",      "b0 b1 b2 b3 b4", "00100", {2}},
        {"show none",       &Manager::bShowSel,     {},        "",      "b0 b1 b2 b3 b4", "00000", {}},
        {"hide selected",   &Manager::bHideSel,     {2},       "00000", "b0 b1 b2 b3 b4", "11011", {2}},
        {"hide none",       &Manager::bHideSel,     {},        "00000", "b0 b1 b2 b3 b4", "11111", {}},
        {"delete",          &Manager::bDelete,      {0, 2},    "",      "b1 b3 b4",       "111",   {}},
        {"delete nothing",  &Manager::bDelete,      {},        "",      "b0 b1 b2 b3 b4", "11111", {}},
        {"duplicate",       &Manager::bDuplicte,    {0, 2},    "",      "b0 b1 b2 b3 b4 b0 b2", "1111111", {0, 2}},
        {"select none",     &Manager::bSelectNone,  {1, 3},    "",      "b0 b1 b2 b3 b4", "11111", {}},
        {"select all",      &Manager::bSelectAll,   {1},       "",      "b0 b1 b2 b3 b4", "11111", {0, 1, 2, 3, 4}},
        {"invert",          &Manager::bSelectInvert,{1, 3},    "",      "b0 b1 b2 b3 b4", "11111", {0, 2, 4}},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Labels any failure with the case name, since every case runs through the same checks.
        SCOPED_TRACE(c.name);
        Manager m;
        ScriptedAlerts alerts;
        VexaDocument& d = openFive(m);
        // The loop runs only when hiddenBefore has a first character. Each non-empty pattern has
        // five characters, one per buffer, so hiddenBefore[i] stays inside the string.
        for (std::size_t i = 0; i < d.DB.size() && *c.hiddenBefore; ++i)
            d.DB[i]->show = c.hiddenBefore[i] == '1';
        // The selection is set on the manager, and the action under test reads it from there.
        m.setSelectedBufferRows(c.selected);
        (m.*c.action)();
        EXPECT_EQ(names(d), QLatin1String(c.names));
        EXPECT_EQ(shown(d), QLatin1String(c.shown));
        EXPECT_EQ(m.selectedBufferRows(), c.selection);
        // On a document with buffers, none of these actions beeps or raises an alert.
        EXPECT_EQ(alerts.beeps(), 0);
        EXPECT_TRUE(alerts.requests().empty());
    }
}

TEST(MenuActions, ErrorColumnsOrderAndTheCurrentBuffer)
{
    Manager m;
    ScriptedAlerts alerts;
    VexaDocument& d = openFive(m);
    // Only rows 1 and 4 are selected, so buffer 0 must keep its errors after bRemoveError.
    m.setSelectedBufferRows({1, 4});
    m.bRemoveError();
    EXPECT_TRUE(d.DB[0]->haserror());
    EXPECT_FALSE(d.DB[1]->haserror());
    EXPECT_FALSE(d.DB[4]->haserror());

    // Moving the current buffer; nothing happens at the ends.
    d.current = 0;
    // The current buffer is already first, so moving it up leaves the order as it is.
    m.bMoveUp();
    EXPECT_EQ(names(d), QStringLiteral("b0 b1 b2 b3 b4"));
    // Swaps b0 with b1, and the current index follows the moved buffer to 1.
    m.bMoveDown();
    EXPECT_EQ(names(d), QStringLiteral("b1 b0 b2 b3 b4"));
    EXPECT_EQ(d.current, 1);
    d.current = 4;
    // Index 4 is the last row, so moving it down does nothing.
    m.bMoveDown();
    EXPECT_EQ(names(d), QStringLiteral("b1 b0 b2 b3 b4"));
    // Swaps the buffers at 4 and 3: "b1 b0 b2 b3 b4" becomes "b1 b0 b2 b4 b3", and current follows
    // to 3.
    m.bMoveUp();
    EXPECT_EQ(names(d), QStringLiteral("b1 b0 b2 b4 b3"));
    EXPECT_EQ(d.current, 3);

    // Stepping wraps both ways and shows the buffer under the list.
    m.nextBuffer();
    EXPECT_EQ(d.current, 4);
    // From the last index 4, next wraps to 0. The data pane then shows the comment of the buffer
    // now at row 0, which is b1 after the moves above.
    m.nextBuffer();
    EXPECT_EQ(d.current, 0);
    EXPECT_EQ(m.dataPanes().dataComment->text(), QStringLiteral("b1"));
    // From 0, previous wraps to the last index 4. After the swap, that row holds b3.
    m.previousBuffer();
    EXPECT_EQ(d.current, 4);
    EXPECT_EQ(m.dataPanes().dataComment->text(), QStringLiteral("b3"));

    // The new buffer is appended at index 5, becomes current and is named "new", all without a
    // beep.
    m.newBuffer();
    EXPECT_EQ(d.bufferCount(), 6);
    EXPECT_EQ(d.current, 5);
    EXPECT_EQ(d.DB.back()->comment, QStringLiteral("new"));
    EXPECT_EQ(alerts.beeps(), 0);
}

TEST(MenuActions, WithoutADocumentEveryActionBeepsAndChangesNothing)
{
    Manager m;
    ScriptedAlerts alerts;
    VexaDocument& d = openFive(m);
    m.setSelectedBufferRows({0, 1});
    // The window closes: nothing is current any more.
    Manager::windowOf(&d)->close();
    // Closing the window leaves no current document, which is the precondition for every action
    // below.
    ASSERT_EQ(m.current.document, nullptr);

    using Action = std::function<void(Manager&)>;
    // Each of these 19 actions, twelve buffer actions, four deletions and the three clipboard
    // calls, must beep exactly once when no document is current.
    const Action beeping[] = {
        &Manager::bShow,
        &Manager::bHide,
        &Manager::bShowSel,
        &Manager::bHideSel,
        &Manager::bDelete,
        &Manager::bDuplicte,
        &Manager::bSelectAll,
        &Manager::bSelectNone,
        &Manager::bSelectInvert,
        &Manager::bRemoveError,
        &Manager::bMoveUp,
        &Manager::bMoveDown,
        &Manager::deleteSubview,
        &Manager::deleteAllSubviews,
        &Manager::deleteAllTextObjects,
        &Manager::deleteAllGraphicObjects,
        [](Manager& c) { c.clipboard().copy(); },
        [](Manager& c) { c.clipboard().cut(); },
        [](Manager& c) { c.clipboard().paste(); },
    };
    for (const Action& a : beeping)
        a(m);
    // Each action beeped once, so the count equals the number of entries in the list.
    EXPECT_EQ(alerts.beeps(), int(std::size(beeping)));
    // These three stay quiet.
    m.newBuffer();
    m.nextBuffer();
    m.previousBuffer();
    // The beep count is unchanged, so newBuffer, nextBuffer and previousBuffer return quietly
    // without a document.
    EXPECT_EQ(alerts.beeps(), int(std::size(beeping)));
    EXPECT_TRUE(alerts.requests().empty());
}

TEST(MenuActions, SubviewsTextsAndGraphicsAreDeletedAndForgotten)
{
    Manager m;
    ScriptedAlerts alerts;
    VexaDocument& main = openFive(m);
    // Two sub-views, each with a view in the main window.
    DocumentWindowQt* w = Manager::windowOf(&main);
    // Two sub-views side by side, at x = 10 and x = 130, each holding one text box, so deleting a
    // sub-view also takes away a text box that can be current.
    for (int i = 0; i < 2; ++i)
        AppFixtures::addSubview(m, main, QRectF(10 + 120 * i, 10, 100, 80))
            ->T.push_back(std::make_unique<FakeText>());
    VexaDocument* first = main.SPD[0].get();

    // A main document has no sub-view to delete.
    m.deleteSubview();
    // The current document is the main one, so deleteSubview finds no sub-view: it beeps once and
    // both sub-views stay.
    EXPECT_EQ(alerts.beeps(), 1);
    EXPECT_EQ(main.SPD.size(), 2u);

    // The current sub-view with its current text box.
    m.setCurrentDoc(first, &main);
    m.setCurrentText(first->T.front().get());
    ASSERT_NE(m.current.text, nullptr);
    // Deletes the current sub-view together with its view in the main window. Current falls back
    // to the main document, and the current text box, which lived in the deleted sub-view, is
    // cleared.
    m.deleteSubview();
    EXPECT_EQ(main.SPD.size(), 1u);
    EXPECT_EQ(w->subviewViews.size(), 1u);
    EXPECT_EQ(m.current.document, &main);
    EXPECT_EQ(m.current.main, &main);
    EXPECT_EQ(m.current.text, nullptr);

    // All the rest, from a sub-view too.
    m.setCurrentDoc(main.SPD[0].get(), &main);
    // Called while a sub-view is current: all sub-views and their views go, and the main document
    // becomes current again.
    m.deleteAllSubviews();
    EXPECT_TRUE(main.SPD.empty());
    EXPECT_TRUE(w->subviewViews.empty());
    EXPECT_EQ(m.current.document, &main);

    // Texts and graphics: the current ones are forgotten with them.
    main.T.push_back(std::make_unique<FakeText>());
    main.T.push_back(std::make_unique<FakeText>());
    main.G.push_back(std::make_unique<FakeGraphic>());
    m.setCurrentText(main.T.back().get());
    // Removes only the text boxes, clearing the current one among them. The single graphic stays.
    m.deleteAllTextObjects();
    EXPECT_TRUE(main.T.empty());
    EXPECT_EQ(m.current.text, nullptr);
    EXPECT_EQ(main.G.size(), 1u);
    m.setCurrentGraphic(main.G.back().get());
    m.deleteAllGraphicObjects();
    EXPECT_TRUE(main.G.empty());
    EXPECT_EQ(m.current.graphic, nullptr);
    // The only beep is still the one from deleteSubview on the main document.
    EXPECT_EQ(alerts.beeps(), 1);
}

TEST(MenuActions, TheMenusCarryTheActions)
{
    Manager m;
    ScriptedAlerts alerts;
    VexaDocument& d = openFive(m);
    // Returns the first action whose text matches exactly, or nullptr, so a missing menu item
    // fails the ASSERT_NE checks instead of crashing.
    auto find = [](QMenu* menu, const QString& title) -> QAction* {
        for (QAction* a : menu->actions())
            if (a->text() == title)
                return a;
        return nullptr;
    };
    // Cut, Copy, Paste follow Undo and Redo.
    const QList<QAction*> edit = m.menus().edit->actions();
    // Cut, Copy and Paste are located relative to Redo, so items added before Redo do not break
    // the test.
    const qsizetype redo = edit.indexOf(m.menus().redo);
    ASSERT_GE(redo, 0);
    // Ensures the four entries after Redo exist before they are indexed.
    ASSERT_GT(edit.size(), redo + 4);
    EXPECT_TRUE(edit[redo + 1]->isSeparator());
    EXPECT_EQ(edit[redo + 2]->text(), QStringLiteral("Cut"));
    EXPECT_EQ(edit[redo + 3]->text(), QStringLiteral("Copy"));
    EXPECT_EQ(edit[redo + 4]->text(), QStringLiteral("Paste"));
    EXPECT_EQ(edit[redo + 3]->shortcut(), QKeySequence(QKeySequence::Copy));

    // Every document window carries the buffer menu.
    EXPECT_TRUE(Manager::windowOf(&d)->menuBar()->actions().contains(m.menus().buffer->menuAction()));
    // With only row 3 selected, triggering "Hide Only Selected" hides b3 alone, giving "11101".
    m.setSelectedBufferRows({3});
    QAction* hide = find(m.menus().buffer, QStringLiteral("Hide Only Selected"));
    ASSERT_NE(hide, nullptr);
    hide->trigger();
    EXPECT_EQ(shown(d), QStringLiteral("11101"));
    ASSERT_NE(find(m.menus().graph, QStringLiteral("Delete All Subviews")), nullptr);
}

TEST(MenuActions, GraphMenuScalesTheChosenAxisPair)
{
    Manager m;
    ScriptedAlerts alerts;
    VexaDocument& d = openFive(m); // x and y 0..4 on pair 1
    // One menu choice, one user event: its undo group closes after it.
    auto trigger = [&](const char* title) {
        for (QAction* a : m.menus().graph->actions())
            if (a->text() == QLatin1String(title)) {
                a->trigger();
                d.undoManager().closeImplicitGroup();
                return;
            }
        ADD_FAILURE() << "no menu item " << title;
    };
    // Sets both axis pairs to the same ranges, so any change on the pair that was not chosen shows
    // up.
    auto setRanges = [&](double x0, double x1, double y0, double y1) {
        d.xmin1 = d.xmin2 = x0;
        d.xmax1 = d.xmax2 = x1;
        d.ymin1 = d.ymin2 = y0;
        d.ymax1 = d.ymax2 = y1;
    };
    auto ranges = [&](int pair) {
        return pair == Pair1 ? std::vector<double>{d.xmin1, d.xmax1, d.ymin1, d.ymax1}
                             : std::vector<double>{d.xmin2, d.xmax2, d.ymin2, d.ymax2};
    };

    // Rescale fits pair 1 around the data and leaves pair 2 alone.
    setRanges(100, 200, 100, 200);
    // Chooses pair 1 only, so every range change below must leave pair 2 alone.
    m.axisPairChoice()->button(Pair1)->setChecked(true);
    trigger("Rescale");
    EXPECT_LE(d.xmin1, 0);
    EXPECT_GE(d.xmax1, 4);
    // The data spans 0..4, so the range now covers it. xmax1 below 100 shows the old 100..200
    // range was replaced rather than widened.
    EXPECT_LT(d.xmax1, 100);
    EXPECT_LE(d.ymin1, 0);
    EXPECT_GE(d.ymax1, 4);
    EXPECT_EQ(ranges(Pair2), (std::vector<double>{100, 200, 100, 200}));

    // Zoom Out widens by a tenth of the range at each end, Zoom In narrows
    // likewise; each is one undo step.
    setRanges(0, 10, 0, 20);
    // x range 0..10 is 10 wide, so a tenth is 1 and the range becomes -1..11. y range 0..20 gives
    // a tenth of 2, so it becomes -2..22.
    trigger("Zoom Out");
    EXPECT_EQ(ranges(Pair1), (std::vector<double>{-1, 11, -2, 22}));
    EXPECT_EQ(ranges(Pair2), (std::vector<double>{0, 10, 0, 20}));
    // From -1..11, which is 12 wide, a tenth is 1.2, giving 0.2..9.8. From -2..22, which is 24
    // wide, a tenth is 2.4, giving an upper end of 19.6.
    trigger("Zoom In");
    EXPECT_NEAR(d.xmin1, 0.2, 1e-12);
    EXPECT_NEAR(d.xmax1, 9.8, 1e-12);
    EXPECT_NEAR(d.ymax1, 19.6, 1e-12);
    // Undo reverses only the Zoom In step and restores the Zoom Out ranges.
    m.undo();
    EXPECT_EQ(ranges(Pair1), (std::vector<double>{-1, 11, -2, 22}));

    // Both pairs chosen: both zoom.
    setRanges(0, 10, 0, 20);
    // With both pairs chosen, the same Zoom Out arithmetic applies to pair 2 as well.
    m.axisPairChoice()->button(PairBoth)->setChecked(true);
    trigger("Zoom Out");
    EXPECT_EQ(ranges(Pair1), (std::vector<double>{-1, 11, -2, 22}));
    EXPECT_EQ(ranges(Pair2), (std::vector<double>{-1, 11, -2, 22}));
    EXPECT_EQ(alerts.beeps(), 0);
}

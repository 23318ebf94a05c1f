/*
 * Checks the plot document against a fake controller and a fake view that only count their updates
 * and redraws. Each test makes a VexaDocument on the fixture's FakeManager, fills its buffer list
 * DB directly, and then checks defaults, current-buffer wrapping, deletion, duplication,
 * selection, setters and replot. Replot is where the view draws once, the controller updates once
 * and listeners hear of any setting changes held back until then. Most tests count these three
 * effects to prove that an operation causes exactly one of each, or none. The sub-view test shows
 * that a sub-document's replot goes through its main document, MPD.
 */
#include "model/VexaDocument.h"

#include "Fakes.h"
#include "platform/Color.h"
#include "platform/Font.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

class VexaDocumentTest : public ::testing::Test {
protected:
    // Shared by every document a test makes, so its update count and selectedRows are read across
    // them; gtest builds a fresh fixture per test, so counts start at zero.
    FakeManager manager;

    // Appends n empty buffers whose comment is their index as text, so a test can tell by comment
    // which buffers a call kept or picked. Numbering restarts at 0 on each call, so n=3 gives "0",
    // "1", "2" whatever the list already holds.
    static void addBuffers(VexaDocument& d, int n)
    {
        for (int i = 0; i < n; ++i) {
            d.DB.push_back(std::make_unique<DataBuffer>());
            d.DB.back()->comment = QString::number(i);
        }
    }
    // Turns a returned buffer list into its comments, in order, so a selection compares directly
    // against a QStringList.
    static QStringList comments(const std::vector<DataBuffer*>& list)
    {
        QStringList out;
        for (auto* b : list)
            out << b->comment;
        return out;
    }
};

TEST_F(VexaDocumentTest, NewDocumentHasTheDefaultLayout)
{
    VexaDocument d(&manager);
    EXPECT_TRUE(d.DB.empty());
    EXPECT_EQ(d.M, &manager);
    // A document made with a controller is its own main document.
    EXPECT_EQ(d.MPD, &d);
    for (double v : {d.xmin1, d.ymin1, d.xmin2, d.ymin2})
        EXPECT_EQ(v, 0);
    for (double v : {d.xmax1, d.ymax1, d.xmax2, d.ymax2})
        EXPECT_EQ(v, 1);
    // Only the first two axes are shown in the default layout, and each of the four axes has its
    // own align value.
    const int shown[] = {1, 1, 0, 0};
    const int align[] = {2, 4, 6, 8};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(d.axes[i].axis, shown[i]) << i;
        EXPECT_EQ(d.axes[i].align, align[i]) << i;
    }
    EXPECT_EQ(d.page.marginleft, 80);
    EXPECT_EQ(d.page.marginright, 10);
    EXPECT_EQ(d.page.margintop, 10);
    EXPECT_EQ(d.page.marginbottom, 80);
    EXPECT_EQ(d.axes[3].gridcolor, Color::darkGray());
    EXPECT_EQ(d.legend.legendbgcolor, Color::white());
    EXPECT_EQ(d.axes[0].numfont.pointSizeF(), 14);
    EXPECT_EQ(d.axes[2].textfont.pointSizeF(), 18);
    EXPECT_EQ(d.legend.legendfont.pointSizeF(), 14);
    EXPECT_EQ(d.legend.legendx, -1);
    EXPECT_EQ(d.axes[1].numoff, 5);
    EXPECT_EQ(d.axes[0].expoff, 5);
    EXPECT_EQ(d.axes[0].gridwidth, 0.5);
}

TEST_F(VexaDocumentTest, FontsAndNewBuffersFollowTheDefaultsItIsMadeWith)
{
    DocumentDefaults defaults;
    defaults.numberFont = *Font::withName("Times-Roman", 22);
    defaults.titleFont = Font::userFont(30);
    defaults.legendFont = Font::userFont(9);
    defaults.buffer.style.symbolsize = 6;
    defaults.buffer.dynsize = QStringLiteral("y*2");
    // The defaults are handed over at construction, so every axis and the legend start with these
    // fonts instead of the built-in ones.
    VexaDocument d(&manager, defaults);
    for (const AxisSettings& a : d.axes) {
        EXPECT_EQ(a.numfont, defaults.numberFont);
        EXPECT_EQ(a.textfont, defaults.titleFont);
    }
    EXPECT_EQ(d.legend.legendfont, defaults.legendFont);

    // The new buffer takes its style and size expression from the defaults the document was made
    // with, not from BufferDefaults{}.
    d.newBuffer();
    ASSERT_EQ(d.bufferCount(), 1);
    EXPECT_EQ(d.DB[0]->style.symbolsize, 6);
    EXPECT_EQ(d.DB[0]->dynsize, QStringLiteral("y*2"));
    // A buffer given back its default style keeps its own size expression
    // when the defaults hold none.
    d.DB[0]->dynsize = QStringLiteral("x");
    d.DB[0]->style.symbolsize = 1;
    d.DB[0]->setDefaultStyle(BufferDefaults{});
    EXPECT_EQ(d.DB[0]->style, BufferStyle());
    EXPECT_EQ(d.DB[0]->dynsize, QStringLiteral("x"));
}

TEST_F(VexaDocumentTest, SetDefaultsLeavesContentColoursAndAxisModesAlone)
{
    VexaDocument d(&manager);
    addBuffers(d, 2);
    d.axes[1].axismode = AxisLog;
    d.axes[0].axistext = "Time";
    d.page.framecolor = QColor(1, 2, 3);
    d.axes[2].axis = 1;
    d.xmax1 = 50;
    d.current = 1;
    // setDefaults resets layout state (axis visibility, plot ranges, current buffer) but keeps the
    // buffers, axis modes, axis texts and the frame colour.
    d.setDefaults();
    EXPECT_EQ(d.DB.size(), 2u);
    EXPECT_EQ(d.axes[1].axismode, AxisLog);
    EXPECT_EQ(d.axes[0].axistext, "Time");
    EXPECT_EQ(d.page.framecolor, QColor(1, 2, 3));
    // Axis 2 was switched on above and goes back to hidden, as in the default layout.
    EXPECT_EQ(d.axes[2].axis, 0);
    EXPECT_EQ(d.xmax1, 1);
    EXPECT_EQ(d.current, 0);
}

TEST_F(VexaDocumentTest, NewBufferBecomesCurrentAndReplots)
{
    VexaDocument d(&manager);
    FakeView view;
    d.PV = &view;
    addBuffers(d, 3);
    d.newBuffer();
    // The new buffer is appended after the three existing ones and becomes current.
    EXPECT_EQ(d.current, 3);
    EXPECT_EQ(d.DB[3]->comment, "new");
    EXPECT_EQ(view.displays, 1);
    EXPECT_EQ(manager.updates, 2); // once by the operation, once by the replot
}

TEST_F(VexaDocumentTest, CurrentBufferWrapsAndRecovers)
{
    VexaDocument d(&manager);
    // With no buffers the lookup returns null and leaves the out-of-range current as it is.
    d.current = 5;
    EXPECT_EQ(d.getCurrentDataBuffer(), nullptr);
    EXPECT_EQ(d.current, 5); // unchanged while there is nothing
    // On an empty list both stepping directions settle on 0 rather than wrapping.
    d.incCurrentDataBuffer();
    EXPECT_EQ(d.current, 0);
    d.current = 4;
    d.decCurrentDataBuffer();
    EXPECT_EQ(d.current, 0);

    addBuffers(d, 3);
    d.current = 2;
    // With three buffers, stepping up from 2 wraps to 0 and stepping down from 0 wraps to 2.
    d.incCurrentDataBuffer();
    EXPECT_EQ(d.current, 0);
    d.decCurrentDataBuffer();
    EXPECT_EQ(d.current, 2);

    // Deleting the current last buffer leaves current past the end until the
    // next lookup brings it back.
    d.DB[2]->setRm();
    d.deleteBuffer();
    EXPECT_EQ(d.current, 2);
    // current is 2 but only two buffers remain, so the current selection is empty until
    // getCurrentDataBuffer resets current to 0.
    EXPECT_TRUE(d.getDataBuffer(SelectCurrent).empty());
    EXPECT_EQ(d.getCurrentDataBuffer(), d.DB[0].get());
    EXPECT_EQ(d.current, 0);
}

TEST_F(VexaDocumentTest, DeleteBufferRemovesEveryMarkedBuffer)
{
    VexaDocument d(&manager);
    FakeView view;
    d.PV = &view;
    addBuffers(d, 5);
    d.DB[1]->setRm();
    d.DB[2]->setRm();
    d.DB[4]->setRm();
    // All three marked buffers go in one call, and the survivors keep their order: "0" then "3".
    d.deleteBuffer();
    ASSERT_EQ(d.DB.size(), 2u);
    EXPECT_EQ(d.DB[0]->comment, "0");
    EXPECT_EQ(d.DB[1]->comment, "3");
    EXPECT_EQ(view.displays, 1);

    d.deleteBuffer(); // nothing marked: same list, still a replot
    EXPECT_EQ(d.DB.size(), 2u);
    EXPECT_EQ(view.displays, 2);
}

TEST_F(VexaDocumentTest, DuplicateBufferCopiesOrDoesNothing)
{
    VexaDocument d(&manager);
    FakeView view;
    d.PV = &view;
    addBuffers(d, 2);
    d.DB[1]->addDoubleValue(3, 4);
    d.current = 0;
    // With two buffers, -1 and 2 are both out of range, so nothing is copied, drawn or updated.
    for (int bad : {-1, 2}) {
        d.duplicateBuffer(bad);
        EXPECT_EQ(d.DB.size(), 2u);
    }
    EXPECT_EQ(view.displays, 0);
    EXPECT_EQ(manager.updates, 0);

    d.duplicateBuffer(1);
    ASSERT_EQ(d.DB.size(), 3u);
    // The copy is a separate object that is appended at the end, so current stays on 0.
    EXPECT_NE(d.DB[2].get(), d.DB[1].get());
    EXPECT_EQ(d.DB[2]->X, d.DB[1]->X);
    EXPECT_EQ(d.DB[2]->havexminmax, 1); // extents recomputed at once
    EXPECT_EQ(d.DB[2]->xmax, 3);
    EXPECT_EQ(d.current, 0);
    EXPECT_EQ(view.displays, 1);
}

TEST_F(VexaDocumentTest, GetDataBufferBySelection)
{
    VexaDocument d(&manager);
    addBuffers(d, 3);
    // Hiding buffer 1 takes it out of every shown selection.
    d.DB[1]->show = 0;
    d.current = 2;
    EXPECT_EQ(comments(d.getDataBuffer(SelectCurrent)), QStringList{"2"});
    EXPECT_EQ(comments(d.getDataBuffer(SelectShown)), (QStringList{"0", "2"}));

    // Row 1 is hidden and row 5 is past the list, so no selected row names a shown buffer.
    manager.selectedRows = {1, 5};
    EXPECT_TRUE(d.getDataBuffer(SelectShownSelected).empty());
    manager.selectedRows = {0, 1, 2, 9};
    // Selected rows are kept only where they name a shown, existing buffer; row 9 is ignored.
    EXPECT_EQ(comments(d.getDataBuffer(SelectShownSelected)), (QStringList{"0", "2"}));
    // Selector codes 7 and -1 match no selection and give empty lists.
    EXPECT_TRUE(d.getDataBuffer(7).empty());
    EXPECT_TRUE(d.getDataBuffer(-1).empty());
    // With no argument the call returns the buffer list itself, not a copy.
    EXPECT_EQ(&d.getDataBuffer(), &d.DB);
}

TEST_F(VexaDocumentTest, ReplotRedrawsRefreshesAndTellsTheListenersOnce)
{
    VexaDocument d(&manager);
    FakeView view;
    d.PV = &view;
    std::vector<bool> told;
    // listen returns a handle that keeps the listener until cancel; each call records whether the
    // change carried setting changes.
    auto listening = d.listen([&told](const DocumentChange& c) { told.push_back(c.settings); });
    d.replot();
    EXPECT_EQ(view.displays, 1);
    EXPECT_EQ(manager.updates, 1);
    EXPECT_EQ(told, std::vector<bool>{false}); // no setting changed

    // Setting changes wait for the replot, which tells of them once.
    d.setPage(&PageSettings::marginleft, 12.0, VexaDocument::Redraw::Later);
    d.setLegend(&LegendSettings::legendx, 40.0, VexaDocument::Redraw::Later);
    // Redraw::Later holds both changes back, so the listeners hear nothing yet.
    EXPECT_EQ(told.size(), 1u);
    d.replot();
    d.replot();
    // The first replot reports the two held changes as one; the second has nothing pending and
    // reports false.
    EXPECT_EQ(told, (std::vector<bool>{false, true, false}));

    listening.cancel();
    d.replot();
    EXPECT_EQ(told.size(), 3u);

    VexaDocument bare; // no view, no listener, no controller
    // The test passes if replot copes without a view, listener or controller.
    bare.replot();
}

// Every setter of a setting: what it is asked to do, whether that is a
// change, and how many redraws it makes.
TEST_F(VexaDocumentTest, SettingSettersSkipUnchangedValuesAndReplotOnRequest)
{
    using Redraw = VexaDocument::Redraw;
    // NaN never compares equal to itself, so the NaN-over-NaN case checks that a setter still sees
    // no change there.
    const double NaN = std::nan("");
    struct Case {
        const char* what;
        std::function<bool(VexaDocument&, Redraw)> set;
        bool changes;
    };
    // Each case runs on a fresh document with two buffers, "0" and "1", current 0 and the default
    // layout. The expected results follow from that: marginleft is already 80, buffer 2 and pair 3
    // do not exist, and buffer 0's y pair is 1.
    const Case cases[] = {
        {"page number",
         [](VexaDocument& d, Redraw r) { return d.setPage(&PageSettings::marginleft, 55.0, r); }, true},
        {"page, same number",
         [](VexaDocument& d, Redraw r) { return d.setPage(&PageSettings::marginleft, 80.0, r); }, false},
        {"page colour",
         [](VexaDocument& d, Redraw r) { return d.setPage(&PageSettings::framecolor, Qt::red, r); }, true},
        {"legend switch",
         [](VexaDocument& d, Redraw r) { return d.setLegend(&LegendSettings::plotlegend, 1, r); }, true},
        {"legend, same switch",
         [](VexaDocument& d, Redraw r) { return d.setLegend(&LegendSettings::legendbg, 0, r); }, false},
        {"axis text",
         [](VexaDocument& d, Redraw r) { return d.setAxis(AxisY2, &AxisSettings::axistext, "y2", r); }, true},
        {"axis, same mode",
         [](VexaDocument& d, Redraw r) { return d.setAxis(AxisX1, &AxisSettings::axismode, 0, r); }, false},
        {"axis out of range",
         [](VexaDocument& d, Redraw r) { return d.setAxis(4, &AxisSettings::grid, 1, r); }, false},
        {"negative axis", [](VexaDocument& d, Redraw r) { return d.setAxis(-1, &AxisSettings::grid, 1, r); },
         false},
        {"axis NaN over NaN",
         [NaN](VexaDocument& d, Redraw r) {
             d.axes[1].angle = NaN;
             return d.setAxis(AxisY1, &AxisSettings::angle, NaN, r);
         },
         false},
        {"buffer style",
         [](VexaDocument& d, Redraw r) { return d.setBufferStyle(1, &BufferStyle::symbol, 7, r); }, true},
        {"buffer, same style",
         [](VexaDocument& d, Redraw r) { return d.setBufferStyle(0, &BufferStyle::plotlines, 1, r); }, false},
        {"missing buffer",
         [](VexaDocument& d, Redraw r) { return d.setBufferStyle(2, &BufferStyle::symbol, 7, r); }, false},
        {"error bars",
         [](VexaDocument& d, Redraw r) { return d.setErrorBars(0, &ErrorBarSettings::errorbary, 3, r); },
         true},
        {"legend entry", [](VexaDocument& d, Redraw r) { return d.setBufferLegend(1, false, r); }, true},
        {"same size expression", [](VexaDocument& d, Redraw r) { return d.setDynamicSize(0, QString(), r); },
         false},
        {"size expression", [](VexaDocument& d, Redraw r) { return d.setDynamicSize(0, "y*2", r); }, true},
        {"hidden", [](VexaDocument& d, Redraw r) { return d.setShown(1, false, r); }, true},
        {"shown, as it is", [](VexaDocument& d, Redraw r) { return d.setShown(0, true, r); }, false},
        {"missing buffer hidden", [](VexaDocument& d, Redraw r) { return d.setShown(2, false, r); }, false},
        {"x pair", [](VexaDocument& d, Redraw r) { return d.setPair(1, Direction::X, 2, r); }, true},
        {"y pair, as it is", [](VexaDocument& d, Redraw r) { return d.setPair(0, Direction::Y, 1, r); },
         false},
        {"no such pair", [](VexaDocument& d, Redraw r) { return d.setPair(0, Direction::Y, 3, r); }, false},
        {"pair toggled",
         [](VexaDocument& d, Redraw r) {
             // Toggled back and forth, the second asking would change it.
             return d.DB[0]->belongy == 1 && d.togglePair(0, Direction::Y, r);
         },
         true},
        {"comment", [](VexaDocument& d, Redraw r) { return d.setComment(1, "fit", r); }, true},
        {"same comment", [](VexaDocument& d, Redraw r) { return d.setComment(0, "0", r); }, false},
        {"source", [](VexaDocument& d, Redraw r) { return d.setSource(0, "lab", r); }, true},
        {"current buffer", [](VexaDocument& d, Redraw r) { return d.setCurrent(1, r); }, true},
        {"same current buffer", [](VexaDocument& d, Redraw r) { return d.setCurrent(0, r); }, false},
        {"current beyond the list", [](VexaDocument& d, Redraw r) { return d.setCurrent(2, r); }, false},
    };
    // Every case runs twice, once drawing at once and once deferring the redraw to an explicit
    // replot.
    for (const Case& c : cases)
        for (Redraw redraw : {Redraw::Now, Redraw::Later}) {
            VexaDocument d(&manager);
            FakeView view;
            d.PV = &view;
            addBuffers(d, 2);
            std::vector<bool> told;
            auto listening = d.listen([&told](const DocumentChange& ch) { told.push_back(ch.settings); });
            const bool now = redraw == Redraw::Now;
            EXPECT_EQ(c.set(d, redraw), c.changes) << c.what << " now " << now;
            // Only a real change asked to draw now redraws, and only once; a deferred one draws
            // nothing yet.
            EXPECT_EQ(view.displays, c.changes && now ? 1 : 0) << c.what << " now " << now;
            // Asked again, the value is already there.
            EXPECT_FALSE(c.set(d, redraw)) << c.what << " now " << now;
            // The listeners hear of a change once, at the replot that shows
            // it; of no change, never.
            if (!now)
                d.replot();
            // Traced: Now with a change gives {true}; Now with no change gives {}; Later with a
            // change gives {true} at the replot; Later with no change still replots once and gives
            // {false}.
            EXPECT_EQ(told, std::vector<bool>(c.changes || !now ? 1 : 0, c.changes))
                << c.what << " now " << now;
        }
}

TEST_F(VexaDocumentTest, SubviewReplotIsItsMainDocumentsReplot)
{
    VexaDocument main(&manager);
    FakeView view;
    main.PV = &view;
    auto sub = std::make_unique<VexaDocument>();
    FakeView subView;
    sub->PV = &subView;
    sub->subview = 1;
    // The sub-view is made without a controller and reaches one only through its main document.
    sub->MPD = &main;
    VexaDocument* s = sub.get();
    main.SPD.push_back(std::move(sub));

    std::vector<bool> mainTold, subTold;
    auto onMain = main.listen([&mainTold](const DocumentChange& c) { mainTold.push_back(c.settings); });
    auto onSub = s->listen([&subTold](const DocumentChange& c) { subTold.push_back(c.settings); });
    s->setAxis(AxisX1, &AxisSettings::grid, 1, VexaDocument::Redraw::Later);
    // The sub-view's replot draws the main view, not its own, and updates the controller once.
    s->replot();
    EXPECT_EQ(view.displays, 1);
    EXPECT_EQ(subView.displays, 0);
    EXPECT_EQ(manager.updates, 1);
    // The main document tells of the sub-view's setting change.
    EXPECT_EQ(mainTold, std::vector<bool>{true});
    // The sub-view's own listener is not called, because the report comes from the main document.
    EXPECT_TRUE(subTold.empty());

    s->MPD = nullptr; // an orphaned sub-view replots nothing
    s->replot();
    // The counts stay at 1, so the orphaned replot drew and updated nothing.
    EXPECT_EQ(view.displays, 1);
    EXPECT_EQ(manager.updates, 1);
}

TEST_F(VexaDocumentTest, UpdateAutoTextsReplacesEveryTextBox)
{
    // Counts its two overridden calls through pointers to the test's locals, so both boxes add to
    // the same totals.
    struct Box : TextBoxItem {
        int* placed;
        int* shown;
        Box(int* p, int* s)
                : placed(p)
                , shown(s)
        {
        }
        void doAutoPos() override { ++*placed; }
        void setNeedsDisplay() override { ++*shown; }
    };
    int placed = 0, shown = 0;
    VexaDocument d(&manager);
    d.T.push_back(std::make_unique<Box>(&placed, &shown));
    d.T.push_back(std::make_unique<Box>(&placed, &shown));
    // Each text box is placed once and marked for display once: two boxes give 2 and 2.
    d.updateAutoTexts();
    EXPECT_EQ(placed, 2);
    EXPECT_EQ(shown, 2);
}

} // namespace

// The tools that change how the data are viewed: pan, zoom by rectangle and
// by click (linear and logarithmic), measure, the legend, sub-views made,
// moved and sized; each gesture one undo step.

#include "ToolFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Ranges = std::array<double, 8>;

// Compares the eight range values within 1e-9 each and names the index that failed; the want
// tables list pair 1's X bounds, then its Y bounds, then pair 2's bounds in the same order.
void expectRanges(const Ranges& got, const Ranges& want)
{
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_NEAR(got[i], want[i], 1e-9) << "range value " << i;
}

// The ranges every ToolGraph starts with; pair 2 spans ten times pair 1, so a rectangle over data
// 25..75 of pair 1 becomes 250..750 on pair 2.
const Ranges unchanged = {0, 100, 0, 100, 0, 1000, 0, 1000};

TEST(MouseTools, ZoomRectangleSetsTheChosenPairsInOneUndoStep)
{
    struct Case {
        const char* name;
        // 1 or 2 limits the tool to that pair; 0 changes both, as the table shows.
        int pairs;
        QPointF from, to; // data values of pair 1
        Ranges want;
    };
    // A rectangle with no width or no height, a plain click included, must leave every range as it
    // was and add no undo step; a backwards drag must give the same ranges as a forward one.
    const Case cases[] = {
        {"pair 1", 1, {25, 25}, {75, 60}, {25, 75, 25, 60, 0, 1000, 0, 1000}},
        {"pair 2", 2, {25, 25}, {75, 60}, {0, 100, 0, 100, 250, 750, 250, 600}},
        {"both pairs", 0, {25, 25}, {75, 60}, {25, 75, 25, 60, 250, 750, 250, 600}},
        {"dragged backwards", 1, {75, 60}, {25, 25}, {25, 75, 25, 60, 0, 1000, 0, 1000}},
        {"purely horizontal", 0, {25, 25}, {75, 25}, unchanged},
        {"purely vertical", 0, {25, 25}, {25, 75}, unchanged},
        {"a click", 0, {25, 25}, {25, 25}, unchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolGraph g;
        g.manager.tool = QStringLiteral("zoom");
        g.manager.pairs = c.pairs;
        g.gesture(g.at(c.from.x(), c.from.y()), g.at(c.to.x(), c.to.y()));
        expectRanges(g.ranges(), c.want);
        // Whether anything changed decides the expected undo count, so one table covers both the
        // one-step and the no-step cases.
        const bool changed = g.ranges() != unchanged;
        EXPECT_EQ(g.doc.undoManager().undoCount(), changed ? 1u : 0u);
        if (changed) {
            EXPECT_TRUE(g.doc.undoManager().undo());
            expectRanges(g.ranges(), unchanged);
        }
    }
}

TEST(MouseTools, ZoomDragDrawsABandOverTheCachedImage)
{
    ToolGraph g;
    int caches = 0;
    // The handler counts requests for the cached image: the drag must ask once and keep redraw
    // off, so the band is painted over the cache; only the release turns redraw back on.
    g.view.setCacheHandler([&] { ++caches; });
    g.manager.tool = QStringLiteral("zoom");
    g.press(g.at(10, 10));
    g.drag(g.at(30, 40));
    EXPECT_EQ(caches, 1);
    EXPECT_FALSE(g.view.redraw);
    EXPECT_EQ(g.view.pb.path().boundingRect(), QRectF(g.at(10, 10), g.at(30, 40)).normalized());
    g.release(g.at(30, 40));
    EXPECT_TRUE(g.view.redraw);
}

TEST(MouseTools, ClickZoomAboutTheReleasePoint)
{
    struct Case {
        const char* tool;
        double x0, x1, y0, y1;
    };
    // X 0..10, Y 0..100; the release at x = 2, y = 50.
    const Case cases[] = {
        {"upscale", -4.5, 8.5, -15, 115},
        {"downscale", -1.5, 5.5, 15, 85},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        ToolGraph g;
        g.doc.xmax1 = 10;
        g.manager.tool = QLatin1String(c.tool);
        g.gesture(QPointF(50 + 2 * 40, 200), QPointF(50 + 2 * 40, 200), 0);
        EXPECT_NEAR(g.doc.xmin1, c.x0, 1e-9);
        EXPECT_NEAR(g.doc.xmax1, c.x1, 1e-9);
        EXPECT_NEAR(g.doc.ymin1, c.y0, 1e-9);
        EXPECT_NEAR(g.doc.ymax1, c.y1, 1e-9);
        // Pair 2 is untouched even though pairs keeps the fixture's value.
        EXPECT_EQ(g.doc.xmax2, 1000);
        EXPECT_EQ(g.doc.undoManager().undoCount(), 1u);
    }
}

// Panning moves the ranges against the pointer: 10 units right and 5 down gives X -10..90 and Y
// 5..105. With both pairs, pair 2 shifts ten times as far because its span is ten times wider.
TEST(MouseTools, PanFollowsThePointerAndUndoesToThePress)
{
    ToolGraph g;
    g.manager.tool = QStringLiteral("range");
    g.manager.pairs = 1;
    // 10 units right and 5 down: the data follow the pointer.
    g.gesture(g.at(50, 50), g.at(60, 45), 4);
    expectRanges(g.ranges(), {-10, 90, 5, 105, 0, 1000, 0, 1000});
    ASSERT_EQ(g.doc.undoManager().undoCount(), 1u);
    // The whole drag is one undo step, and undoing it restores the ranges held at the press.
    EXPECT_TRUE(g.doc.undoManager().undo());
    expectRanges(g.ranges(), unchanged);

    g.manager.pairs = 0;
    g.gesture(g.at(50, 50), g.at(60, 45), 2);
    expectRanges(g.ranges(), {-10, 90, 5, 105, -100, 900, 50, 1050});
}

// Zooming or panning a logarithmic axis by adding values would push its
// range below zero, where nothing can be drawn: there the steps are factors.
TEST(MouseTools, LogarithmicAxesPanAndZoomByDecades)
{
    ToolGraph g;
    g.doc.axes[AxisX1].axismode = AxisLog;
    g.doc.xmin1 = 1;
    g.doc.xmax1 = 1000;
    g.manager.tool = QStringLiteral("range");
    // A third of the plot width is one decade.
    g.gesture(QPointF(250, 200), QPointF(250 + 400.0 / 3, 200));
    EXPECT_NEAR(g.doc.xmin1, 0.1, 1e-9);
    EXPECT_NEAR(g.doc.xmax1, 100, 1e-9);

    ToolGraph z;
    z.doc.axes[AxisX1].axismode = AxisLog;
    z.doc.xmin1 = 1;
    z.doc.xmax1 = 1000;
    z.manager.tool = QStringLiteral("upscale");
    z.gesture(QPointF(250, 200), QPointF(250, 200), 0); // at 10^1.5
    EXPECT_NEAR(std::log10(z.doc.xmin1), 1.5 - 1.95, 1e-9);
    EXPECT_NEAR(std::log10(z.doc.xmax1), 1.5 + 1.95, 1e-9);
}

// Measuring only records the release point as the origin; ranges and undo stack stay as they were.
TEST(MouseTools, MeasureSetsItsOriginAtTheRelease)
{
    ToolGraph g;
    g.manager.tool = QStringLiteral("measure");
    g.gesture(g.at(10, 10), g.at(20, 30), 2);
    EXPECT_TRUE(g.view.haveoloc);
    EXPECT_EQ(g.view.oloc, g.at(20, 30));
    EXPECT_EQ(g.manager.measures, 2);
    EXPECT_EQ(g.ranges(), unchanged);
    EXPECT_EQ(g.doc.undoManager().undoCount(), 0u);
}

// The legend moves by the pointer's movement in view points, (30, -20), and not by data values.
TEST(MouseTools, LegendFollowsTheDrag)
{
    ToolGraph g;
    g.manager.tool = QStringLiteral("legend");
    const double x = g.doc.legend.legendx, y = g.doc.legend.legendy;
    g.gesture(QPointF(100, 100), QPointF(130, 80), 3);
    EXPECT_DOUBLE_EQ(g.doc.legend.legendx, x + 30);
    EXPECT_DOUBLE_EQ(g.doc.legend.legendy, y - 20);
}

// A drag and release with no press before them must not move anything.
TEST(MouseTools, DragsWithoutAPressDoNothing)
{
    ToolGraph g;
    g.manager.tool = QStringLiteral("legend");
    const double x = g.doc.legend.legendx;
    g.drag(QPointF(200, 200));
    g.release(QPointF(300, 200));
    EXPECT_EQ(g.doc.legend.legendx, x);
}

// --- sub-views ----------------------------------------------------------------------------

VexaView& subviewView(const VexaDocument& sub)
{
    // Reaches a sub-view's view through its document's PV, the same pointer the window's view list
    // is expected to hold.
    return *dynamic_cast<VexaView*>(sub.PV);
}

TEST(MouseTools, SubviewToolMakesASubviewOfTheRectangle)
{
    struct Case {
        const char* name;
        QPointF from, to;
        bool made;
        QRectF frame;
    };
    // The cases bound the size rule: 6 points each way is kept and grown to 20 x 20, 5 points wide
    // makes nothing, and a backwards drag is normalized.
    const Case cases[] = {
        {"6 x 6 grows to the smallest sub-view", {100, 100}, {106, 106}, true, {100, 100, 20, 20}},
        {"5 points wide", {100, 100}, {105, 200}, false, {}},
        {"dragged down and left", {200, 300}, {100, 150}, true, {100, 150, 100, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolGraph g;
        g.manager.tool = QStringLiteral("subview");
        g.gesture(c.from, c.to);
        ASSERT_EQ(g.doc.SPD.size(), c.made ? 1u : 0u);
        if (!c.made)
            continue;
        VexaDocument& sub = *g.doc.SPD.front();
        EXPECT_EQ(subviewView(sub).frame(), c.frame);
        EXPECT_TRUE(sub.subview);
        EXPECT_EQ(sub.MPD, &g.doc);
        EXPECT_EQ(sub.W, &g.window);
        ASSERT_EQ(g.window.views.size(), 1u);
        EXPECT_EQ(g.window.views.front().get(), sub.PV);
        // A new sub-view becomes the current document, with its parent as the main one.
        EXPECT_EQ(g.manager.current.document, &sub);
        EXPECT_EQ(g.manager.current.main, &g.doc);

        // Not inside a sub-view.
        VexaView& v = subviewView(sub);
        // Events carry a point local to the sub-view and the same point in the window, offset by
        // the frame origin (100, 100).
        v.mouseDown({QPointF(2, 2), QPointF(102, 102)});
        v.mouseDragged({QPointF(15, 15), QPointF(115, 115)});
        v.mouseUp({QPointF(15, 15), QPointF(115, 115)});
        EXPECT_TRUE(sub.SPD.empty());
        EXPECT_EQ(g.doc.SPD.size(), 1u);
    }
}

TEST(MouseTools, ChangeSubviewMovesOrSizesByTheCornerGrabbed)
{
    struct Case {
        const char* name;
        QPointF press; // in the sub-view
        QPointF by; // pointer movement in the window
        int corner;
        QRectF frame;
    };
    // A 100 x 100 sub-view at (100, 100).
    const Case cases[] = {
        {"bottom-left corner, truncated distance 9", {12.9, 3}, {10, 5}, 1, {110, 105, 90, 95}},
        {"truncated distance 10 grabs nothing", {13.5, 3}, {10, 5}, 0, {110, 105, 100, 100}},
        {"bottom-right", {97, 3}, {10, 5}, 2, {100, 105, 110, 95}},
        {"top-right", {97, 97}, {10, 5}, 3, {100, 100, 110, 105}},
        {"top-left", {3, 97}, {10, 5}, 4, {110, 100, 90, 105}},
        {"past the opposite corner stops at 20 x 20", {97, 97}, {-300, -300}, 3, {100, 100, 20, 20}},
        {"bottom-left past it too", {3, 3}, {300, 300}, 1, {180, 180, 20, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolGraph g;
        g.manager.tool = QStringLiteral("subview");
        g.gesture(QPointF(100, 100), QPointF(200, 200));
        ASSERT_EQ(g.doc.SPD.size(), 1u);
        VexaDocument& sub = *g.doc.SPD.front();
        VexaView& v = subviewView(sub);
        g.manager.tool = QStringLiteral("chsubview");
        const QPointF w = c.press + QPointF(100, 100);
        v.mouseDown({c.press, w});
        EXPECT_EQ(v.movesubview, c.corner);
        // Two drag steps check that each step applies the movement from the press and not the sum
        // of both steps.
        v.mouseDragged({c.press + c.by / 2, w + c.by / 2});
        v.mouseDragged({c.press + c.by, w + c.by});
        v.mouseUp({c.press + c.by, w + c.by});
        EXPECT_EQ(v.frame(), c.frame);
    }
}

TEST(MouseTools, APressInASubviewMakesItCurrentFirst)
{
    ToolGraph g;
    g.manager.tool = QStringLiteral("subview");
    g.gesture(QPointF(100, 100), QPointF(200, 200));
    VexaDocument& sub = *g.doc.SPD.front();
    g.manager.setCurrentDoc(&g.doc, &g.doc);
    g.manager.tool = QStringLiteral("zoom");
    // Pressing in a sub-view makes it the current document before the tool acts, even though the
    // main document was current.
    subviewView(sub).mouseDown({QPointF(50, 50), QPointF(150, 150)});
    EXPECT_EQ(g.manager.current.document, &sub);
    EXPECT_EQ(g.manager.current.main, &g.doc);
}

TEST(MouseTools, HitDistanceTruncatesEachDifference)
{
    struct Case {
        QPointF p;
        bool hit;
    };
    // The cases require each difference truncated toward zero and the squared sum strictly below
    // the radius squared: 10.5 gives 100 and misses, 7.9 each way gives 49 + 49 = 98 and hits, 8
    // each way gives 128 and misses. NaN never hits.
    const Case cases[] = {
        {{9.9, 0}, true},   {{10.5, 0}, false}, {{-9.9, 0}, true},
        {{7.9, 7.9}, true}, {{8, 8}, false},    {{NAN, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VexaView::hits(c.p, QPointF(0, 0), 10), c.hit) << c.p.x() << ", " << c.p.y();
}

} // namespace

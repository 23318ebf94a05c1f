/*
 * Tests the axis-range operations of VexaDocument, which are scale, rescale, upscale, downscale
 * and the data-extent getters. Each test checks the stored ends of both axis pairs, how often the
 * view was redrawn and what the undo manager holds. The fixture connects one document to a
 * SizedView, whose display counter records replots, and to a FakeManager, whose update counter is
 * read as well. addBuffer appends data buffers that belong to one pair. Both pairs begin at 0..1
 * on each axis, so most expectations compare against that baseline.
 */
#include "model/VexaDocument.h"

#include "Fakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Fake view with a fixed bounds size. At 600 by 500 it gives the 510 by 410 plot area that the
// headroom expectations divide by.
struct SizedView : FakeView {
    QSizeF size{600, 500};
    QSizeF boundsSize() const override { return size; }
};

// The four ends of one axis pair, ordered xmin, xmax, ymin, ymax, so a whole pair is checked in
// one call.
struct Ranges {
    double x0, x1, y0, y1;
};

Ranges pair1(const VexaDocument& d)
{
    return {d.xmin1, d.xmax1, d.ymin1, d.ymax1};
}
Ranges pair2(const VexaDocument& d)
{
    return {d.xmin2, d.xmax2, d.ymin2, d.ymax2};
}

// Each end is compared with EXPECT_DOUBLE_EQ, so a value such as 10 / 25.5 matches only when the
// document computes it the same way. A failing end does not stop the others from being checked.
void expectRanges(const Ranges& r, double x0, double x1, double y0, double y1)
{
    EXPECT_DOUBLE_EQ(r.x0, x0);
    EXPECT_DOUBLE_EQ(r.x1, x1);
    EXPECT_DOUBLE_EQ(r.y0, y0);
    EXPECT_DOUBLE_EQ(r.y1, y1);
}

class AxisRangesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Attaches the sized fake view before each test. The test that needs no view clears it
        // again.
        doc.PV = &view;
        // Turns grouping by event off. The undoCount and undo expectations below are written
        // against this setting.
        doc.undoManager().setGroupsByEvent(false);
    }

    // Appends a buffer owned by the document, adds the points one by one and puts both of its axes
    // on the given pair. The returned reference stays valid after later pushes, because each
    // buffer sits behind its own unique_ptr.
    DataBuffer& addBuffer(std::initializer_list<std::pair<double, double>> points, int pair = 1)
    {
        doc.DB.push_back(std::make_unique<DataBuffer>());
        DataBuffer& b = *doc.DB.back();
        for (auto [x, y] : points)
            b.addDoubleValue(x, y);
        b.belongx = b.belongy = pair;
        return b;
    }

    FakeManager manager;
    SizedView view;
    VexaDocument doc{&manager};
};

TEST_F(AxisRangesTest, ScaleRefusesNonFiniteAndEmptyRanges)
{
    // Ends that are NaN or infinite are turned away before anything is stored, redrawn or
    // registered for undo.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    doc.scale(1, nan, 1, 0, 1, true, true);
    doc.scale(1, 0, std::numeric_limits<double>::infinity(), 0, 1, true, true);
    EXPECT_EQ(view.displays, 0); // refused outright: no replot either
    EXPECT_FALSE(doc.undoManager().canUndo());

    doc.scale(1, 0, 0, 0, 5, true, true); // empty: refused, but replots
    // The x ends 0..0 are empty, so pair 1 keeps 0..1 on both axes, even though y asked for 0..5.
    expectRanges(pair1(doc), 0, 1, 0, 1);
    EXPECT_EQ(view.displays, 1);
    EXPECT_FALSE(doc.undoManager().canUndo());

    doc.scale(1, 5, 2, 0, 1, false, false); // reversed ranges are stored as given
    expectRanges(pair1(doc), 5, 2, 0, 1);
    doc.scale(3, 7, 8, 7, 8, false, false); // no such pair
    expectRanges(pair1(doc), 5, 2, 0, 1);
    expectRanges(pair2(doc), 0, 1, 0, 1);
}

TEST_F(AxisRangesTest, ScaleUndoRestoresAndRedoReapplies)
{
    doc.scale(2, 10, 20, 30, 40, true, false);
    expectRanges(pair2(doc), 10, 20, 30, 40);
    // Undo puts pair 2 back at 0..1 and replots. Redo followed by another undo checks that the
    // step survives a full round trip.
    ASSERT_TRUE(doc.undoManager().undo());
    expectRanges(pair2(doc), 0, 1, 0, 1);
    EXPECT_GE(view.displays, 1);
    ASSERT_TRUE(doc.undoManager().redo());
    expectRanges(pair2(doc), 10, 20, 30, 40);
    ASSERT_TRUE(doc.undoManager().undo());
    expectRanges(pair2(doc), 0, 1, 0, 1);
}

TEST_F(AxisRangesTest, RescaleAddsTwentyPointsOfHeadroom)
{
    // Pair 1 spans x 0..10 and y 0..100. Each end moves outward by extent × 20 / plot size, which
    // is 10 × 20 / 510 = 10 / 25.5 on x and 100 × 20 / 410 = 100 / 20.5 on y.
    addBuffer({{0, 0}, {10, 100}});
    doc.rescale(false, 1);
    // 510 x 410 plot area: d = 10 / 25.5 and 100 / 20.5.
    expectRanges(pair1(doc), -10 / 25.5, 10 + 10 / 25.5, -100 / 20.5, 100 + 100 / 20.5);
    expectRanges(pair2(doc), 0, 1, 0, 1);
}

TEST_F(AxisRangesTest, RescaleOnLogAxesDoublesOutward)
{
    // Only X1 is logarithmic. Its minimum is halved (1 → 0.5) and its maximum doubled (1000 →
    // 2000) instead of being padded in plot pixels.
    doc.axes[AxisX1].axismode = AxisLog;
    addBuffer({{1, 5}, {1000, 6}});
    doc.rescale(false, 1);
    EXPECT_DOUBLE_EQ(doc.xmin1, 0.5);
    EXPECT_DOUBLE_EQ(doc.xmax1, 2000);
}

TEST_F(AxisRangesTest, RescaleOfASinglePoint)
{
    doc.axes[AxisX1].axismode = doc.axes[AxisY1].axismode = AxisLog; // no headroom arithmetic to undo
    addBuffer({{3, 7}});
    doc.rescale(false, 1);
    // A lone point is first widened by 10 % each way, so 3 becomes 2.7..3.3 and 7 becomes
    // 6.3..7.7. The log rule then halves each low end and doubles each high end.
    expectRanges(pair1(doc), 2.7 * 0.5, 3.3 * 2, 6.3 * 0.5, 7.7 * 2);

    // A point at x = 0 leaves an empty x extent: the whole pair is refused.
    VexaDocument other;
    // A second, default-constructed document that gets only the shared view and one buffer.
    other.PV = &view;
    other.DB.push_back(std::make_unique<DataBuffer>());
    other.DB.back()->addDoubleValue(0, 7);
    // 10 % of 0 is 0, so the x extent is 0..0 and pair 1 stays at 0..1 on both axes.
    other.rescale(false, 1);
    expectRanges(pair1(other), 0, 1, 0, 1);
}

TEST_F(AxisRangesTest, RescaleCountsOnlyShownBuffersOfThePairThatAreNotFree)
{
    // The hidden buffer, the pair-2 buffer and the free buffer are all left out. Pair 1 therefore
    // comes out as 0..1 padded by 20 pixels per side, which is 20 / 510 on x and 20 / 410 on y.
    addBuffer({{0, 0}, {10, 10}}).show = 0;
    addBuffer({{0, 0}, {50, 50}}, 2);
    DataBuffer& free = addBuffer({{-100, -100}, {100, 100}});
    free.style.freex = free.style.freey = 1;
    doc.rescale(false, 1);
    const double w = 510, h = 410;
    expectRanges(pair1(doc), -20 / w, 1 + 20 / w, -20 / h, 1 + 20 / h);
    expectRanges(pair2(doc), 0, 1, 0, 1); // pair 2 untouched
}

TEST_F(AxisRangesTest, RescaleWithoutAViewUsesANegativePlotArea)
{
    // Without a view, the expected ends fit a plot width of -90. The pad 9 × 20 / -90 = -2 pulls
    // 0..9 inward to 2..7.
    doc.PV = nullptr;
    addBuffer({{0, 0}, {9, 9}});
    doc.rescale(false, 1);
    EXPECT_DOUBLE_EQ(doc.xmin1, 2);
    EXPECT_DOUBLE_EQ(doc.xmax1, 7);
}

TEST_F(AxisRangesTest, RescaleOfBothPairsIsOneUndoStep)
{
    addBuffer({{0, 0}, {10, 10}});
    addBuffer({{0, 0}, {20, 20}}, 2);
    // Passing true with pair 0 rescales both pairs in one call, and both changes form a single
    // undo step.
    doc.rescale(true, 0);
    EXPECT_NE(doc.xmax1, 1);
    EXPECT_NE(doc.xmax2, 1);
    EXPECT_EQ(manager.updates, 2); // once directly, once by the replot
    EXPECT_EQ(doc.undoManager().undoCount(), 1u);
    const int before = view.displays;
    ASSERT_TRUE(doc.undoManager().undo());
    expectRanges(pair1(doc), 0, 1, 0, 1);
    expectRanges(pair2(doc), 0, 1, 0, 1);
    EXPECT_GT(view.displays, before);

    doc.rescale(true, 5); // unknown pair: nothing set, still a replot
    expectRanges(pair1(doc), 0, 1, 0, 1);
}

TEST_F(AxisRangesTest, ZoomInAndOut)
{
    doc.scale(2, 0, 10, 0, 1, false, false);
    // Upscaling by 10 moves each end outward by a tenth of the width, so pair 2's x goes from
    // 0..10 to -1..11 and its y stays at 0..1.
    doc.upscale(10, ZoomX, 2, false);
    expectRanges(pair2(doc), -1, 11, 0, 1);

    doc.scale(1, 0, 10, 0, 10, false, false);
    const int before = view.displays;
    doc.downscale(2, ZoomX, 1); // 5 .. 5 is empty: refused, replotted anyway
    expectRanges(pair1(doc), 0, 10, 0, 10);
    EXPECT_EQ(view.displays, before + 1);
    // Zoomed past its middle the range crosses; the replot stores it in
    // order.
    doc.downscale(1.5, ZoomX, 1);
    // Each end moved inward by 10 / 1.5 ≈ 6.67, which gives 6.67..3.33; the stored ends are
    // therefore 3.33..6.67.
    EXPECT_DOUBLE_EQ(doc.xmin1, 10 - 10 / 1.5);
    EXPECT_DOUBLE_EQ(doc.xmax1, 10 / 1.5);

    doc.axes[AxisY1].axismode = AxisLog;
    doc.scale(1, 1, 2, 1, 100, false, false);
    // On a log y axis the zoom multiplies: upscaling by 10 takes 1..100 to 0.1..1000, and
    // downscaling by 10 brings it back.
    doc.upscale(10, ZoomY, 1, false);
    expectRanges(pair1(doc), 1, 2, 0.1, 1000);
    doc.downscale(10, ZoomY, 1);
    expectRanges(pair1(doc), 1, 2, 1, 100);

    doc.upscale(10, 7, 0, true); // unknown direction: no change
    expectRanges(pair1(doc), 1, 2, 1, 100);
}

TEST_F(AxisRangesTest, DataExtentsOverShownOrAllBuffers)
{
    // With no buffers every extent reads 0. An argument of 1 covers every buffer and 0 only the
    // shown ones, and buffers of either pair count. That is why the pair-2 buffer sets the shown
    // xmin to 1 and the overall ymin to -8.
    EXPECT_EQ(doc.getXmin(1), 0);
    DataBuffer& hidden = addBuffer({{-3, 4}, {2, 9}});
    hidden.show = 0;
    EXPECT_EQ(doc.getXmin(0), 0);
    EXPECT_EQ(doc.getXmin(1), -3);
    addBuffer({{1, -8}, {5, 2}}, 2);
    EXPECT_EQ(doc.getXmin(0), 1);
    EXPECT_EQ(doc.getXmax(1), 5);
    EXPECT_EQ(doc.getYmin(1), -8);
    EXPECT_EQ(doc.getYmax(1), 9);
    EXPECT_EQ(doc.getYmax(0), 2);
}

// A sub-view has no window of its own: its range changes are steps of the
// main document's Edit menu, and undoing one redraws through the main view.
TEST_F(AxisRangesTest, SubviewRangesUndoThroughTheMainDocument)
{
    auto owned = std::make_unique<VexaDocument>();
    VexaDocument& sub = *owned;
    // Both links are set before scale is called, so the very first range change of the sub-view
    // already lands on doc's undo stack.
    sub.subview = 1;
    sub.MPD = &doc;
    doc.SPD.push_back(std::move(owned));

    sub.scale(1, 2, 3, 4, 5, true, false);
    EXPECT_EQ(&sub.undoManager(), &doc.undoManager());
    EXPECT_EQ(doc.undoManager().undoCount(), 1u);
    const int before = view.displays;
    ASSERT_TRUE(doc.undoManager().undo());
    expectRanges(pair1(sub), 0, 1, 0, 1);
    expectRanges(pair1(doc), 0, 1, 0, 1);
    EXPECT_GT(view.displays, before);
    ASSERT_TRUE(doc.undoManager().redo());
    expectRanges(pair1(sub), 2, 3, 4, 5);
}

TEST_F(AxisRangesTest, DeletedBufferLeavesNoUndoActionBehind)
{
    DataBuffer& b = addBuffer({{1, 1}});
    // The undo action holds the buffer by reference. Once setRm and deleteBuffer have removed the
    // buffer, the stack must not keep that action, or undo would write into a destroyed buffer.
    doc.undoManager().registerUndo(&b, [&b] { b.X.set(0, 99); });
    b.setRm();
    doc.deleteBuffer();
    EXPECT_FALSE(doc.undoManager().canUndo());
}

} // namespace

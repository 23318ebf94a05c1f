// Changes that Edit > Undo takes back exactly: points taken out and put
// back at their rows, cuts over the selection, buffers deleted and put back
// at their places, and the steps that name rows dropped once the rows
// change under them.

#include "Fakes.h"

#include "model/DataBuffer.h"
#include "model/UndoableEdits.h"
#include "model/VexaDocument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Column = std::vector<double>;

struct Snapshot {
    Column x, y, ex, ey;
    double xmin, xmax, ymin, ymax;
    QString comment;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const DataBuffer& b)
{
    return {b.X.vector(), b.Y.vector(), b.EX.vector(), b.EY.vector(), b.xmin,
            b.xmax,       b.ymin,       b.ymax,        b.comment};
}

// Five points; errors on request (every column its own numbers).
std::unique_ptr<DataBuffer> fivePoints(bool errors, double offset = 0)
{
    auto b = std::make_unique<DataBuffer>();
    for (int i = 0; i < 5; ++i) {
        const double v = i + offset;
        if (errors)
            b->addDoubleValueError(v, 10 * v, 0.1 * v, 0.01 * v + 1);
        else
            b->addDoubleValue(v, 10 * v);
    }
    b->rescale();
    return b;
}

TEST(UndoableEdits, PointsGoBackAtTheirRowsWithEveryColumn)
{
    // clang-format off
    const struct {
        const char* name;
        bool errors;
        std::vector<int> rows;
        Column left; // x afterwards
    } cases[] = {
        {"first",             false, {0},          {1, 2, 3, 4}},
        {"last, with errors", true,  {4},          {0, 1, 2, 3}},
        {"scattered",         true,  {0, 2, 3},    {1, 4}},
        {"all but one",       true,  {0, 1, 3, 4}, {2}},
        {"past the end",      false, {1, 9},       {0, 2, 3, 4}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = fivePoints(c.errors);
        const Snapshot before = snapshot(*b);
        const auto stamp = b->rowsStamp();
        const RemovedPoints taken = b->takePoints(c.rows);
        EXPECT_EQ(b->X, c.left);
        EXPECT_EQ(b->EY.size(), c.errors ? c.left.size() : 0u);
        EXPECT_NE(b->rowsStamp(), stamp);
        const Snapshot after = snapshot(*b);

        ASSERT_TRUE(b->putBack(taken));
        EXPECT_EQ(snapshot(*b), before);
        EXPECT_EQ(b->rowsStamp(), stamp);
        ASSERT_TRUE(b->takeAgain(taken));
        EXPECT_EQ(snapshot(*b), after);
        ASSERT_TRUE(b->putBack(taken));
        EXPECT_EQ(snapshot(*b), before);
    }
}

TEST(UndoableEdits, PointsDoNotGoBackIntoRowsThatChanged)
{
    auto b = fivePoints(true);
    const RemovedPoints taken = b->takePoints({1});
    // Each of these leaves rows the taking did not leave.
    b->sort();
    EXPECT_FALSE(b->putBack(taken));
    EXPECT_EQ(b->nop(), 4);
    EXPECT_FALSE(b->takeAgain(taken));
    EXPECT_EQ(b->nop(), 4);

    auto c = fivePoints(false);
    const RemovedPoints gone = c->takePoints({1});
    c->addError();
    EXPECT_FALSE(c->putBack(gone));
    // Appending leaves the rows as they were.
    auto d = fivePoints(false);
    const RemovedPoints first = d->takePoints({0});
    d->addDoubleValue(7, 70);
    ASSERT_TRUE(d->putBack(first));
    EXPECT_EQ(d->X, (Column{0, 1, 2, 3, 4, 7}));
}

class UndoableEditsDocument : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.PV = &view;
        doc.undoManager().setGroupsByEvent(false);
        for (int i = 0; i < 4; ++i) {
            doc.DB.push_back(fivePoints(i % 2 == 0, 10 * i));
            doc.DB.back()->comment = QStringLiteral("b%1").arg(i);
            doc.DB.back()->style.linewidth = i + 1;
        }
    }
    std::vector<Snapshot> all() const
    {
        std::vector<Snapshot> out;
        for (const auto& b : doc.DB)
            out.push_back(snapshot(*b));
        return out;
    }

    FakeManager manager;
    FakeView view;
    VexaDocument doc{&manager};
};

TEST_F(UndoableEditsDocument, CutsAreOneNamedStepThatRestoresExactly)
{
    UndoManager& um = doc.undoManager();
    manager.selectedRows = {0, 1, 3};
    const std::vector<Snapshot> before = all();
    // clang-format off
    const struct {
        int mode;
        const char* name;
        Column firstX;       // buffer 0's x afterwards
        std::size_t refused; // buffers the cut would leave empty
    } cases[] = {
        {0, "Cut Outside", {2, 3},    2}, // keeps 1.5 < x < 3.5
        {1, "Cut Inside",  {0, 1, 4}, 0}, // keeps the rest
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(doc.cut(0, 1.5, 3.5, c.mode).size(), c.refused);
        EXPECT_EQ(doc.DB[0]->X, c.firstX);
        EXPECT_EQ(snapshot(*doc.DB[2]), before[2]); // not selected
        const std::vector<Snapshot> cut = all();
        EXPECT_EQ(um.undoActionName(), QLatin1String(c.name));
        const int displays = view.displays;
        ASSERT_TRUE(um.undo());
        EXPECT_EQ(view.displays, displays + 1); // one replot for the step
        EXPECT_EQ(all(), before);
        EXPECT_EQ(um.redoActionName(), QLatin1String(c.name));
        ASSERT_TRUE(um.redo());
        EXPECT_EQ(all(), cut);
        ASSERT_TRUE(um.undo());
        EXPECT_EQ(all(), before);
    }
    // A cut of nothing (no point within the selection to remove) is no step.
    const auto steps = um.undoCount();
    doc.cut(0, -100, 100, 0);
    EXPECT_EQ(um.undoCount(), steps);
}

TEST_F(UndoableEditsDocument, DeletedBuffersComeBackAtTheirPlaces)
{
    UndoManager& um = doc.undoManager();
    manager.selectedRows = {0, 1, 2, 3};
    doc.move(1, 0, 1); // an older step on the buffers to be deleted
    const std::vector<Snapshot> before = all();
    doc.current = 3;
    DataBuffer* third = doc.DB[3].get();

    UndoableEdits::removeBuffers(doc, {3, 0, 3, 7}, UndoStep::DeleteBuffers);
    ASSERT_EQ(doc.bufferCount(), 2);
    EXPECT_EQ(doc.DB[0]->comment, "b1");
    EXPECT_EQ(doc.DB[1]->comment, "b2");
    EXPECT_EQ(um.undoActionName(), "Delete Buffers");
    doc.current = 1;

    ASSERT_TRUE(um.undo());
    EXPECT_EQ(all(), before);
    EXPECT_EQ(doc.DB[3].get(), third); // the very buffers, style and all
    EXPECT_EQ(doc.DB[3]->style.linewidth, 4);
    EXPECT_EQ(doc.current, 3);
    EXPECT_EQ(um.redoActionName(), "Delete Buffers");
    ASSERT_TRUE(um.redo());
    EXPECT_EQ(doc.bufferCount(), 2);
    EXPECT_EQ(doc.current, 1);
    ASSERT_TRUE(um.undo());
    // The older step reaches the buffers that came back.
    EXPECT_EQ(um.undoActionName(), "Move Buffers");
    ASSERT_TRUE(um.undo());
    EXPECT_EQ(doc.DB[3]->Y, (Column{300, 310, 320, 330, 340}));
    EXPECT_EQ(doc.DB[0]->Y, (Column{0, 10, 20, 30, 40}));
}

// Buffers put in (a paste, say) as a step come out again on undo, wherever
// the list holds them by then.
TEST_F(UndoableEditsDocument, InsertedBuffersGoOutOnUndo)
{
    UndoManager& um = doc.undoManager();
    BufferPlaces in;
    in.entries.push_back({1, fivePoints(false, 100)});
    in.entries.push_back({9, fivePoints(false, 200)});
    UndoableEdits::insertBuffers(doc, std::move(in), UndoStep::DeleteBuffers);
    ASSERT_EQ(doc.bufferCount(), 6);
    EXPECT_EQ(doc.DB[1]->xmin, 100);
    EXPECT_EQ(doc.DB[5]->xmin, 200);
    std::swap(doc.DB[0], doc.DB[1]);
    ASSERT_TRUE(um.undo());
    ASSERT_EQ(doc.bufferCount(), 4);
    for (const auto& b : doc.DB)
        EXPECT_LT(b->xmin, 100);
    ASSERT_TRUE(um.redo());
    EXPECT_EQ(doc.bufferCount(), 6);
}

// A step that names rows is dropped once the rows change by a change that
// undo cannot take back; it never writes into the point that moved up.
TEST_F(UndoableEditsDocument, RowStepsAreDroppedWhenTheRowsChangeUnderThem)
{
    UndoManager& um = doc.undoManager();
    DataBuffer& b = *doc.DB[1];
    manager.selectedRows = {2};
    doc.move(0, 0, 1); // an older step on another buffer
    UndoableEdits::beginStep(doc, UndoStep::MovePoint);
    UndoableEdits::setPoint(doc, b, 0, -1, -1);
    UndoableEdits::endStep(doc);
    EXPECT_EQ(um.undoActionName(), "Move Point");

    // A macro's cut takes the moved point out.
    ASSERT_TRUE(b.cut(0, 0, 100, 0).ok());
    const Snapshot cut = snapshot(b);
    doc.replot();
    EXPECT_EQ(um.undoActionName(), "Move Buffers");
    ASSERT_TRUE(um.undo());
    EXPECT_EQ(snapshot(b), cut);
    EXPECT_FALSE(um.canUndo());
}

} // namespace

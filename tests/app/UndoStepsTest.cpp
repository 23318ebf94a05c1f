// Edit > Undo through the windows: a point dragged and deleted on the
// example graph comes back exactly, deleted buffers come back at their
// places, and the menu names the step it will take.

#include "AppFixtures.h"

#include "app/ExampleGraph.h"
#include "model/DataBuffer.h"

#include <QAction>
#include <QApplication>

#include <gtest/gtest.h>

#include <vector>

namespace {

using Column = std::vector<double>;

struct Points {
    Column x, y, ex, ey;
    bool operator==(const Points&) const = default;
};

Points pointsOf(const DataBuffer& b)
{
    return {b.X.vector(), b.Y.vector(), b.EX.vector(), b.EY.vector()};
}

// What the event loop does between two user events: the undo group the
// last one opened closes.
void nextEvent()
{
    QApplication::processEvents();
}

// With the movepoint tool, drag the first point of "measured amplitude",
// press Delete, then Undo: the deletion comes back first, then the drag,
// and the buffer holds exactly its points again. After the deletion no
// point is picked, so a second Delete removes nothing.
TEST(UndoSteps, ADraggedAndDeletedPointComesBackExactly)
{
    Manager m;
    ScriptedAlerts alerts;
    QString error;
    auto example = ExampleGraph::build(m, QStringLiteral(VEXA_FIXTURES "/../../resources/examples"), &error);
    ASSERT_TRUE(example) << error.toStdString();
    DocumentWindowQt* w = m.openDocument(std::move(example), true);
    VexaDocument& d = w->document();
    nextEvent();
    m.setCurrentDoc(&d, &d);
    AppFixtures::showPointTable(m);
    VexaView& v = w->graphWidget().view();
    v.resize();

    DataBuffer& b = *d.DB[0];
    ASSERT_EQ(b.comment, QStringLiteral("measured amplitude"));
    const Points original = pointsOf(b);
    const int n = b.nop();
    ASSERT_TRUE(b.haserror());
    ASSERT_GT(n, 2);

    m.selectMouseMode(QStringLiteral("movepoint"));
    const QPointF first(v.xPoint(b.x(0), 1), v.yPoint(b.y(0), 1));
    auto at = [&](QPointF p) { return VexaView::MouseEvent{p, p + v.frameOrigin}; };
    v.mouseDown(at(first));
    nextEvent();
    EXPECT_EQ(m.selectedPointRows(), std::vector<int>{0});
    v.mouseDragged(at(first + QPointF(20, -15)));
    nextEvent();
    v.mouseDragged(at(first + QPointF(40, -30)));
    nextEvent();
    v.mouseUp(at(first + QPointF(40, -30)));
    nextEvent();
    const double movedX = b.x(0), movedY = b.y(0);
    EXPECT_NE(movedX, original.x[0]);
    EXPECT_EQ(m.undoAction->text().toStdString(), "Undo Move Point");

    EXPECT_TRUE(v.keyDown(VexaView::KeyDelete, 0));
    nextEvent();
    EXPECT_EQ(b.nop(), n - 1);
    EXPECT_EQ(b.x(0), original.x[1]);
    EXPECT_TRUE(m.selectedPointRows().empty());
    EXPECT_EQ(m.undoAction->text().toStdString(), "Undo Delete Points");
    // The key again (or its repeat) removes nothing more.
    v.keyDown(VexaView::KeyDelete, 0);
    nextEvent();
    EXPECT_EQ(b.nop(), n - 1);

    m.undo(); // the deletion: the dragged point is back at row 0
    nextEvent();
    ASSERT_EQ(b.nop(), n);
    EXPECT_EQ(b.x(0), movedX);
    EXPECT_EQ(b.y(0), movedY);
    EXPECT_EQ(b.yDoubleErrorAt(0), original.ey[0]);
    EXPECT_EQ(b.x(1), original.x[1]);
    EXPECT_EQ(b.y(1), original.y[1]);
    EXPECT_EQ(m.undoAction->text().toStdString(), "Undo Move Point");
    EXPECT_EQ(m.redoAction->text().toStdString(), "Redo Delete Points");

    m.undo(); // the drag
    nextEvent();
    EXPECT_EQ(pointsOf(b), original);
    EXPECT_EQ(alerts.beeps(), 0);

    // Redo walks forward the same way.
    m.redo();
    nextEvent();
    m.redo();
    nextEvent();
    EXPECT_EQ(b.nop(), n - 1);
    EXPECT_EQ(b.x(0), original.x[1]);
}

// Buffers > Delete is one step that puts the buffers back at their places
// with every column, style and text; the menu says so before and after, and
// an older range change waits behind it.
TEST(UndoSteps, DeletedBuffersComeBackAndTheMenuNamesTheStep)
{
    AppFixtures::ShownWindow t;
    for (int i = 0; i < 4; ++i) {
        auto b = std::make_unique<DataBuffer>();
        for (int k = 0; k <= i + 2; ++k)
            b->addDoubleValueError(k + 0.5 * i, k * k - i, 0.1 * k, 0.2 + i);
        b->rescale();
        b->setComment(QStringLiteral("b%1").arg(i));
        b->style.linewidth = 1 + i;
        b->style.color = QColor(10 * i, 20, 30);
        t.d.DB.push_back(std::move(b));
    }
    t.m.update();
    t.d.scale(1, -5, 5, -5, 30, true, true);
    nextEvent();
    EXPECT_EQ(t.m.undoAction->text().toStdString(), "Undo Range Change");
    std::vector<Points> before;
    std::vector<const DataBuffer*> order;
    for (const auto& b : t.d.DB) {
        before.push_back(pointsOf(*b));
        order.push_back(b.get());
    }

    t.m.setSelectedBufferRows({0, 2});
    t.m.bDelete();
    nextEvent();
    ASSERT_EQ(t.d.bufferCount(), 2);
    EXPECT_EQ(t.d.DB[0]->comment, QStringLiteral("b1"));
    EXPECT_EQ(t.m.undoAction->text().toStdString(), "Undo Delete Buffers");
    EXPECT_TRUE(t.m.undoAction->isEnabled());

    t.m.undo();
    nextEvent();
    ASSERT_EQ(t.d.bufferCount(), 4);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(t.d.DB[i].get(), order[i]);
        EXPECT_EQ(pointsOf(*t.d.DB[i]), before[i]);
        EXPECT_EQ(t.d.DB[i]->comment, QStringLiteral("b%1").arg(i));
        EXPECT_EQ(t.d.DB[i]->style.linewidth, 1 + int(i));
        EXPECT_EQ(t.d.DB[i]->style.color, QColor(10 * int(i), 20, 30));
    }
    EXPECT_EQ(t.m.undoAction->text().toStdString(), "Undo Range Change");
    EXPECT_EQ(t.m.redoAction->text().toStdString(), "Redo Delete Buffers");
    t.m.redo();
    nextEvent();
    EXPECT_EQ(t.d.bufferCount(), 2);
    t.m.undo();
    t.m.undo();
    nextEvent();
    EXPECT_EQ(t.d.xmin1, 0);
    EXPECT_EQ(t.m.undoAction->text().toStdString(), "Undo");
    EXPECT_FALSE(t.m.undoAction->isEnabled());
    EXPECT_EQ(t.m.redoAction->text().toStdString(), "Redo Range Change");
}

} // namespace

// Edit > Undo through the windows: a point dragged and deleted on the
// example graph comes back exactly, deleted buffers come back at their
// places, and the menu names the step it will take.

#include "AppFixtures.h"

#include "app/ExampleGraph.h"
#include "io/DocumentArchive.h"
#include "model/DataBuffer.h"
#include "view/Graphic.h"
#include "view/VexaTextView.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QMimeData>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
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
    auto [example, built] = ExampleGraph::build(m, QStringLiteral(VEXA_FIXTURES "/../../resources/examples"));
    ASSERT_TRUE(example) << built.message().toStdString();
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
    EXPECT_EQ(m.menus().undo->text().toStdString(), "Undo Move Point");

    EXPECT_TRUE(v.keyDown(VexaView::KeyDelete, 0));
    nextEvent();
    EXPECT_EQ(b.nop(), n - 1);
    EXPECT_EQ(b.x(0), original.x[1]);
    EXPECT_TRUE(m.selectedPointRows().empty());
    EXPECT_EQ(m.menus().undo->text().toStdString(), "Undo Delete Points");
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
    EXPECT_EQ(m.menus().undo->text().toStdString(), "Undo Move Point");
    EXPECT_EQ(m.menus().redo->text().toStdString(), "Redo Delete Points");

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
    EXPECT_EQ(t.m.menus().undo->text().toStdString(), "Undo Range Change");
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
    EXPECT_EQ(t.m.menus().undo->text().toStdString(), "Undo Delete Buffers");
    EXPECT_TRUE(t.m.menus().undo->isEnabled());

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
    EXPECT_EQ(t.m.menus().undo->text().toStdString(), "Undo Range Change");
    EXPECT_EQ(t.m.menus().redo->text().toStdString(), "Redo Delete Buffers");
    t.m.redo();
    nextEvent();
    EXPECT_EQ(t.d.bufferCount(), 2);
    t.m.undo();
    t.m.undo();
    nextEvent();
    EXPECT_EQ(t.d.xmin1, 0);
    EXPECT_EQ(t.m.menus().undo->text().toStdString(), "Undo");
    EXPECT_FALSE(t.m.menus().undo->isEnabled());
    EXPECT_EQ(t.m.menus().redo->text().toStdString(), "Redo Range Change");
}

// What a document holds, by identity and by value: a step restores exactly
// when the very objects are back at their places with their points.
struct Holdings {
    std::vector<const void*> buffers, texts, graphics, subviews;
    std::vector<Points> points;
    std::vector<std::vector<const void*>> subviewBuffers, subviewGraphics;
    double xmin1 = 0;
    bool operator==(const Holdings&) const = default;

    static Holdings of(const VexaDocument& d)
    {
        Holdings h;
        for (const auto& b : d.DB) {
            h.buffers.push_back(b.get());
            h.points.push_back(pointsOf(*b));
        }
        for (const auto& t : d.T)
            h.texts.push_back(t.get());
        for (const auto& g : d.G)
            h.graphics.push_back(g.get());
        for (const auto& sub : d.SPD) {
            h.subviews.push_back(sub.get());
            h.subviewBuffers.emplace_back();
            for (const auto& b : sub->DB)
                h.subviewBuffers.back().push_back(b.get());
            h.subviewGraphics.emplace_back();
            for (const auto& g : sub->G)
                h.subviewGraphics.back().push_back(g.get());
        }
        h.xmin1 = d.xmin1;
        return h;
    }
};

void PrintTo(const Holdings& h, std::ostream* os)
{
    *os << h.buffers.size() << " buffers, " << h.texts.size() << " texts, " << h.graphics.size()
        << " graphics, " << h.subviews.size() << " sub-views, xmin1 " << h.xmin1;
}

std::unique_ptr<DataBuffer> bufferOf(int n, double shift, const QString& comment)
{
    auto b = std::make_unique<DataBuffer>();
    for (int k = 0; k < n; ++k)
        b->addDoubleValueError(k + shift, k * k - shift, 0.1 * k, 0.3);
    b->rescale();
    b->setComment(comment);
    return b;
}

Graphic* addArrow(Manager& m, VexaDocument& d, double at)
{
    auto g = std::make_unique<Graphic>();
    g->setup(&m, &d);
    g->setPoints(at, at, at + 50, at + 30);
    Graphic* raw = g.get();
    d.G.push_back(std::move(g));
    return raw;
}

// A document file of one buffer and one picture-free graphic, for the loads.
QString otherDocument()
{
    VexaDocument other;
    other.DB.push_back(bufferOf(5, 9, QStringLiteral("from the other file")));
    auto g = std::make_unique<Graphic>();
    g->setPoints(10, 10, 90, 40);
    other.G.push_back(std::move(g));
    const QString path = TestSupport::scratchDir() + QStringLiteral("/other-for-load.vexa");
    return DocumentArchive::writeToFile(other, path).ok() ? path : QString();
}

// Every action that throws away buffers, graphics, texts or sub-views, or
// adds them from elsewhere, is one named step: Undo puts back the very
// objects at their places with their points, leaves the older zoom waiting
// behind it, and Redo takes the change again with the same objects.
TEST(UndoSteps, ActionsThatReplaceOrDropContentAreOneNamedStepEach)
{
    const QString other = otherDocument();
    ASSERT_FALSE(other.isEmpty());
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray png;
    {
        QBuffer out(&png);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_TRUE(picture.save(&out, "PNG"));
    }

    using Fixture = AppFixtures::ShownWindow;
    struct Case {
        const char* name; // what the Edit menu says after "Undo "
        std::function<void(Fixture&)> act;
    };
    const auto load = [other](DocumentArchive::PartialLoadSection section) {
        return [other, section](Fixture& t) {
            t.m.filePanels().setAnswerer([other](const FilePanels::Request&) { return QStringList{other}; });
            t.m.loadPartialFile(section);
        };
    };
    const Case cases[] = {
        {"Delete All Graphic Objects", [](Fixture& t) { t.m.deleteAllGraphicObjects(); }},
        {"Delete All Text Objects", [](Fixture& t) { t.m.deleteAllTextObjects(); }},
        {"Cut",
         [](Fixture& t) {
             t.m.setCurrentGraphic(t.d.G[1].get());
             t.m.clipboard().cut();
         }},
        {"Delete Subview",
         [](Fixture& t) {
             t.m.setCurrentDoc(t.d.SPD[0].get(), &t.d);
             t.m.deleteSubview();
         }},
        {"Delete All Subviews", [](Fixture& t) { t.m.deleteAllSubviews(); }},
        {"Paste", // buffers
         [](Fixture& t) {
             t.m.setSelectedBufferRows({0, 2});
             t.m.clipboard().copy();
             t.m.clipboard().paste();
         }},
        {"Paste", // a picture
         [png](Fixture& t) {
             auto* data = new QMimeData;
             data->setData(QStringLiteral("image/png"), png);
             QApplication::clipboard()->setMimeData(data);
             t.m.clipboard().paste();
         }},
        {"Load from Document", load(DocumentArchive::SectionData)},
        {"Load from Document", load(DocumentArchive::SectionTG)},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(n++) + " " + c.name);
        Fixture t;
        for (int i = 0; i < 6; ++i)
            t.d.DB.push_back(bufferOf(3 + i, i, QStringLiteral("b%1").arg(i)));
        addArrow(t.m, t.d, 20);
        addArrow(t.m, t.d, 80);
        auto box = std::make_unique<VexaTextView>(QRectF(100, 100, 10, 10), &t.m, &t.d);
        box->setString(QStringLiteral("a label"), QFont(), Qt::black);
        t.d.T.push_back(std::move(box));
        for (double x : {300.0, 420.0}) {
            VexaDocument* sub = AppFixtures::addSubview(t.m, t.d, QRectF(x, 250, 100, 80));
            ASSERT_NE(sub, nullptr);
            sub->DB.push_back(bufferOf(4, x, QStringLiteral("inside")));
            addArrow(t.m, *sub, 10);
        }
        t.m.update();
        t.d.scale(1, -5, 5, -5, 30, true, true); // the older step
        nextEvent();
        ASSERT_EQ(t.m.menus().undo->text().toStdString(), "Undo Range Change");
        const Holdings before = Holdings::of(t.d);

        c.act(t);
        nextEvent();
        const Holdings after = Holdings::of(t.d);
        ASSERT_NE(after, before);
        EXPECT_EQ(t.m.menus().undo->text().toStdString(), std::string("Undo ") + c.name);

        t.m.undo();
        nextEvent();
        EXPECT_EQ(Holdings::of(t.d), before);
        EXPECT_EQ(t.d.xmin1, -5); // the zoom is still the older step's
        EXPECT_EQ(t.m.menus().undo->text().toStdString(), "Undo Range Change");
        EXPECT_EQ(t.m.menus().redo->text().toStdString(), std::string("Redo ") + c.name);

        t.m.redo();
        nextEvent();
        EXPECT_EQ(Holdings::of(t.d), after);
        t.m.undo();
        nextEvent();
        EXPECT_EQ(Holdings::of(t.d), before);
        EXPECT_EQ(t.m.current.graphic, nullptr);
        EXPECT_EQ(t.m.current.text, nullptr);
        EXPECT_EQ(t.alerts.beeps(), 0);
    }
}

// A load that the file refuses leaves the document as it was (its lists the
// very same) and makes no step: Undo still takes the older zoom.
TEST(UndoSteps, ARefusedLoadChangesNothingAndMakesNoStep)
{
    AppFixtures::ShownWindow t;
    for (int i = 0; i < 3; ++i)
        t.d.DB.push_back(bufferOf(3, i, QStringLiteral("b%1").arg(i)));
    addArrow(t.m, t.d, 20);
    t.d.scale(1, -5, 5, -5, 30, true, true);
    nextEvent();
    const Holdings before = Holdings::of(t.d);
    const QString junk = AppFixtures::writeScratch(QStringLiteral("not-a-document.vexa"), "no archive here");
    ASSERT_FALSE(junk.isEmpty());
    t.m.filePanels().setAnswerer([junk](const FilePanels::Request&) { return QStringList{junk}; });
    for (auto section :
         {DocumentArchive::SectionData, DocumentArchive::SectionTG, DocumentArchive::SectionLayout}) {
        t.m.loadPartialFile(section);
        nextEvent();
        EXPECT_EQ(Holdings::of(t.d), before);
        EXPECT_EQ(t.m.menus().undo->text().toStdString(), "Undo Range Change");
    }
    EXPECT_FALSE(t.alerts.requests().empty()); // each refusal was shown
}

} // namespace

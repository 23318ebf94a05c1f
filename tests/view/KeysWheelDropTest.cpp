// Keys in their order (macros, points, texts, graphics, tool keys), undoable
// deletions, the wheel's factor and directions, and drops of text, files and
// pictures.

#include "ToolFixture.h"

#include "support/PictureBytes.h"
#include "support/TestSupport.h"
#include "view/Graphic.h"
#include "view/VexaTextView.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Modifier bits from the view, combined with | in the cases below; when a graphic is nudged,
// Control holds its first point and Option its second.
constexpr unsigned Control = VexaView::ModControl;
constexpr unsigned Option = VexaView::ModOption;
constexpr unsigned Command = VexaView::ModCommand;

// Builds a graphic linked to this fixture's manager and document, sets its two points and appends
// it to the document's list, which owns it; the reference lasts only while the item stays in that
// list.
Graphic& addGraphic(ToolGraph& g, QPointF a, QPointF b)
{
    auto graphic = std::make_unique<Graphic>();
    graphic->setup(&g.manager, &g.doc);
    graphic->setPoints(a.x(), a.y(), b.x(), b.y());
    g.doc.G.push_back(std::move(graphic));
    // The list holds base items, so the new entry is cast back to the Graphic just made.
    return static_cast<Graphic&>(*g.doc.G.back());
}

// Appends a 10 x 15 text box at the anchor to the document's text list, which owns it.
VexaTextView& addText(ToolGraph& g, QPointF anchor)
{
    g.doc.T.push_back(std::make_unique<VexaTextView>(QRectF(anchor, QSizeF(10, 15)), &g.manager, &g.doc));
    auto& box = static_cast<VexaTextView&>(*g.doc.T.back());
    // tloc is what the arrow keys move, so it starts at the anchor and a move can be checked
    // against it, e.g. (200, 100) to (199, 101).
    box.tloc = anchor;
    return box;
}

TEST(Keys, RulesInTheirOrder)
{
    // Each case names the tool, whether a text is current, the key and its modifiers, and the
    // macro keys and tool shortcuts the manager should record.
    struct Case {
        const char* name;
        const char* tool;
        bool currentText;
        int key;
        unsigned modifiers;
        std::vector<int> macros, shortcuts;
        // Defaults to true; cases that the view passes on set it to false.
        bool taken = true;
    };
    const Case cases[] = {
        {"Control+m runs the m macros", "range", false, 'm', Control, {'m'}, {}},
        {"Control+M runs the M macros", "range", false, 'M', Control, {'M'}, {}},
        {"Control+1 is no macro key and no tool key", "range", false, '1', Control, {}, {}, false},
        {"Command+z is the menus' key, no tool key", "range", false, 'z', Command, {}, {}, false},
        {"Command+Shift+D is no tool key either", "range", false, 'D', Command | Option, {}, {}, false},
        {"a capital selects like its small letter", "range", false, 'R', Option, {}, {'r'}},
        {"select with a current text keeps the key", "select", true, 's', 0, {}, {}},
        {"select without one picks a tool", "select", false, 's', 0, {}, {'s'}},
        {"an arrow with nothing to move", "range", false, VexaView::KeyUp, 0, {}, {}, false},
        {"Return is no tool key", "range", false, '\r', 0, {}, {}, false},
        {"nor is a sign", "range", false, '-', 0, {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh graph per case, so the recorded macro keys and shortcuts start empty.
        ToolGraph g;
        g.manager.tool = QLatin1String(c.tool);
        if (c.currentText)
            g.manager.setCurrentText(&addText(g, {100, 100}));
        EXPECT_EQ(g.key(c.key, c.modifiers), c.taken);
        EXPECT_EQ(g.manager.macroKeys, c.macros);
        EXPECT_EQ(g.manager.shortcuts, c.shortcuts);
    }
    ToolGraph g;
    EXPECT_FALSE(g.key(0)); // a key without characters
}

TEST(Keys, MovepointNudgesAndDeletesTheSelectedPoints)
{
    ToolGraph g;
    g.manager.tool = QStringLiteral("movepoint");
    DataBuffer& b = g.addBuffer({{0, 0}, {10, 10}, {20, 20}, {30, 30}, {40, 40}, {50, 50}, {60, 60}});
    // A click on the data point (10, 10) picks row 1 and makes b the buffer whose points move.
    g.gesture(g.at(10, 10), g.at(10, 10), 0);
    ASSERT_EQ(g.view.movepoints, &b);
    EXPECT_TRUE(g.key(VexaView::KeyRight));
    // One view point is 0.25 of a unit in x here and a third of one in y (below).
    EXPECT_DOUBLE_EQ(b.xDoubleValueAt(1), 10.25); // one point: a quarter of a unit
    EXPECT_TRUE(g.key(VexaView::KeyUp, Command)); // modifiers do not matter
    EXPECT_NEAR(b.yDoubleValueAt(1), 10 + 1.0 / 3, 1e-12);
    EXPECT_TRUE(g.manager.shortcuts.empty());

    // Rows 2 and 5 hold x 20 and 50; what is left is 0, 10.25, 30, 40, 60, so row 2 is 30 and row
    // 4 is 60.
    g.manager.pointRows = {2, 5};
    EXPECT_TRUE(g.key(VexaView::KeyDelete));
    ASSERT_EQ(b.nop(), 5);
    EXPECT_EQ(b.xDoubleValueAt(2), 30);
    EXPECT_EQ(b.xDoubleValueAt(4), 60);
    // While points are being moved, a letter goes to them and is recorded as no shortcut.
    EXPECT_TRUE(g.key('s'));
    EXPECT_TRUE(g.manager.shortcuts.empty()); // the points keep the keys
}

TEST(Keys, TextBoxesMoveStepAndDeleteUndoably)
{
    ToolGraph g;
    g.manager.tool = QStringLiteral("select");
    VexaTextView& a = addText(g, {100, 100});
    VexaTextView& b = addText(g, {200, 100});
    VexaTextView& c = addText(g, {300, 100});
    g.manager.setCurrentText(&b);
    // Left and then Up move b by one point each: (200, 100) becomes (199, 101).
    g.key(VexaView::KeyLeft);
    g.key(VexaView::KeyUp);
    EXPECT_EQ(b.tloc, QPointF(199, 101));
    // Command with an arrow steps the current text through the list in order, going round from the
    // last to the first.
    g.key(VexaView::KeyRight, Command);
    EXPECT_EQ(g.manager.current.text, &c);
    g.key(VexaView::KeyRight, Command);
    EXPECT_EQ(g.manager.current.text, &a); // wraps around
    g.key(VexaView::KeyLeft, Command);
    EXPECT_EQ(g.manager.current.text, &c);

    // Deleting c, the current text, makes b current, and the step can be undone.
    g.key(VexaView::KeyDelete);
    ASSERT_EQ(g.doc.T.size(), 2u);
    EXPECT_EQ(g.manager.current.text, &b); // the one before it
    ASSERT_TRUE(g.doc.undoManager().undo());
    ASSERT_EQ(g.doc.T.size(), 3u);
    // Undo appends the box again at the end of the list.
    EXPECT_EQ(g.doc.T.back().get(), &c);
    ASSERT_TRUE(g.doc.undoManager().redo());
    EXPECT_EQ(g.doc.T.size(), 2u);
}

TEST(Keys, GraphicsMoveByTheirPointsStepAndDeleteUndoably)
{
    struct Case {
        const char* name;
        unsigned modifiers;
        QPointF p1, p2;
    };
    // Right moves each free point by one in x: (10, 10) to (11, 10) and (20, 20) to (21, 20).
    const Case cases[] = {
        {"both points", 0, {11, 10}, {21, 20}},
        {"Control holds the first", Control, {10, 10}, {21, 20}},
        {"Option holds the second", Option, {11, 10}, {20, 20}},
        {"both held", Control | Option, {10, 10}, {20, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolGraph g;
        g.manager.tool = QStringLiteral("graphic");
        Graphic& line = addGraphic(g, {10, 10}, {20, 20});
        g.manager.setCurrentGraphic(&line);
        g.key(VexaView::KeyRight, c.modifiers);
        EXPECT_EQ(QPointF(line.x1, line.y1), c.p1);
        EXPECT_EQ(QPointF(line.x2, line.y2), c.p2);
    }

    // Deleting the first of three makes the last current; undo puts it back
    // at the end of the list.
    ToolGraph g;
    g.manager.tool = QStringLiteral("select");
    Graphic& first = addGraphic(g, {10, 10}, {20, 20});
    addGraphic(g, {30, 10}, {40, 20});
    Graphic& last = addGraphic(g, {50, 10}, {60, 20});
    g.manager.setCurrentGraphic(&first);
    g.key(VexaView::KeyDelete);
    ASSERT_EQ(g.doc.G.size(), 2u);
    EXPECT_EQ(g.manager.current.graphic, &last);
    // Deleting makes exactly one undo step.
    ASSERT_EQ(g.doc.undoManager().undoCount(), 1u);
    ASSERT_TRUE(g.doc.undoManager().undo());
    ASSERT_EQ(g.doc.G.size(), 3u);
    EXPECT_EQ(g.doc.G.back().get(), &first);
    ASSERT_TRUE(g.doc.undoManager().redo());
    EXPECT_EQ(g.doc.G.size(), 2u);
    // Once its graphic is removed, the current graphic pointer is cleared.
    g.doc.removeGraphics([](const GraphicItem&) { return true; });
    EXPECT_EQ(g.manager.current.graphic, nullptr);
}

// Delete acts only on a current item of this graph.
TEST(Keys, ItemsOfAnotherGraphAreLeftAlone)
{
    // g's current graphic and text both belong to other's document, so Delete in g must not touch
    // them.
    ToolGraph g, other;
    g.manager.tool = QStringLiteral("select");
    g.manager.current.graphic = &addGraphic(other, {10, 10}, {20, 20});
    g.manager.current.text = &addText(other, {100, 100});
    g.key(VexaView::KeyDelete);
    EXPECT_EQ(other.doc.G.size(), 1u);
    EXPECT_EQ(other.doc.T.size(), 1u);
    // Nor is any undo step recorded in the other document.
    EXPECT_EQ(other.doc.undoManager().undoCount(), 0u);
    EXPECT_TRUE(g.manager.shortcuts.empty()); // nor is Delete a tool key
}

TEST(Wheel, FactorAndDirection)
{
    struct Case {
        const char* name;
        const char* tool;
        double deltaY;
        unsigned modifiers;
        double x0, x1, y0, y1;
    };
    // Linear 0..100: widening by f moves each end out by 100 / f.
    const Case cases[] = {
        {"small step, f = 25", "range", 2, 0, -4, 104, -4, 104},
        {"large step, f = 5", "range", 20, 0, -20, 120, -20, 120},
        {"towards the user narrows", "range", -2, 0, 4, 96, 4, 96},
        {"Option: x only", "range", 2, Option, -4, 104, 0, 100},
        {"Command: y only", "range", 2, Command, 0, 100, -4, 104},
        {"both: x and y", "range", 2, Option | Command, -4, 104, -4, 104},
        {"other tools ignore it", "zoom", 2, 0, 0, 100, 0, 100},
        {"no turn", "range", 0, 0, 0, 100, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolGraph g;
        g.manager.tool = QLatin1String(c.tool);
        g.manager.pairs = 0;
        // With deltaY 2, f is 25 and each end moves out by 100 / 25 = 4, giving -4..104; deltaY 20
        // gives f = 5 and 20; deltaY -2 moves the ends in by 4.
        g.view.scrollWheel(c.deltaY, c.modifiers);
        g.settle();
        EXPECT_NEAR(g.doc.xmin1, c.x0, 1e-9);
        EXPECT_NEAR(g.doc.xmax1, c.x1, 1e-9);
        EXPECT_NEAR(g.doc.ymin1, c.y0, 1e-9);
        EXPECT_NEAR(g.doc.ymax1, c.y1, 1e-9);
        // Every case that changes a range moves x0 or y0 off 0, and only those cases leave an undo
        // step.
        const bool changed = c.x0 != 0 || c.y0 != 0;
        EXPECT_EQ(g.doc.undoManager().undoCount(), changed ? 1u : 0u);
    }
}

// Encodes a test picture; empty bytes are flagged as a failure but still returned.
QByteArray imageBytes(QSize size, const char* format)
{
    QByteArray bytes = PictureBytes::image(size, format);
    EXPECT_FALSE(bytes.isEmpty()) << format;
    return bytes;
}

TEST(Drop, PicturesBecomeGraphicsCentredOnTheDropPoint)
{
    struct Case {
        const char* name;
        QSize pixels;
        double k;
    };
    // A 500 x 400 view.
    const Case cases[] = {
        {"larger than the view shrinks to it", {2000, 1000}, 4},
        {"smaller keeps its size", {100, 50}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolGraph g(QSizeF(500, 400));
        VexaView::Drop drop;
        drop.png = imageBytes(c.pixels, "png");
        // Dropped at the middle of the 500 x 400 view.
        EXPECT_TRUE(g.view.performDrop(drop, QPointF(250, 200)));
        ASSERT_EQ(g.doc.G.size(), 1u);
        auto& pic = static_cast<Graphic&>(*g.doc.G.front());
        EXPECT_EQ(pic.type, GraphicPicture);
        // The new picture also becomes the current graphic.
        EXPECT_EQ(g.manager.current.graphic, &pic);
        const QSizeF s = pic.image->naturalSize();
        EXPECT_NEAR(s.width(), c.pixels.width(), 1);
        // Shown at the natural size divided by 1.1 k: 100 x 50 with k = 1 gives about 90.9 x 45.5;
        // the tolerance covers rounding.
        EXPECT_NEAR(pic.x2 - pic.x1, s.width() / (1.1 * c.k), 0.5 + 1e-9);
        EXPECT_NEAR(pic.y2 - pic.y1, s.height() / (1.1 * c.k), 0.5 + 1e-9);
        EXPECT_NEAR((pic.x1 + pic.x2) / 2, 250, 1e-9);
        EXPECT_NEAR((pic.y1 + pic.y2) / 2, 200, 1e-9);
        // A drop leaves no highlight behind.
        EXPECT_FALSE(g.view.highlight);
    }
    // A picture that names no resolution has 72 dots per inch; one of 144
    // has half as many points as pixels.
    const struct {
        const char* name;
        QByteArray png;
        QSizeF shown;
    } resolutions[] = {
        {"none named", PictureBytes::pngWithoutResolution({200, 100}), {181.8, 90.9}},
        {"144 dpi", PictureBytes::image({200, 100}, "png", 5669), {90.9, 45.5}},
    };
    // 200 pixels at 72 dots per inch are 200 points, shown as 200 / 1.1 = 181.8; at 144 they are
    // 100 points, shown as 90.9.
    for (const auto& r : resolutions) {
        SCOPED_TRACE(r.name);
        ToolGraph g(QSizeF(500, 400));
        VexaView::Drop drop;
        drop.png = r.png;
        ASSERT_TRUE(g.view.performDrop(drop, QPointF(250, 200)));
        const auto& pic = static_cast<Graphic&>(*g.doc.G.front());
        EXPECT_NEAR(pic.x2 - pic.x1, r.shown.width(), 0.05);
        EXPECT_NEAR(pic.y2 - pic.y1, r.shown.height(), 0.05);
    }

    // 2000 x 1000 on 500 x 400: 454.5 x 227.3.
    ToolGraph g(QSizeF(500, 400));
    VexaView::Drop drop;
    drop.png = imageBytes({2000, 1000}, "png");
    g.view.performDrop(drop, QPointF(250, 200));
    auto& pic = static_cast<Graphic&>(*g.doc.G.front());
    EXPECT_NEAR(pic.x2 - pic.x1, 454.5, 0.2);
    EXPECT_NEAR(pic.y2 - pic.y1, 227.3, 0.2);
}

TEST(Drop, TypesInTheirOrder)
{
    const QString dir = TestSupport::scratchDir();
    const QString textFile = dir + QStringLiteral("/dropped.txt");
    const QString pngFile = dir + QStringLiteral("/dropped.png");
    {
        QFile f(textFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("1 2\n3 4\n");
        QFile p(pngFile);
        ASSERT_TRUE(p.open(QIODevice::WriteOnly));
        p.write(imageBytes({40, 20}, "png"));
    }
    struct Case {
        const char* name;
        VexaView::Drop drop;
        bool importResult;
        bool taken;
        int texts, files, pictures;
    };
    // Builds a Drop and lets the setter fill only the fields its case names.
    auto with = [](auto set) {
        VexaView::Drop d;
        set(d);
        return d;
    };
    // Text comes first, even over a picture; a file whose path is also its text counts as a file;
    // PDF, TIFF and picture files become graphics.
    const Case cases[] = {
        {"text", with([](VexaView::Drop& d) { d.text = QStringLiteral("1 2"); }), true, true, 1, 0, 0},
        {"text the import refuses", with([](VexaView::Drop& d) { d.text = QStringLiteral("x"); }), false,
         false, 1, 0, 0},
        {"a file over its path as text", with([&](VexaView::Drop& d) {
             // The path given as both file and text goes to the file list and not the text list.
             d.file = textFile;
             d.text = textFile;
         }),
         true, true, 0, 1, 0},
        {"a picture file", with([&](VexaView::Drop& d) { d.file = pngFile; }), true, true, 0, 0, 1},
        {"text before a picture", with([](VexaView::Drop& d) {
             d.text = QStringLiteral("1 2");
             d.png = imageBytes({4, 4}, "png");
         }),
         true, true, 1, 0, 0},
        {"PDF", with([](VexaView::Drop& d) { d.pdf = PictureBytes::pdf(); }), true, true, 0, 0, 1},
        {"TIFF", with([](VexaView::Drop& d) {
             d.tiff = imageBytes({8, 8}, "tiff");
         }),
         true, true, 0, 0, 1},
        {"damaged picture", with([](VexaView::Drop& d) { d.png = QByteArray("\x89PNG garbage"); }), true,
         false, 0, 0, 0},
        {"nothing we take", VexaView::Drop{}, true, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolGraph g;
        // When the import refuses, the text is still handed to it, but the drop is not taken.
        g.manager.importResult = c.importResult;
        // Turned on before every drop so that each outcome, a refused one included, is seen to
        // clear it.
        g.view.setDropHighlight(true);
        EXPECT_EQ(g.view.performDrop(c.drop, QPointF(100, 100)), c.taken);
        EXPECT_EQ(g.manager.droppedTexts.size(), c.texts);
        EXPECT_EQ(g.manager.droppedFiles.size(), c.files);
        EXPECT_EQ(int(g.doc.G.size()), c.pictures);
        EXPECT_FALSE(g.view.highlight);
    }
    // The scratch files are removed once all cases have run.
    QFile::remove(textFile);
    QFile::remove(pngFile);
}

} // namespace

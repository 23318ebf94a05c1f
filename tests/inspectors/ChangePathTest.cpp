// One path for the document's changes: whichever door a change comes
// through (a panel, a drag of the legend, an import, the side table, a
// macro), it goes through the document's operations and the document tells
// its listeners once that it changed; the same value again tells them of no
// change. Buffers appended by any door are drawn once, with the ranges
// fitted first. The window listens: it follows the controller's tool and
// marks itself edited.

#include "InspectorSupport.h"
#include "app/AppFixtures.h"

#include "inspectors/GeneralManager.h"
#include "io/BinaryImport.h"
#include "io/BinaryRecordLayout.h"
#include "macro/Macro.h"
#include "model/DocumentView.h"
#include "support/ScriptedQuestions.h"
#include "support/TestSupport.h"
#include "view/GraphWidget.h"
#include "view/VexaView.h"

#include "ui_general.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Fixture = InspectorSupport::GeneralFixture;

VexaView& viewOf(Fixture& f)
{
    return Manager::windowOf(&f.d)->graphWidget().view();
}

void legendDrag(Fixture& f, QPointF from, QPointF to)
{
    f.m->selectMouseMode(QStringLiteral("legend"));
    VexaView& v = viewOf(f);
    v.mouseDown({from, from + v.frameOrigin});
    v.mouseDragged({to, to + v.frameOrigin});
    v.mouseUp({to, to + v.frameOrigin});
    f.d.undoManager().closeImplicitGroup();
}

bool importDates(Fixture& f)
{
    return f.m->importDroppedFile(f.d, QStringLiteral(VEXA_FIXTURES "/ascii/datetime.txt"));
}

// Runs macro source on the fixture's document, as the Macro menu does.
void runMacro(Fixture& f, const char* source)
{
    Macro macro(QStringLiteral("door"), QString::fromUtf8(source), 0, MacroTypeLanguage);
    macro.run(*f.m, f.d);
    ASSERT_EQ(macro.ERR, 0) << source;
}

DataBuffer& buffer(Fixture& f, int index)
{
    return *f.d.DB[std::size_t(index)];
}

// The window's view, counting the drawings it is asked for.
class CountingView : public DocumentView {
public:
    explicit CountingView(DocumentView& view)
            : view_(view)
    {
    }
    int displays = 0;
    void displayNow() override
    {
        ++displays;
        view_.displayNow();
    }
    bool drawsOnDisplay() const override { return view_.drawsOnDisplay(); }
    void setNeedsDisplay() override { view_.setNeedsDisplay(); }
    QSizeF boundsSize() const override { return view_.boundsSize(); }
    DocumentView& view() const { return view_; }
    double xPoint(double value, int pair) const override { return view_.xPoint(value, pair); }
    double yPoint(double value, int pair) const override { return view_.yPoint(value, pair); }
    double xValue(double point, int pair) const override { return view_.xValue(point, pair); }
    double yValue(double point, int pair) const override { return view_.yValue(point, pair); }

private:
    DocumentView& view_;
};

TEST(ChangePath, EveryDoorTellsOfAChangeOnceAndOfTheSameValueNever)
{
    const struct {
        const char* door;
        // A change (checked), then the same value once more; each is one
        // user action.
        std::function<void(Fixture&)> change, same;
        // Buffers of two points each the document holds (buffer i has the
        // comment "b<i>"), and what is set before the door is used.
        int buffers = 0;
        std::function<void(Fixture&)> before = [](Fixture&) {};
    } doors[] = {
        {"frame width typed in the general panel",
         [](Fixture& f) {
             InspectorSupport::type(f.ui().frameWidth, QStringLiteral("7"));
             EXPECT_EQ(f.d.page.framewidth, 7);
         },
         [](Fixture& f) { InspectorSupport::type(f.ui().frameWidth, QStringLiteral("7.0")); }},
        {"preset of the general panel",
         [](Fixture& f) {
             f.ui().presetFourAxes->click();
             EXPECT_EQ(f.d.page.marginright, 80);
             EXPECT_EQ(f.d.axes[AxisY2].numbers, 1);
         },
         [](Fixture& f) { f.ui().presetFourAxes->click(); }},
        {"legend dragged",
         [](Fixture& f) {
             const double x = f.d.legend.legendx, y = f.d.legend.legendy;
             legendDrag(f, {100, 100}, {130, 80});
             EXPECT_EQ(f.d.legend.legendx, x + 30);
             EXPECT_EQ(f.d.legend.legendy, y - 20);
         },
         [](Fixture& f) {
             legendDrag(f, {130, 80}, {130, 80});
         }},
        {"file of dates imported",
         [](Fixture& f) {
             ASSERT_TRUE(importDates(f));
             EXPECT_EQ(f.d.axes[AxisX1].axismode, AxisTime);
         },
         [](Fixture& f) { ASSERT_TRUE(importDates(f)); }},
        {"buffer hidden from the side table",
         [](Fixture& f) {
             f.m->toggleBuffer(1);
             EXPECT_FALSE(buffer(f, 1).show);
         },
         [](Fixture& f) { runMacro(f, "hide 1"); }, 3},
        {"buffers hidden by a macro",
         [](Fixture& f) {
             runMacro(f, "hide 0,2");
             EXPECT_FALSE(buffer(f, 0).show);
             EXPECT_TRUE(buffer(f, 1).show);
             EXPECT_FALSE(buffer(f, 2).show);
         },
         [](Fixture& f) {
             InspectorSupport::selectBufferRows(*f.m, {0, 2});
             f.m->bHide();
         },
         3},
        {"x pair switched in the side table",
         [](Fixture& f) {
             f.m->toggleXBelong(1);
             EXPECT_EQ(buffer(f, 1).belongx, 2);
             EXPECT_EQ(buffer(f, 1).belongy, 1);
         },
         [](Fixture& f) { runMacro(f, "belongx 1 top"); }, 2},
        {"y pair set by a macro",
         [](Fixture& f) {
             runMacro(f, "belongy 0 right");
             EXPECT_EQ(buffer(f, 0).belongy, 2);
         },
         [](Fixture& f) { runMacro(f, "belongy 0 2"); }, 1},
        {"free x range ended in the side table",
         [](Fixture& f) {
             f.m->toggleXBelong(0);
             EXPECT_EQ(buffer(f, 0).style.freex, 0);
             EXPECT_EQ(buffer(f, 0).belongx, 1);
         },
         [](Fixture& f) { runMacro(f, "belongx 0 bottom"); }, 1,
         [](Fixture& f) { f.d.setBufferStyle(0, &BufferStyle::freex, BufferStyle::Flag(1)); }},
        {"current buffer chosen in the side table",
         [](Fixture& f) {
             f.m->setCurrentBuffer(2);
             EXPECT_EQ(f.d.current, 2);
         },
         [](Fixture& f) { runMacro(f, "setcurrent 2"); }, 3},
        {"comment and source set by a macro",
         [](Fixture& f) {
             runMacro(f, "setcomment 1 fit\nsetsource 1 lab");
             EXPECT_EQ(buffer(f, 1).comment, QStringLiteral("fit"));
             EXPECT_EQ(buffer(f, 1).source, QStringLiteral("lab"));
         },
         [](Fixture& f) { runMacro(f, "setcomment 1 fit\nsetsource 1 lab"); }, 2},
    };
    for (const auto& door : doors) {
        SCOPED_TRACE(door.door);
        Fixture f;
        ASSERT_NE(f.panel, nullptr);
        InspectorSupport::addBuffers(*f.m, f.d, door.buffers);
        door.before(f);
        // What binding the view placed (the legend) is told before the
        // door is used.
        f.d.replot();
        std::vector<bool> told;
        auto listening = f.d.listen([&told](const DocumentChange& c) { told.push_back(c.settings); });
        auto settingChanges = [&told] { return std::count(told.begin(), told.end(), true); };

        door.change(f);
        EXPECT_EQ(settingChanges(), 1);
        EXPECT_FALSE(told.empty());

        told.clear();
        door.same(f);
        EXPECT_EQ(settingChanges(), 0);
    }
}

// Buffers arriving through any door: appended at the end, the ranges of
// the chosen pairs fitted to them, and the graph drawn once.
TEST(ChangePath, AppendedBuffersAreFittedAndDrawnOnce)
{
    const struct {
        const char* door;
        std::function<void(Fixture&)> append;
    } doors[] = {
        {"ASCII file dropped", [](Fixture& f) { ASSERT_TRUE(importDates(f)); }},
        {"binary file imported",
         [](Fixture& f) {
             const double values[] = {1, 10, 2, 20, 3, 30};
             std::string bytes(sizeof values, '\0');
             std::memcpy(bytes.data(), values, sizeof values);
             const QString path = TestSupport::writeScratch(QStringLiteral("door.bin"), bytes);
             ScriptedQuestions questions;
             ASSERT_TRUE(BinaryImport::binaryImport(f.d, path, BinaryRecordLayout::Double, 0, false, 2, {},
                                                    {}, questions)
                             .ok());
         }},
        {"buffers pasted",
         [](Fixture& f) {
             DataBuffer b;
             b.addDoubleValue(1, 10);
             b.addDoubleValue(3, 30);
             auto* data = new QMimeData;
             data->setData(ClipboardActions::bufferMimeType(), DataBuffer::archivedBuffers({&b}));
             QGuiApplication::clipboard()->setMimeData(data);
             f.m->clipboard().paste();
         }},
    };
    for (const auto& door : doors) {
        SCOPED_TRACE(door.door);
        Fixture f;
        InspectorSupport::addBuffers(*f.m, f.d, 1);
        f.d.replot();
        ASSERT_NE(f.d.PV, nullptr);
        CountingView view(*f.d.PV);
        f.d.PV = &view;
        int told = 0;
        auto listening = f.d.listen([&told](const DocumentChange&) { ++told; });

        door.append(f);
        f.d.PV = &view.view();
        EXPECT_EQ(f.d.bufferCount(), 2);
        EXPECT_EQ(f.d.current, 0);
        EXPECT_EQ(view.displays, 1);
        EXPECT_EQ(told, 1);
        // Fitted: the new buffer's points lie within pair 1's ranges.
        const DataBuffer& added = buffer(f, 1);
        EXPECT_LE(f.d.xmin1, added.getXmin());
        EXPECT_GE(f.d.xmax1, added.getXmax());
        EXPECT_LE(f.d.ymin1, added.getYmin());
        EXPECT_GE(f.d.ymax1, added.getYmax());
        EXPECT_GT(f.d.ymax1, 1);
    }
}

TEST(ChangePath, TheWindowListensToItsDocument)
{
    Fixture f;
    DocumentWindowQt* w = Manager::windowOf(&f.d);
    ASSERT_NE(w, nullptr);
    w->setDocumentEdited(false);
    f.m->selectMouseMode(QStringLiteral("zoom"));
    // A panel change reaches the window through the document's replot.
    InspectorSupport::type(f.ui().arrowSize, QStringLiteral("12"));
    EXPECT_TRUE(w->isWindowModified());
    EXPECT_EQ(w->selectedToolTitle(), QStringLiteral("zoom"));
}

// What of the window's strip shows, by the "WindowToolbar" preference and
// the window's width (palette 180 and read-out 60 points wide).
TEST(ChangePath, StripPartsFollowTheToolbarSwitchAndTheWidth)
{
    using Parts = DocumentWindowQt::StripParts;
    const struct {
        bool toolbarSwitch;
        double frame;
        Parts parts;
    } cases[] = {
        {true, 1000, {true, true}},
        {false, 300, {false, true}},
        {false, 320, {false, true}},
        {false, 321, {false, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DocumentWindowQt::stripParts(c.toolbarSwitch, c.frame, 180, 60), c.parts)
            << c.toolbarSwitch << " " << c.frame;
}

} // namespace

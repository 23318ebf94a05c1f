/*
 * Builds a document and view linked to a recording manager and window, so tests can feed mouse and
 * key events into VexaView and then check what the tools asked for. ToolGraph's constructor
 * connects the document, manager, window and view to each other and sets the page margins from the
 * frame size. Every press, drag, release or key call closes the undo group its event opened before
 * it returns. ToolManager keeps each request in its public fields, and some of those fields also
 * set what the view reads back.
 */
#pragma once

// A graph for the mouse and key tools: a 490 x 390 view whose plot area is
// 400 x 300 points (x 50..450, y 50..350), X1 and Y1 running 0..100, X2 and
// Y2 0..1000; a controller that records what the tools ask of it; a window
// that keeps the views of new sub-views.

#include "model/DataBuffer.h"
#include "model/DocumentWindow.h"
#include "model/ManagerServices.h"
#include "model/VexaDocument.h"
#include "view/GraphHost.h"
#include "view/VexaView.h"

#include <QPointF>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class ToolManager : public ManagerServices, public GraphHost {
public:
    QString tool = QStringLiteral("range");
    int pairs = 1;
    std::vector<int> bufferRows;
    std::vector<int> pointRows;
    QStringList inspectors;
    std::vector<int> axesShown;
    std::vector<int> shortcuts;
    std::vector<int> macroKeys;
    std::vector<double> references;
    std::optional<std::pair<double, double>> background;
    int measures = 0;
    QStringList droppedTexts, droppedFiles;
    bool importResult = true;

    QString mouseModeTitle() const override { return tool; }
    int axis12() const override { return pairs; }
    std::vector<int> selectedBufferRows() const override { return bufferRows; }
    std::vector<int> selectedPointRows() const override { return pointRows; }
    void selectPointRow(int row) override { pointRows = {row}; }
    void deselectAllPoints() override { pointRows.clear(); }
    void switchInspector(const QString& key) override { inspectors << key; }
    void showAxisInInspector(int axis) override { axesShown.push_back(axis); }
    void getShortcut(int c) override { shortcuts.push_back(c); }
    void ma_executeByShortcut(int c) override { macroKeys.push_back(c); }
    void showValuesMeasure(QPointF) override { ++measures; }
    void showValuesMeasure(QPointF, QPointF) override { ++measures; }
    void setMouseLocation(double v) override
    {
        references.push_back(v);
        // Flips the inherited mpcount between 0 and 1, so it is 1 after the first call and 0 after
        // the second.
        mpcount = mpcount == 0 ? 1 : 0;
    }
    void setLinBg(double a, double b) override { background = {a, b}; }
    bool importDroppedText(VexaDocument&, const QString& text) override
    {
        droppedTexts << text;
        // Tests set importResult to false to make a drop fail while the text or path is still
        // recorded.
        return importResult;
    }
    bool importDroppedFile(VexaDocument&, const QString& path) override
    {
        droppedFiles << path;
        return importResult;
    }
};

class ToolWindow : public DocumentWindow {
public:
    std::vector<std::unique_ptr<DocumentView>> views;
    // Holding the unique_ptr keeps each new sub-view's view alive after the call returns.
    void adoptSubviewView(std::unique_ptr<DocumentView> view) override { views.push_back(std::move(view)); }
};

struct ToolGraph {
    ToolManager manager;
    ToolWindow window;
    VexaDocument doc;
    // The view starts at the default size; the constructor then sets the frame size it was
    // actually given.
    VexaView view{QSizeF(490, 390), &manager};
    int displays = 0;

    explicit ToolGraph(QSizeF size = QSizeF(490, 390))
    {
        view.setFrameSize(size);
        doc.M = &manager;
        doc.W = &window;
        doc.MPD = &doc;
        doc.page.marginleft = 50;
        doc.page.marginbottom = 50;
        // The right and top margins are derived from the size so that the plot stays at x 50..450
        // and y 50..350. With the default 490 x 390 both margins come to 40.
        doc.page.marginright = size.width() - 450;
        doc.page.margintop = size.height() - 350;
        doc.xmin1 = doc.ymin1 = doc.xmin2 = doc.ymin2 = 0;
        doc.xmax1 = doc.ymax1 = 100;
        doc.xmax2 = doc.ymax2 = 1000;
        view.setVexaDocument(&doc);
        // displays counts the display requests the view makes, so tests can check whether a tool
        // asked for a redraw.
        view.setDisplayHandler([this] { ++displays; });
        doc.PV = &view;
        view.resize();
        manager.current.document = manager.current.main = &doc;
    }

    // The view point of data values of pair 1.
    QPointF at(double x, double y) const { return {50 + x * 4, 50 + y * 3}; }

    // Each event ends as the event loop ends it: the undo group it opened
    // closes.
    void settle() { doc.undoManager().closeImplicitGroup(); }
    void press(QPointF p)
    {
        // The event carries the view point and the same point shifted by the view's frame origin.
        view.mouseDown({p, p + view.frameOrigin});
        settle();
    }
    void drag(QPointF p)
    {
        view.mouseDragged({p, p + view.frameOrigin});
        settle();
    }
    void release(QPointF p)
    {
        view.mouseUp({p, p + view.frameOrigin});
        settle();
    }
    bool key(int c, unsigned modifiers = 0)
    {
        // Returns whether the view took the key.
        const bool taken = view.keyDown(c, modifiers);
        settle();
        return taken;
    }
    // A press, drags in `steps` even steps, the release at the end.
    void gesture(QPointF from, QPointF to, int steps = 3)
    {
        press(from);
        for (int i = 1; i <= steps; ++i)
            drag(from + (to - from) * (double(i) / steps));
        release(to);
    }

    DataBuffer& addBuffer(std::vector<QPointF> points)
    {
        doc.newBuffer();
        // newBuffer appends, so back() is the buffer just made. rescale runs once, after all the
        // points are added.
        DataBuffer& b = *doc.DB.back();
        for (QPointF p : points)
            b.addDoubleValue(p.x(), p.y());
        b.rescale();
        return b;
    }

    std::array<double, 8> ranges() const
    {
        // The order is min and max for X1, Y1, X2, then Y2.
        return {doc.xmin1, doc.xmax1, doc.ymin1, doc.ymax1, doc.xmin2, doc.xmax2, doc.ymin2, doc.ymax2};
    }
};

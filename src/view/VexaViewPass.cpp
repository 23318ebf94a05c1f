// The drawing pass of a graph: everything a view shows, in one fixed order,
// for the screen, a printed page and every exported picture alike.
//
// Order: ranges repaired and ordered; plot area; margins and background;
// graphics behind; grids behind; areas and filled histograms; axes; grids in
// front; data-table marks; lines and marks; legend; frame; plot-area handles;
// graphics in front; text boxes; then the overlays (graphic being drawn,
// band, cross hair, drop highlight, sub-view border); last the sub-views,
// each with a pass of its own.

#include "view/GraphHost.h"
#include "view/VexaView.h"

#include "model/DataBuffer.h"
#include "model/ManagerServices.h"
#include "model/VexaDocument.h"
#include "platform/Color.h"
#include "view/ClippedPath.h"
#include "view/Graphic.h"
#include "view/VexaTextView.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

QRectF viewRect(const VexaView& view)
{
    return QRectF(QPointF(0, 0), view.boundsSize());
}

// The graphics of one layer (display 1 behind the data, 0 in front), in
// list order.
void drawGraphics(VexaView& view, QPainter& painter, int display)
{
    for (const auto& item : view.PD->G)
        if (auto* g = dynamic_cast<Graphic*>(item.get()); g && g->display == display)
            g->drawGraphic(painter, viewRect(view));
}

// The current graphic's selection box (behind everything) or its two end
// handles (in front), under the graphic and select tools.
void drawGraphicSelection(VexaView& view, QPainter& painter, Tool tool, bool handles)
{
    const ManagerServices& m = *view.M;
    const auto* g = dynamic_cast<const Graphic*>(m.current.graphic);
    if (!g || m.printmode || m.current.document != view.PD
        || !(tool == Tool::Graphic || tool == Tool::Select))
        return;
    double x1 = g->x1, y1 = g->y1, x2 = g->x2, y2 = g->y2;
    if (g->posmode >= 1) {
        x1 = view.xPoint(g->x1, g->posmode);
        y1 = view.yPoint(g->y1, g->posmode);
        x2 = view.xPoint(g->x2, g->posmode);
        y2 = view.yPoint(g->y2, g->posmode);
    }
    const QColor grey = Color::lightGray();
    const QRectF guard = viewRect(view).adjusted(-10, -10, 10, 10);
    BezierPath& pl = view.pl;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (!handles) {
        pl.setLineWidth(1);
        const QPointF box[4] = {{x1 - 1, y1 - 1}, {x1 - 1, y2}, {x2, y2}, {x2, y1 - 1}};
        ClippedPath(pl, guard).polygon(box, 4);
        pl.stroke(painter, grey);
    } else {
        pl.setLineWidth(0);
        for (QPointF end : {QPointF(x1, y1), QPointF(x2, y2)}) {
            const QPointF square[4]
                = {end + QPointF(-2, -2), end + QPointF(2, -2), end + QPointF(2, 2), end + QPointF(-2, 2)};
            ClippedPath(pl, guard).polygon(square, 4);
            pl.fill(painter, grey);
        }
        pl.stroke(painter, grey);
    }
    pl.removeAllPoints();
    painter.restore();
}

void drawGraphicBeingDrawn(VexaView& view, QPainter& painter)
{
    view.nG->drawGraphic(painter, viewRect(view));
}

// Text boxes lie over the whole graph, in list order.
void drawTextBoxes(VexaView& view, QPainter& painter)
{
    for (const auto& item : view.PD->T)
        if (auto* box = dynamic_cast<VexaTextView*>(item.get()))
            box->drawRect(painter);
}

// An arrow whose tip is at `tip`, pointing along the unit vector u, added to
// the path: a bar across the line for type 2, else a V (closed and filled
// at once for type 0). Written through the clip, as the tips of the style-1
// lines can lie anywhere along a data zero far off the view.
void addArrow(ClippedPath& clipped, BezierPath& path, QPainter& painter, const QColor& color, QPointF tip,
              QPointF u, double s, int type)
{
    const QPointF n(-u.y(), u.x());
    if (type == 2) {
        clipped.segment(tip + s * n, tip - s * n);
        return;
    }
    const double w = s / 2.3;
    const QPointF v[3] = {tip - s * u + w * n, tip, tip - s * u - w * n};
    if (type == 0) {
        clipped.polygon(v, 3);
        path.fill(painter, color);
        return;
    }
    clipped.moveTo(v[0]);
    clipped.lineTo(v[1]);
    clipped.lineTo(v[2]);
}

// How far beyond the view a frame line of this width can still show (a
// miter reaches out a line width): anything further out is invisible and
// never handed to the painter.
QRectF frameGuard(QSizeF bounds, double lineWidth)
{
    const double lw = std::isfinite(lineWidth) ? std::min(std::fabs(lineWidth), 1e6) : 0.0;
    const double margin = 10 + 2 * lw;
    return QRectF(QPointF(0, 0), bounds).adjusted(-margin, -margin, margin, margin);
}

// A closed square of side 4 centred on p.
void addHandle(BezierPath& path, QPointF p)
{
    path.moveTo(p.x() - 2, p.y() - 2);
    path.lineTo(p.x() + 2, p.y() - 2);
    path.lineTo(p.x() + 2, p.y() + 2);
    path.lineTo(p.x() - 2, p.y() + 2);
    path.closePath();
}

// Strokes a rectangle with the plain line of the frame: butt caps, miter
// joins, as wide as the frame.
void strokeRect(QPainter& painter, const QRectF& r, const QColor& color, double width)
{
    BezierPath p;
    p.setLineWidth(width);
    p.setLineCapStyle(Qt::FlatCap);
    p.setLineJoinStyle(Qt::MiterJoin);
    p.setPixelAligned(true);
    p.appendRect(r);
    p.stroke(painter, color);
}

// The page around the plot area in the margin colour, and the plot area's
// background.
void drawPageBackground(const VexaDocument& d, QPainter& painter, QSizeF bounds, const QRectF& plot)
{
    const double W = bounds.width();
    const double H = bounds.height();
    if (d.page.drawmargin) {
        painter.fillRect(QRectF(0, 0, d.page.marginleft, H), d.page.margincolor);
        painter.fillRect(QRectF(0, 0, W, d.page.marginbottom), d.page.margincolor);
        painter.fillRect(QRectF(0, H - d.page.margintop, W, d.page.margintop), d.page.margincolor);
        painter.fillRect(QRectF(W - d.page.marginright, 0, d.page.marginright, H), d.page.margincolor);
    }
    if (d.page.drawbackground)
        painter.fillRect(plot, d.page.backgroundcolor);
}

// The grid lines of every shown axis whose front flag equals `front`.
void drawGrids(VexaView& view, QPainter& painter, bool front)
{
    VexaDocument& d = *view.PD;
    for (int axis = 0; axis < 4; ++axis) {
        if (!d.axes[axis].axis)
            continue;
        auto [lo, hi] = d.rangeOf(axis);
        view.drawGrid(painter, axis, *lo, *hi, front);
    }
}

// The points selected in the point table, ringed, on the current buffer.
void drawSelectedPoints(VexaView& view, QPainter& painter, const QRectF& plot)
{
    painter.save();
    painter.setClipRect(plot, Qt::IntersectClip);
    const DataBuffer* b = view.PD->getCurrentDataBuffer();
    if (b && b->show) {
        double r = 4;
        if (b->style.plotsymbols && std::isfinite(b->style.symbolsize))
            r = std::max(4.0, std::trunc(std::min(b->style.symbolsize, 1e6)));
        const VexaView::AxisMap xm = view.xMap(b->belongx, b);
        const VexaView::AxisMap ym = view.yMap(b->belongy, b);
        const QColor grey = Color::lightGray();
        BezierPath& pl = view.pl;
        pl.setLineWidth(0);
        pl.setLineDash(QList<double>(), 0);
        const int n = b->nop();
        for (int i : GraphHost::of(view.M).selectedPointRows()) {
            if (i < 0 || i >= n)
                continue;
            const QPointF p(xm(b->X[std::size_t(i)]), ym(b->Y[std::size_t(i)]));
            pl.appendOval(QRectF(p.x() - r, p.y() - r, 2 * r, 2 * r));
            pl.closePath();
            pl.fill(painter, grey);
            pl.stroke(painter, grey);
            pl.removeAllPoints();
        }
    }
    painter.restore();
}

// Frame styles 1 and 2: the two axis lines `addLines` puts on the work
// path, stroked pixel-aligned in the frame's width and colour; then, when
// the frame has arrows, those `addArrows` puts on the clipped path.
template <class Lines, class Arrows>
void drawAxisLines(VexaView& view, QPainter& painter, const QRectF& guard, Lines addLines, Arrows addArrows)
{
    const auto& page = view.PD->page;
    BezierPath& pl = view.pl;
    pl.setLineWidth(page.framewidth);
    pl.setPixelAligned(true);
    addLines(pl);
    pl.stroke(painter, page.framecolor);
    pl.removeAllPoints();
    pl.setPixelAligned(false);
    if (!page.framearrows)
        return;
    pl.setLineCapStyle(Qt::RoundCap);
    pl.setLineJoinStyle(Qt::MiterJoin);
    ClippedPath arrows(pl, guard);
    addArrows(arrows);
    pl.stroke(painter, page.framecolor);
    pl.removeAllPoints();
}

// The ends of the style-1 axis lines that crossarrows gives an arrow.
struct ArrowEnds {
    bool bottom = false, top = false, left = false, right = false;
};
ArrowEnds crossArrowEnds(const VexaDocument& d)
{
    const bool rev0 = d.axes[AxisX1].reverse != 0;
    const bool rev1 = d.axes[AxisY1].reverse != 0;
    ArrowEnds at;
    switch (d.page.crossarrows) {
    case 0:
        at.bottom = at.top = at.left = at.right = true;
        break;
    case 1: // the end that shows the smaller values
        (rev1 ? at.top : at.bottom) = true;
        (rev0 ? at.right : at.left) = true;
        break;
    case 2: // the end that shows the larger values
        (rev1 ? at.bottom : at.top) = true;
        (rev0 ? at.left : at.right) = true;
        break;
    default:
        break;
    }
    return at;
}

// Frame style 1: two axis lines crossing at the data zero of pair 1.
void drawZeroAxisLines(VexaView& view, QPainter& painter, const QRectF& guard)
{
    const VexaDocument& d = *view.PD;
    const double x0 = view.xPoint(0, 1);
    const double y0 = view.yPoint(0, 1);
    const double topEnd = view.height + view.bottom;
    const double rightEnd = view.width + view.left;
    const auto lines = [&](BezierPath& pl) {
        ClippedPath clipped(pl, guard);
        clipped.segment({x0, d.page.marginbottom}, {x0, topEnd});
        clipped.segment({d.page.marginleft, y0}, {rightEnd, y0});
    };
    const auto arrows = [&](ClippedPath& clipped) {
        const ArrowEnds at = crossArrowEnds(d);
        const auto arrow = [&](QPointF tip, QPointF u) {
            addArrow(clipped, view.pl, painter, d.page.framecolor, tip, u, d.page.arrowsize,
                     d.page.arrowtype);
        };
        if (at.bottom)
            arrow(QPointF(x0, d.page.marginbottom), QPointF(0, -1));
        if (at.top)
            arrow(QPointF(x0, topEnd), QPointF(0, 1));
        if (at.left)
            arrow(QPointF(d.page.marginleft, y0), QPointF(-1, 0));
        if (at.right)
            arrow(QPointF(rightEnd, y0), QPointF(1, 0));
    };
    drawAxisLines(view, painter, guard, lines, arrows);
}

// Frame style 2: two axis lines along the left and bottom edges, with an
// arrow at the far end of each.
void drawEdgeAxisLines(VexaView& view, QPainter& painter, const QRectF& guard)
{
    const VexaDocument& d = *view.PD;
    const QPointF corner(d.page.marginleft, d.page.marginbottom);
    const QPointF topEnd(d.page.marginleft, view.height + view.bottom);
    const QPointF rightEnd(view.width + view.left, d.page.marginbottom);
    const auto lines = [&](BezierPath& pl) {
        pl.moveTo(corner);
        pl.lineTo(topEnd);
        pl.moveTo(corner);
        pl.lineTo(rightEnd);
    };
    const auto arrows = [&](ClippedPath& clipped) {
        const QColor fc = d.page.framecolor;
        addArrow(clipped, view.pl, painter, fc, topEnd, QPointF(0, 1), d.page.arrowsize, d.page.arrowtype);
        addArrow(clipped, view.pl, painter, fc, rightEnd, QPointF(1, 0), d.page.arrowsize, d.page.arrowtype);
    };
    drawAxisLines(view, painter, guard, lines, arrows);
}

// The frame in its style, and the rectangle forceframe adds to any style.
void drawFrame(VexaView& view, QPainter& painter, const QRectF& plot)
{
    const VexaDocument& d = *view.PD;
    const QColor fc = d.page.framecolor;
    const double fw = d.page.framewidth;
    const QRectF guard = frameGuard(view.boundsSize(), fw);
    if (d.page.framestyle == 0)
        strokeRect(painter, plot, fc, fw);
    if (d.page.framestyle == 1)
        drawZeroAxisLines(view, painter, guard);
    view.pl.setLineCapStyle(Qt::RoundCap);
    view.pl.setLineJoinStyle(Qt::RoundJoin);
    if (d.page.framestyle == 2)
        drawEdgeAxisLines(view, painter, guard);
    if (d.page.forceframe)
        strokeRect(painter, plot, fc, fw);
}

// The handles at the corners of the plot area, under the select tool.
void drawPlotAreaHandles(VexaView& view, QPainter& painter)
{
    const QColor grey = Color::lightGray();
    BezierPath& pl = view.pl;
    pl.setLineWidth(0);
    for (QPointF corner : {QPointF(view.left, view.bottom), QPointF(view.left, view.top),
                           QPointF(view.right, view.top), QPointF(view.right, view.bottom)}) {
        addHandle(pl, corner);
        pl.fill(painter, grey);
    }
    pl.stroke(painter, grey);
    pl.removeAllPoints();
}

// The rubber band a tool drags, with the measure tool's cross hair.
void drawBand(VexaView& view, QPainter& painter, Tool tool)
{
    BezierPath& pb = view.pb;
    painter.setRenderHint(QPainter::Antialiasing, false);
    pb.setLineWidth(1);
    pb.stroke(painter, Color::rgb(0.75, 0, 0, 1));
    pb.removeAllPoints();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (tool == Tool::Measure && view.haveoloc) {
        view.crossHair(view.oloc);
        painter.setRenderHint(QPainter::Antialiasing, false);
        pb.stroke(painter, Color::rgb(0.75, 0, 0, 0.3));
        pb.removeAllPoints();
        painter.setRenderHint(QPainter::Antialiasing, true);
    }
}

// The border of the current sub-view, with its corner handles under the
// change-sub-view tool.
void drawSubviewBorder(VexaView& view, QPainter& painter, Tool tool)
{
    const double W = view.boundsSize().width();
    const double H = view.boundsSize().height();
    const QColor grey = Color::lightGray();
    BezierPath& pl = view.pl;
    // On the outermost pixels of the view: half a point inside its edges,
    // so the line is not cut in half.
    painter.setRenderHint(QPainter::Antialiasing, false);
    pl.setLineWidth(1);
    pl.moveTo(0.5, 0.5);
    pl.lineTo(W - 0.5, 0.5);
    pl.lineTo(W - 0.5, H - 0.5);
    pl.lineTo(0.5, H - 0.5);
    pl.lineTo(0.5, 0.5);
    pl.stroke(painter, grey);
    pl.removeAllPoints();
    if (tool == Tool::ChSubview) {
        for (QPointF o : {QPointF(0, 0), QPointF(W - 5, 0), QPointF(W - 5, H - 5), QPointF(0, H - 5)}) {
            pl.appendRect(QRectF(o, QSizeF(4, 4)));
            pl.fill(painter, grey);
        }
        pl.stroke(painter, grey);
        pl.removeAllPoints();
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
}

// Sub-views are child views of their main document's view: each draws over
// the main graph, clipped to its frame, with its own pass.
void drawSubviews(VexaView& view, QPainter& painter, const QRectF& dirty)
{
    for (const auto& sub : view.PD->SPD) {
        auto* v = sub ? dynamic_cast<VexaView*>(sub->PV) : nullptr;
        if (!v || v == &view)
            continue;
        const QRectF f = v->frame();
        if (!(f.width() > 0 && f.height() > 0))
            continue;
        painter.save();
        painter.translate(f.topLeft());
        painter.setClipRect(QRectF(QPointF(0, 0), f.size()), Qt::IntersectClip);
        v->drawRect(painter, dirty.translated(-f.topLeft()));
        painter.restore();
    }
}

} // namespace

void VexaView::setFrame(const QRectF& frame)
{
    frameOrigin = frame.topLeft();
    setFrameSize(frame.size());
}

void VexaView::setNeedsDisplay()
{
    if (needsDisplay_)
        needsDisplay_();
}

void VexaView::cacheWindowImage()
{
    if (cacheImage_)
        cacheImage_();
}

void VexaView::drawIn(QPainter& painter)
{
    painter.save();
    flipToViewPoints(painter, bounds_.height());
    drawRect(painter, QRectF(QPointF(0, 0), bounds_));
    painter.restore();
}

void VexaView::drawRect(QPainter& painter, const QRectF& dirty, const QImage* cached)
{
    const double W = bounds_.width();
    const double H = bounds_.height();
    if (!PD)
        return;
    VexaDocument& d = *PD;
    const CurrentObjects::DrawingScope drawing(M->current, PD);

    resize();

    const QRectF plot = plotRect();
    const bool selectionMarks = M->printmode == 0;
    const bool isCurrent = M->current.document == PD;
    const Tool tool = GraphHost::of(M).mouseTool();
    const VexaDocument* main = d.MPD ? d.MPD : PD;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    {
        PaintScope scope(*this, painter);

        if (!redraw && main->SPD.empty() && cached && !cached->isNull()) {
            // A tool drags an overlay: the window as it was at the press
            // stands in for the graph.
            painter.save();
            painter.translate(0, H);
            painter.scale(1, -1);
            painter.drawImage(QRectF(0, 0, W, H), *cached);
            painter.restore();
        } else {
            for (const auto& t : d.T)
                if (t)
                    t->doAutoPos();
            drawPageBackground(d, painter, bounds_, plot);
            drawGraphicSelection(*this, painter, tool, false);
            drawGraphics(*this, painter, 1);
            drawGrids(*this, painter, false);
            drawBuffersBehind(painter);
            drawAxes(painter);
            drawGrids(*this, painter, true);
            if (!d.DB.empty() && isCurrent && selectionMarks)
                drawSelectedPoints(*this, painter, plot);
            drawBuffersFront(painter);
            if (d.legend.plotlegend)
                plotLegend(painter);
            pl.setLineDash(dash, 0, 0);
            if (d.page.drawframe)
                drawFrame(*this, painter, plot);
            if (tool == Tool::Select && selectionMarks)
                drawPlotAreaHandles(*this, painter);
            drawGraphics(*this, painter, 0);
            drawGraphicSelection(*this, painter, tool, true);
            drawTextBoxes(*this, painter);
        }

        // --- overlays, drawn over the cached image as well ---------------------
        if (tool == Tool::Graphic && nG)
            drawGraphicBeingDrawn(*this, painter);
        if (!pb.isEmpty())
            drawBand(*this, painter, tool);
        if (highlight)
            strokeRect(painter, dirty, QColor::fromRgbF(0.5, 0.5, 0.5), 5);
        if (d.subview && selectionMarks && isCurrent)
            drawSubviewBorder(*this, painter, tool);
    }
    painter.restore();

    if (!d.subview && !d.SPD.empty())
        drawSubviews(*this, painter, dirty);
}

void VexaView::drawAxes(QPainter& painter)
{
    VexaDocument& d = *PD;
    for (int axis = 0; axis < 4; ++axis) {
        if (!d.axes[axis].axis) {
            d.axm[axis] = QSizeF(0, 0);
            continue;
        }
        auto [lo, hi] = d.rangeOf(axis);
        d.axm[axis] = drawAxis(painter, axis, *lo, *hi);
    }
}

void VexaView::measureAxes()
{
    if (!PD)
        return;
    resize();
    // The sizes come from the text layout in points, whatever the painter
    // draws on; a pixel nobody sees is enough.
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    PaintScope scope(*this, painter);
    drawAxes(painter);
}

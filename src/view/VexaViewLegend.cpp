// The legend: one entry per shown buffer that takes part, each a small
// sample of the buffer's style followed by its comment, stacked downwards or
// laid out in one row, optionally on a filled box.

#include "view/VexaView.h"

#include "model/DataBuffer.h"
#include "model/VexaDocument.h"
#include "view/ClippedPath.h"
#include "view/KeptInside.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The legend may be dragged anywhere; what lies far beyond the view is cut
// off before it reaches the painter.
QRectF legendGuard(const VexaView& view, double lineWidth)
{
    // The width is made finite and non-negative (NaN or infinity becomes 0) and capped at 1e6, so
    // the margin below can never overflow.
    const double lw = std::isfinite(lineWidth) ? std::min(std::fabs(lineWidth), 1e6) : 0;
    const double margin = 10000.0 + lw; // dashed samples restart their pattern only out there
    // The guard is the view's own rectangle, grown by the margin on every side.
    return QRectF(QPointF(0, 0), view.boundsSize()).adjusted(-margin, -margin, margin, margin);
}

// The corners go round in order, so the polygon closes into a rectangle drawn through the clip.
void rectangle(ClippedPath& path, double x0, double y0, double x1, double y1)
{
    const QPointF corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    path.polygon(corners, 4);
}

// Width of a sample's stroke: nothing below 0, nothing endless.
double sampleWidth(double w)
{
    // The test !(w > 0) also catches NaN: -2 and NaN give 0, and 5000 is capped to 1000.
    if (!(w > 0) || !std::isfinite(w))
        return 0;
    return std::min(w, 1000.0);
}

// The legend's entries and the sizes of their comments, measured in the
// font they are drawn in: once per drawing, for placing and for drawing.
struct LegendEntries {
    // These point into the document's buffer list, in its order, and are only used during the one
    // drawing or placement that builds them.
    std::vector<const DataBuffer*> buffers;
    // sumW sets a row's length, maxW a column's width, and maxH the box's height when comments are
    // taller than the spacing.
    double sumW = 0, maxW = 0, maxH = 0;
};

LegendEntries legendEntries(const VexaDocument& d)
{
    LegendEntries entries;
    for (const auto& b : d.DB) {
        // Null, hidden and opted-out buffers take no entry, so they neither reserve space nor
        // advance the layout.
        if (!b || !b->show || !b->plotlegend)
            continue;
        entries.buffers.push_back(b.get());
        const QSizeF size = VexaView::textSize(b->comment, d.legend.legendfont);
        entries.sumW += size.width();
        entries.maxW = std::max(entries.maxW, size.width());
        entries.maxH = std::max(entries.maxH, size.height());
    }
    return entries;
}

VexaView::LegendPlace placeLegend(const VexaDocument& d, const LegendEntries& entries, QSizeF bounds)
{
    // With no entries the legend sits at its stored position, with an empty box and no shift.
    if (entries.buffers.empty())
        return {QPointF(d.legend.legendx, d.legend.legendy), QRectF(), QPointF()};

    const double n = double(entries.buffers.size());
    const double sumW = entries.sumW, maxW = entries.maxW, maxH = entries.maxH;
    const double s = d.legend.legendspace;
    const double L = d.legend.legendwidth;
    const bool row = d.legend.legendhorizontal != 0;
    // In a row each entry takes its sample, a space and its comment. In a column the width is the
    // sample, a gap of 10 and the widest comment. For example, n=2, s=20, L=30 and sumW=100 give a
    // row width of 2*(20+30)+100 = 200.
    const double W = row ? n * (s + L) + sumW : L + 10 + maxW;
    // A column steps down by s from the first entry (y grows upwards), so it spans n-1 steps. A
    // row spans none.
    const double H = row ? 0 : (n - 1) * s;

    double X = d.legend.legendx, Y = d.legend.legendy;
    // Cases 1 and 2 anchor the centre or right edge horizontally, and 3 to 8 repeat that pattern
    // anchored at the middle or the last entry vertically. Any other value anchors the first
    // entry's left end.
    switch (d.legend.legendalign) {
    case 1:
        X -= W / 2;
        break;
    case 2:
        X -= W;
        break;
    case 3:
        Y += H / 2;
        break;
    case 4:
        X -= W / 2;
        Y += H / 2;
        break;
    case 5:
        X -= W;
        Y += H / 2;
        break;
    case 6:
        Y += H;
        break;
    case 7:
        X -= W / 2;
        Y += H;
        break;
    case 8:
        X -= W;
        Y += H;
        break;
    default:
        break;
    }

    // What the entries cover: their background box, or the comments where
    // they stand out of it.
    const double half = std::max(std::fabs(s) / 2 + 3, maxH / 2);
    // The extra 5 on the left and up to 15 on the right give the box a border around the samples
    // and comments.
    const double boxRight = row ? X + 5 + sumW + n * (L + s) : X + 15 + maxW + L;
    const double boxBottom = row ? Y - half : Y - (n - 1) * s - half;
    QRectF box(QPointF(X - 5, boxBottom), QPointF(boxRight, Y + half));
    // The anchor and the box move by the same shift, and the shift is also returned, so a drag can
    // start from where the legend is actually seen.
    const QPointF shift = KeptInside::shift(box, QRectF(QPointF(0, 0), bounds));
    return {QPointF(X, Y) + shift, box.normalized().translated(shift), shift};
}

} // namespace

VexaView::LegendPlace VexaView::legendPlace() const
{
    // Without a document the place is a default LegendPlace.
    return PD ? placeLegend(*PD, legendEntries(*PD), bounds_) : LegendPlace{};
}

void VexaView::plotLegend(QPainter& painter)
{
    // The box is cleared first, so a view with no document or no legend reports no stale legend
    // area.
    drawnLegend_ = QRectF();
    if (!PD)
        return;
    const VexaDocument& d = *PD;

    const LegendEntries entries = legendEntries(d);
    const double n = double(entries.buffers.size());
    const double sumW = entries.sumW, maxW = entries.maxW;
    const double s = d.legend.legendspace;
    const double L = d.legend.legendwidth;
    const bool row = d.legend.legendhorizontal != 0;

    const LegendPlace place = placeLegend(d, entries, bounds_);
    double X = place.first.x(), Y = place.first.y();
    // The placed box is recorded even when no background is filled.
    drawnLegend_ = place.box;

    PaintScope scope(*this, painter);

    // The background is measured from the shifted anchor. In a column it spans from Y - n*s + s/2
    // - 3 up to Y + s/2 + 3.
    if (d.legend.legendbg) {
        BezierPath box;
        box.setLineWidth(0);
        ClippedPath path(box, legendGuard(*this, 0));
        if (row)
            rectangle(path, X - 5, Y - s / 2 - 3, X - 5 + sumW + n * (L + s) + 10, Y - s / 2 - 3 + s + 6);
        else
            rectangle(path, X - 5, Y - n * s + s / 2 - 3, X - 5 + maxW + L + 20,
                      Y - n * s + s / 2 - 3 + n * s + 6);
        box.fill(painter, d.legend.legendbgcolor);
    }

    for (const DataBuffer* b : entries.buffers) {
        const double cx = X + L / 2;
        const double lw = sampleWidth(b->style.linewidth);

        pl.removeAllPoints();
        pl.setLineWidth(lw);
        pl.setLineCapStyle(Qt::RoundCap);
        pl.setLineJoinStyle(Qt::RoundJoin);
        // The dash pattern comes from the buffer's own dash settings, so line samples look like
        // the buffer's lines.
        setDashPattern(DashPattern::widthFor(b->style.dashwidth));
        pl.setLineDash(dash, b->style.dash, 0);

        // The samples are rules like the frame: crisp on a picture of pixels.
        pl.setPixelAligned(true);
        // A line or histogram buffer gets a horizontal rule of length L on the entry's baseline.
        if (b->style.plotlines || b->style.plothist) {
            ClippedPath path(pl, legendGuard(*this, lw));
            path.segment({X, Y}, {X + L, Y});
            pl.stroke(painter, b->style.color);
            pl.removeAllPoints();
        }
        pl.setPixelAligned(false);

        // Bar, filled-histogram and area buffers get a box symbolsize wide and 10 high, centred on
        // the sample. It is stroked at width 0 in the fill colour so its edge matches its fill.
        if (b->style.plotybars || b->style.plotxbars || b->style.plotfhist || b->style.plotarea) {
            const double half = b->style.symbolsize / 2;
            pl.setLineWidth(0);
            {
                ClippedPath path(pl, legendGuard(*this, lw));
                rectangle(path, cx - half, Y - 5, cx + half, Y + 5);
            }
            const QColor& inside
                = b->style.plotybars || b->style.plotxbars ? b->style.color : b->style.fillcolor;
            pl.fill(painter, inside);
            pl.stroke(painter, inside);
            // An outline in the bar colour is drawn only for bar styles with a positive line
            // width.
            if (b->style.linewidth > 0 && !b->style.plotfhist && !b->style.plotarea) {
                pl.setLineWidth(lw);
                pl.stroke(painter, b->style.barcolor);
            }
            pl.removeAllPoints();
        }

        // Sticks are a 10-long vertical and/or horizontal stroke through the sample's centre.
        if (b->style.plotysticks || b->style.plotxsticks) {
            pl.setLineCapStyle(Qt::RoundCap);
            pl.setLineJoinStyle(Qt::RoundJoin);
            pl.setLineWidth(lw);
            pl.setPixelAligned(true);
            ClippedPath path(pl, legendGuard(*this, lw));
            if (b->style.plotysticks)
                path.segment({cx, Y - 5}, {cx, Y + 5});
            if (b->style.plotxsticks)
                path.segment({cx - 5, Y}, {cx + 5, Y});
            pl.stroke(painter, b->style.stickcolor);
            pl.removeAllPoints();
        }
        // Pixel alignment is switched off again, so symbols and dots keep their exact positions.
        pl.setPixelAligned(false);

        if (b->style.plotsymbols)
            plotSymbol(b, cx, Y, 0, false);

        // A dot is a filled circle whose diameter is the clamped line width.
        if (b->style.plotdots) {
            pl.setLineCapStyle(Qt::FlatCap);
            pl.setLineJoinStyle(Qt::MiterJoin);
            pl.setLineWidth(0);
            {
                ClippedPath path(pl, legendGuard(*this, 0));
                path.circle({cx, Y}, lw / 2);
            }
            pl.fill(painter, b->style.color);
            pl.stroke(painter, b->style.color);
            pl.removeAllPoints();
        }

        // The comment starts 10 past the sample. Its drawn width is what a row advances by.
        const double t
            = drawText(painter, b->comment, X + L + 10, Y, 8, 0, d.legend.legendfont, d.legend.legendcolor)
                  .width();

        // In a row the next entry starts after this comment, a space and a sample width. In a
        // column it drops by the spacing.
        if (row)
            X += t + s + L;
        else
            Y -= s;
    }
}

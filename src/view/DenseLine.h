#pragma once

// The vertices of a long line or area outline, cut down to what the target
// can show. Of each run of consecutive vertices that fall into one device
// pixel column only the first, the lowest, the highest and the last are
// kept, in their order: the line through them covers the same pixels as the
// line through every vertex, up to the shading of its edges. Nothing is
// sampled, so a spike of one point and the extremes of noise stay; a line
// that leaves a column and comes back starts a new run there.
//
// The work is done on data values; only kept vertices are converted to view
// points. Long buffers are cut into pieces reduced on all cores.
//
// On a picture made of pixels the span of a dense column, from its lowest to
// its highest vertex, is filled over the whole column (Bands): the many
// segments of every point ink that column from side to side. A segment
// between two such columns that stays within both spans then adds nothing
// and is left out too. Stroked segment by segment, the points of a dense
// column ink beside it as well, as far as their pen reaches: where in the
// column they lie, its left half or its right half (Halves), tells over
// which rows, and a band draws that without a stroke.

#include "model/SharedColumn.h"
#include "view/VexaView.h"

#include <QPainterPath>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

class QColor;
class QPainter;

namespace DenseLine {

// The device pixel columns along x, in data values.
struct Columns {
    VexaView::AxisMap x; // data x to view x
    double scale = 0; // device columns per view point
    double offset = 0; // device column of view x 0
    // The columns are the device's pixels: spans are drawn as Bands.
    bool pixels = false;

    // Columns that merge no vertex with another: the line through every
    // point.
    static Columns everyPoint(const VexaView::AxisMap& x)
    {
        Columns c;
        c.x = x;
        return c;
    }

    // The column that holds a data x value.
    struct Column {
        // Its data values [lo, hi): an empty interval where the column
        // cannot be told (a value the axis cannot show, a range without
        // extent).
        double lo = 0, hi = 0;
        double mid = 0; // the data value at its middle
        bool rising = true; // data x grows with view x
    };
    Column column(double x) const;
};

// Columns of a painter's device for the x axis map. A picture made of
// pixels has its own pixels; a vector target (PDF, EPS, a printer) is given
// columns of 1/16 point, finer where the device counts finer: one dot of a
// 1200 dpi printer, and at 100 % on a screen a twelfth of a pixel, so a
// viewer must zoom beyond 1200 % before a column shows.
Columns columnsFor(const QPainter& painter, const VexaView::AxisMap& x);

struct Vertex {
    double x, y; // data values
    bool start; // begins a new line
    // Of a line: the segment to this vertex lies in the span of its column
    // that the line draws anyway, from the column's lowest to its highest
    // vertex. Leaving it out spares the drawing of a dense band most of its
    // strokes and changes no pixel beyond its shading.
    bool spanned = false;
    // Of a line, and of an outline on pixels: the segment to this vertex
    // runs from the lowest vertex of its column to the highest or back,
    // where the line turns in the column (one of the two lies between its
    // first and last vertex): the column's span. On pixels (Columns::pixels)
    // it is drawn as part of Bands, and of a line a segment from the column
    // before that stays within both spans is marked spanned.
    bool span = false;
    // Of the first vertex of a run: how many points the run stands for
    // (0 on the others).
    std::uint32_t points = 0;
    // Of a span: how many points lie from its column's lowest vertex to the
    // highest, or back (one where a single segment crosses the column).
    std::uint32_t across = 0;
};

// Of a dense column of a line on pixels: the y values of its points in the
// left and the right half of the column (view x; low > high where a half
// holds none). Stroked segment by segment, the many points of a half ink
// every pixel their pen reaches to full ink, beside the column as well as
// in it: which pixels beside it, and over which rows, the halves tell.
struct Halves {
    double low[2] = {HUGE_VAL, HUGE_VAL}, high[2] = {-HUGE_VAL, -HUGE_VAL};
    void add(int half, double y)
    {
        low[half] = std::min(low[half], y);
        high[half] = std::max(high[half], y);
    }
};

// How heavy a line through many points per pixel comes out. Every segment
// stroked as a shape of its own on pixels inks, besides its pen, a little of
// the pixels around it; where a pixel's worth of line holds many points
// those little inks stack up, and the line through every point is about a
// pixel wider than its pen. The points kept there are drawn with that wider
// pen. A line stroked as one path is filled once and stacks nothing; but a
// pen of a device pixel or less is drawn by the raster engine's thin-line
// stroker, which shades each pixel of a path once from the first segment
// that reaches it: where a pixel holds many points the line comes out
// lighter, as a thinner pen would draw it.
struct Weight {
    enum class Strokes { OnePath, PerSegment };
    // A pen `width` view points wide (0: the device's thinnest) on the
    // columns' device; nothing stacks but on pixels.
    Weight(const Columns& columns, double width, Strokes strokes);

    double pen = 0; // device pixels, one at the least
    double stacked = 0; // the pen of a stacked run, view points
    double spanEnds = 0; // how far the ink of a span reaches beyond its ends, view points
    // The ink of a dense column is the region its points fill, widened all
    // round by half the stacked pen. A band of its rectangle, reaching that
    // far beyond it, draws that where the column is filled, or where the
    // rectangle is all a single segment crosses. Where many segments cross a
    // short column, they fill a slanted strip of it, whose corners such a
    // band would cover: the span of a pen wider than a pixel (and of a thin
    // pen's one path, which draws few of them) is stroked as well, with the
    // pen of its run, over a band of the bare rectangle. A tall one is left
    // to the band: strokes over many pixel rows that overlap one another
    // cost the raster engine the square of their number on each row. (A
    // dense span stroked segment by segment is drawn as stacksSpan says.)
    // `across`: the points from the column's lowest to its highest;
    // `height` in view points.
    bool strokesSpan(std::uint32_t across, double height) const
    {
        return scale_ > 0 && (perSegment_ ? pen > 1 : pen <= 1 && denseSpan(across))
            && height * scale_ <= std::max(64.0, 16 * pen);
    }

    // The pen of a run of `points` points whose kept vertices lie `length`
    // view points apart along the line, in view points, where it differs
    // from the line's own: 0 where it does not. A run holding a span that
    // is stroked is judged by the points across it (`across`, 0 where it
    // holds none; the span `height` view points high).
    double runPen(std::uint32_t points, double length, std::uint32_t across, double height) const;

    // A run stacks where it holds several points to each device pixel.
    bool stacks(std::uint32_t points, double length) const;

    // The span of a dense column stroked segment by segment: the strokes of
    // its points stack to full ink on every pixel their pen reaches, and a
    // band of the pixels so reached (Bands::addStacked) draws it.
    bool stacksSpan(std::uint32_t across) const { return scale_ > 0 && perSegment_ && denseSpan(across); }
    // How far the pen reaches beyond a point, device pixels.
    double reach() const { return pen / 2; }

private:
    // The segments of a dense column cross each of its pixels about a third
    // of its points' times; stacked from about four.
    static bool denseSpan(std::uint32_t across) { return across >= 12; }

    double scale_ = 0; // device pixels per view point
    bool perSegment_ = false;
};

// Which segments of a line are drawn: those between two finite points
// (a point that is not finite breaks the line), both of which the axes can
// show (a value of 0 or below on a logarithmic axis is left out without a
// break: the line goes on from the last point drawn; segment by segment it
// breaks as well), not both beyond the same end of one range (left out with
// a break; not when the buffer's range is free).
struct LineRules {
    bool xLog = false, yLog = false;
    bool breakAtLogInvalid = false;
    bool cull = false;
    double xlo = 0, xhi = 0, ylo = 0, yhi = 0; // ordered; a range with equal ends excludes nothing

    enum class Point { Drawn, Hidden, NotFinite };
    Point point(double x, double y) const
    {
        if (!std::isfinite(x) || !std::isfinite(y))
            return Point::NotFinite;
        return (xLog && x <= 0) || (yLog && y <= 0) ? Point::Hidden : Point::Drawn;
    }
    // The segment lies wholly beyond one end of a range.
    bool culls(double x1, double y1, double x2, double y2) const
    {
        return cull && (beyond(x1, x2, xlo, xhi) || beyond(y1, y2, ylo, yhi));
    }

private:
    static bool beyond(double a, double b, double lo, double hi)
    {
        return lo != hi && ((a < lo && b < lo) || (a > hi && b > hi));
    }
};

// The kept vertices of the line through points 0 .. n - 1. Where the x
// values run one way (xOrder, of X as a whole or of its first n), the run of
// a column is found by a binary search and only its y values are read; the
// vertices kept are the same. Given `halves`, on pixels, it gets the Halves
// of each span, in data values, in the order of the spans.
std::vector<Vertex> line(const double* X, const double* Y, std::size_t n, ColumnOrder xOrder,
                         const LineRules& rules, const Columns& columns,
                         std::vector<Halves>* halves = nullptr);

// The spans of a line on a picture made of pixels, each filled as a
// rectangle over its whole pixel column, reaching as far beyond its ends as
// the strokes of the many points of a dense column ink. A run of rectangles, each overlapping the one
// before, becomes one band whose outline alone is rasterised, however many
// columns it covers.
class Bands {
public:
    // Of a line of that weight; what lies beyond the guard rectangle (in
    // view points) is cut off.
    Bands(const Columns& columns, const Weight& weight, const QRectF& guard);

    // The span between view points a and b, in one pixel column; the bare
    // rectangle of a span that is stroked as well.
    void add(QPointF a, QPointF b, bool stroked = false);
    // The span between view points a and b of a dense column stroked
    // segment by segment, its halves in view y: the whole pixels the pen
    // reaches from each half, over the half's rows, and from both, over the
    // span's.
    void addStacked(QPointF a, QPointF b, const Halves& halves);
    // Fills what was added with the colour and starts anew.
    void fill(QPainter& painter, const QColor& color);

private:
    struct Rect {
        double left, right, bottom, top; // left <= right, bottom <= top
    };
    void push(double left, double right, double bottom, double top);
    void closeBand();
    // The band's upper (or lower) edge from left to right.
    void edge(bool upper, std::vector<QPointF>& out) const;

    const Columns& columns_;
    double half_; // beyond the span's ends and its points
    double reach_; // of the pen beyond a point, device pixels
    QRectF guard_;
    std::vector<Rect> band_;
    std::vector<QPointF> upper_, lower_;
    QPainterPath path_;
};

// The kept vertices of an area's outline through the points: those with a
// value that is not finite are left out, those a logarithmic axis cannot
// show kept on their own (they are drawn at the view's edge). On pixels
// the spans are marked: the outline stroked through every point inks them.
std::vector<Vertex> outline(const double* X, const double* Y, std::size_t n, ColumnOrder xOrder, bool xLog,
                            bool yLog, const Columns& columns);

} // namespace DenseLine

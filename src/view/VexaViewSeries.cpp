// The series of one buffer: area, filled histogram, line, outline histogram
// and the dispatch of the per-point marks.

#include "view/VexaView.h"

#include "model/DataBuffer.h"
#include "model/VexaDocument.h"
#include "view/ClippedPath.h"
#include "view/DenseLine.h"
#include "view/DynamicSize.h"
#include "view/SymbolStamps.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace {

bool finite(double a, double b)
{
    return std::isfinite(a) && std::isfinite(b);
}

std::vector<QPointF>& scratch()
{
    static thread_local std::vector<QPointF> points;
    points.clear();
    return points;
}

// The steps of a histogram of n >= 2 points, in order: each point's level reaches halfway to its
// neighbours (an end point as far out as towards its one neighbour), then a riser goes to the
// next level. `vertex(p, levelStart)` gets every corner; levelStart marks the left end of a level.
template <class Map, class Vertex>
void histogramSteps(const double* X, const double* Y, int n, const Map& xm, const Map& ym, Vertex vertex)
{
    double h = (X[1] - X[0]) * 0.5;
    for (int i = 0; i < n; ++i) {
        const double leftHalf = h;
        const bool last = i == n - 1;
        if (!last)
            h = (X[i + 1] - X[i]) * 0.5;
        const double py = ym(Y[i]);
        vertex(QPointF(xm(X[i] - leftHalf), py), true);
        vertex(QPointF(xm(X[i]), py), false);
        vertex(QPointF(xm(X[i] + h), py), false);
        if (!last)
            vertex(QPointF(xm(X[i] + h), ym(Y[i + 1])), false);
    }
}

// Where a translucent colour is to cover a region once, however many of the
// fills and strokes that make it up overlap: on a picture made of pixels
// they are drawn opaque into a layer of the clipped region, which is then
// laid over the picture with the colour's alpha. Any other target, and an
// opaque colour, is drawn on directly.
class OnceLayer {
public:
    OnceLayer(QPainter& target, const QColor& color)
            : target_(target)
            , color_(color)
            , alpha_(color.alphaF())
    {
        const QPaintEngine* engine = target.paintEngine();
        if (color.alpha() == 255 || !engine || engine->type() != QPaintEngine::Raster
            || !target.hasClipping())
            return;
        const QTransform device = target.deviceTransform();
        // The clip is the plot (or the part of it being drawn): a layer of
        // its size, so nothing that cannot show is drawn twice.
        const QRect box = device.mapRect(target.clipBoundingRect()).toAlignedRect();
        constexpr int most = 1 << 14;
        if (box.isEmpty() || box.width() > most || box.height() > most)
            return;
        layer_ = QImage(box.size(), QImage::Format_ARGB32_Premultiplied);
        layer_.fill(Qt::transparent);
        at_ = box.topLeft();
        painter_.begin(&layer_);
        painter_.setRenderHints(target.renderHints());
        painter_.setTransform(device * QTransform::fromTranslate(-box.left(), -box.top()));
        color_.setAlpha(255);
    }

    OnceLayer(const OnceLayer&) = delete;
    OnceLayer& operator=(const OnceLayer&) = delete;

    ~OnceLayer()
    {
        if (!painter_.isActive())
            return;
        painter_.end();
        const double ratio = target_.device() ? target_.device()->devicePixelRatio() : 1;
        layer_.setDevicePixelRatio(ratio);
        target_.save();
        target_.setWorldTransform(QTransform());
        target_.setOpacity(target_.opacity() * alpha_);
        target_.drawImage(QPointF(at_) / ratio, layer_);
        target_.restore();
    }

    QPainter& painter() { return painter_.isActive() ? painter_ : target_; }
    const QColor& color() const { return color_; }

private:
    QPainter& target_;
    QColor color_;
    double alpha_;
    QImage layer_;
    QPoint at_;
    QPainter painter_;
};

// The paths of the pens the runs of a dense line are drawn with, besides
// the line's own: round caps and joins, one path to each pen.
class RunPaths {
public:
    explicit RunPaths(const QRectF& guard)
            : guard_(guard)
    {
    }

    ClippedPath& forPen(double width)
    {
        for (Pen& pen : pens_)
            if (pen.path->lineWidth() == width)
                return *pen.clipped;
        Pen pen;
        pen.path = std::make_unique<BezierPath>();
        pen.path->setLineCapStyle(Qt::RoundCap);
        pen.path->setLineJoinStyle(Qt::RoundJoin);
        pen.path->setLineWidth(width);
        pen.clipped = std::make_unique<ClippedPath>(*pen.path, guard_);
        pens_.push_back(std::move(pen));
        return *pens_.back().clipped;
    }

    // A segment to p went onto `into`, one of these paths. The segments
    // across dense columns overlap one another over their whole height: a
    // path of many of them costs the raster engine far more than strokes of
    // a few at a time, and with round caps and joins the pieces cover what
    // the whole covers.
    void added(ClippedPath& into, QPointF p, QPainter& painter, const QColor& color)
    {
        for (Pen& pen : pens_) {
            if (pen.clipped.get() != &into)
                continue;
            if (++pen.segments >= kBatch) {
                pen.path->stroke(painter, color);
                pen.path->removeAllPoints();
                pen.segments = 0;
                into.moveTo(p);
            }
            return;
        }
    }

    void stroke(QPainter& painter, const QColor& color)
    {
        for (const Pen& pen : pens_)
            if (!pen.path->isEmpty())
                pen.path->stroke(painter, color);
    }

private:
    static constexpr int kBatch = 4;
    struct Pen {
        std::unique_ptr<BezierPath> path;
        std::unique_ptr<ClippedPath> clipped;
        int segments = 0;
    };
    QRectF guard_;
    std::vector<Pen> pens_;
};

// Halves of data y values in view y.
DenseLine::Halves inView(const DenseLine::Halves& data, const VexaView::AxisMap& ym)
{
    DenseLine::Halves view;
    for (int h = 0; h < 2; ++h)
        if (data.low[h] <= data.high[h]) {
            view.add(h, ym(data.low[h]));
            view.add(h, ym(data.high[h]));
        }
    return view;
}

// Twice the signed area of a polygon.
double turning(const std::vector<QPointF>& points)
{
    double sum = 0;
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++)
        sum += points[j].x() * points[i].y() - points[i].x() * points[j].y();
    return sum;
}

// Adds the polygon cut to the rectangle, turning the positive way round:
// pieces so added are filled, under the winding rule, wherever any of them
// lies, however they overlap.
void addPositive(QPainterPath& path, std::vector<QPointF>& polygon, const QRectF& cut)
{
    ClippedPath::clipPolygon(polygon, cut);
    if (polygon.size() < 3)
        return;
    if (turning(polygon) < 0)
        std::reverse(polygon.begin(), polygon.end());
    path.addPolygon(QPolygonF(QList<QPointF>(polygon.begin(), polygon.end())));
    path.closeSubpath();
}

// An area through points whose x runs one way, closed down to the baseline
// at both ends, and its outline `pen` wide, as one shape to fill once: the
// parts of the area between the baseline's crossings, and a rectangle along
// each side of the outline reaching half the pen beyond its ends. Empty
// where x turns back (the area's own winding is then no union of parts).
QPainterPath areaCoveredOnce(const std::vector<QPointF>& pts, double pen, const QRectF& cut)
{
    QPainterPath shape;
    const std::size_t n = pts.size();
    if (n < 4)
        return shape;
    int way = 0;
    for (std::size_t i = 2; i + 1 < n; ++i) {
        const double dx = pts[i].x() - pts[i - 1].x();
        const int step = dx > 0 ? 1 : dx < 0 ? -1 : 0;
        if (step != 0 && way != 0 && step != way)
            return shape;
        way = step != 0 ? step : way;
    }
    shape.setFillRule(Qt::WindingFill);
    const double base = pts.front().y();
    std::vector<QPointF> part{pts.front()};
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const QPointF a = pts[i - 1], b = pts[i];
        if (i > 1 && (a.y() - base) * (b.y() - base) < 0) {
            const QPointF cross(a.x() + (b.x() - a.x()) * (base - a.y()) / (b.y() - a.y()), base);
            part.push_back(cross);
            addPositive(shape, part, cut);
            part.assign(1, cross);
        }
        part.push_back(b);
    }
    part.push_back(pts.back());
    addPositive(shape, part, cut);

    const double half = pen / 2;
    std::vector<QPointF> side(4);
    for (std::size_t i = 0; i < n; ++i) {
        const QPointF a = pts[i], b = pts[(i + 1) % n];
        const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
        const QPointF along = length > 0 ? (b - a) * (half / length) : QPointF(half, 0);
        const QPointF across(-along.y(), along.x());
        side = {a - along - across, b + along - across, b + along + across, a - along + across};
        addPositive(shape, side, cut);
    }
    return shape;
}

} // namespace

void VexaView::plotArea(const DataBuffer& b)
{
    const std::size_t n = std::size_t(std::max(b.nop(), 0));
    const AxisMap xm = xMap(b.belongx, &b);
    const AxisMap ym = yMap(b.belongy, &b);
    const double y0 = ym(0);
    // Every point when the page asks for it; else the points each column
    // of the target keeps.
    const DenseLine::Columns columns
        = PD->page.alldraw ? DenseLine::Columns::everyPoint(xm) : DenseLine::columnsFor(*gc_, xm);
    const std::vector<DenseLine::Vertex> kept
        = DenseLine::outline(b.X.data(), b.Y.data(), n, b.X.order(), xm.log, ym.log, columns);

    // The outline is stroked a point wide: through every point it inks the
    // span of a dense column from side to side.
    DenseLine::Bands bands(columns, DenseLine::Weight(columns, 1, DenseLine::Weight::Strokes::OnePath),
                           guard(1, false));
    std::vector<QPointF>& pts = scratch();
    pts.emplace_back(); // the baseline under the first point, set below
    for (const DenseLine::Vertex& v : kept) {
        // A point that cannot be placed is left out of the outline.
        const QPointF p(xm(v.x), ym(v.y));
        if (!finite(p.x(), p.y()))
            continue;
        if (v.span && pts.size() > 1)
            bands.add(pts.back(), p);
        pts.push_back(p);
    }
    if (pts.size() < 2)
        return;
    pts.front() = QPointF(pts[1].x(), y0);
    pts.emplace_back(pts.back().x(), y0);

    // The outline is a thin solid line in the fill colour, whatever an
    // earlier drawing left on the shared path. Fill, outline and bands
    // overlap: a translucent colour covers them once, in one even tone.
    OnceLayer layer(*gc_, b.style.fillcolor);
    pl.setLineCapStyle(Qt::RoundCap);
    pl.setLineJoinStyle(Qt::RoundJoin);
    pl.setLineWidth(1);
    pl.setLineDash(QList<double>(), 0);
    const QRectF cut = guard(1, false);
    if (layer.color().alpha() != 255) {
        // Drawn on directly (PDF, EPS, a printer): where the data let, fill
        // and outline are one shape, filled once.
        const QPainterPath once = areaCoveredOnce(pts, 1, cut);
        if (!once.isEmpty()) {
            layer.painter().fillPath(once, layer.color());
            bands.fill(layer.painter(), layer.color());
            return;
        }
    }
    ClippedPath(pl, cut).polygon(pts.data(), int(pts.size()));
    pl.fill(layer.painter(), layer.color());
    pl.stroke(layer.painter(), layer.color());
    pl.removeAllPoints();
    bands.fill(layer.painter(), layer.color());
}

void VexaView::setBufferPen(const DataBuffer& b, Qt::PenJoinStyle join)
{
    pl.setLineCapStyle(Qt::RoundCap);
    pl.setLineJoinStyle(join);
    pl.setLineWidth(b.style.linewidth);
    setLineDash(pl, b);
}

void VexaView::plotFilledHistogram(const DataBuffer& b)
{
    const int n = b.nop();
    // A single point has no neighbour to take a step width from.
    if (n < 2)
        return;
    setBufferPen(b, Qt::BevelJoin);
    const bool dashed = !pl.lineDash().isEmpty();

    const AxisMap xm = xMap(b.belongx, &b);
    const AxisMap ym = yMap(b.belongy, &b);
    const double y0 = ym(0);
    const double* X = b.X.data();
    const double* Y = b.Y.data();

    std::vector<QPointF>& pts = scratch();
    pts.reserve(std::size_t(n) * 4 + 2);
    pts.emplace_back(xm(X[0] - (X[1] - X[0]) * 0.5), y0);
    histogramSteps(X, Y, n, xm, ym, [&pts](QPointF p, bool) { pts.push_back(p); });
    // Down from the right end of the last level.
    pts.emplace_back(pts.back().x(), y0);

    ClippedPath(pl, guard(b.style.linewidth, dashed)).polygon(pts.data(), int(pts.size()));
    pl.fill(*gc_, b.style.fillcolor);
    pl.stroke(*gc_, b.style.fillcolor);
    pl.removeAllPoints();
}

DenseLine::LineRules VexaView::lineRules(const DataBuffer& b, bool onePath) const
{
    // Only pairs 1 and 2 make an axis logarithmic here, whatever the
    // buffer's free range.
    auto logAxis = [this](int pair, int one, int two) {
        return (pair == 1 || pair == 2) && PD->axes[pair == 1 ? one : two].axismode == AxisLog;
    };
    DenseLine::LineRules r;
    r.xLog = logAxis(b.belongx, AxisX1, AxisX2);
    r.yLog = logAxis(b.belongy, AxisY1, AxisY2);
    r.breakAtLogInvalid = !onePath;
    r.cull = !b.style.freex && !b.style.freey;
    const bool xOne = b.belongx == 1, yOne = b.belongy == 1;
    std::tie(r.xlo, r.xhi) = std::minmax(xOne ? PD->xmin1 : PD->xmin2, xOne ? PD->xmax1 : PD->xmax2);
    std::tie(r.ylo, r.yhi) = std::minmax(yOne ? PD->ymin1 : PD->ymin2, yOne ? PD->ymax1 : PD->ymax2);
    return r;
}

void VexaView::plotLine(const DataBuffer& b, bool onePath)
{
    const long long n = b.nop();
    setBufferPen(b, Qt::RoundJoin);
    const bool dashed = !pl.lineDash().isEmpty();
    ClippedPath path(pl, guard(b.style.linewidth, dashed));
    path.setDashPeriod(ClippedPath::dashPeriod(pl.lineDash()));

    const AxisMap xm = xMap(b.belongx, &b);
    const AxisMap ym = yMap(b.belongy, &b);
    const DenseLine::LineRules rules = lineRules(b, onePath);
    const double* X = b.X.data();
    const double* Y = b.Y.data();
    const QColor& color = b.style.color;
    const bool opaque = color.alpha() == 255;

    // Segments that stand alone, in an opaque colour, cover the same pixels
    // whether stroked one by one or as pieces of one path; only a
    // translucent colour shows where they overlap.
    const int batch = opaque ? 1024 : 1;
    int pending = 0;
    auto strokeBatch = [&] {
        if (!onePath && ++pending >= batch && !pl.isEmpty()) {
            pl.stroke(*gc_, color);
            pl.removeAllPoints();
            pending = 0;
            return true;
        }
        return false;
    };

    // A dash pattern runs along the path drawn, and a translucent colour
    // darkens where segments overlap: both would show points left out.
    if (!PD->page.alldraw && !dashed && opaque) {
        const DenseLine::Columns columns = DenseLine::columnsFor(*gc_, xm);
        // Stroked segment by segment, where the points of a dense column
        // lie in it tells which pixels beside it their strokes ink.
        std::vector<DenseLine::Halves> halves;
        const std::vector<DenseLine::Vertex> kept = DenseLine::line(
            X, Y, std::size_t(std::max(n, 0LL)), b.X.order(), rules, columns, onePath ? nullptr : &halves);
        std::size_t spans = 0; // of those with halves
        std::vector<QPointF>& at = scratch();
        at.clear();
        at.reserve(kept.size());
        for (const DenseLine::Vertex& v : kept)
            at.emplace_back(xm(v.x), ym(v.y));

        // Runs of many points to a pixel are drawn with the pen their
        // strokes make, on paths of their own.
        const DenseLine::Weight weight(columns, b.style.linewidth,
                                       onePath ? DenseLine::Weight::Strokes::OnePath
                                               : DenseLine::Weight::Strokes::PerSegment);
        RunPaths runPaths(guard(std::max(weight.stacked, b.style.linewidth), false));
        DenseLine::Bands bands(columns, weight, guard(weight.stacked, false));
        ClippedPath* into = &path; // the path of the run
        ClippedPath* open = nullptr; // the path whose line ends at the vertex before
        for (std::size_t k = 0; k < kept.size(); ++k) {
            const DenseLine::Vertex& v = kept[k];
            const QPointF p = at[k];
            if (v.points > 0) {
                // A run begins: how far its kept vertices lie apart.
                double length = 0, spanHeight = 0;
                std::uint32_t across = 0;
                for (std::size_t j = k + 1; j < kept.size() && kept[j].points == 0; ++j) {
                    length += std::hypot(at[j].x() - at[j - 1].x(), at[j].y() - at[j - 1].y());
                    if (kept[j].across > across) {
                        across = kept[j].across;
                        spanHeight = std::fabs(at[j].y() - at[j - 1].y());
                    }
                }
                const double pen = weight.runPen(v.points, length, across, spanHeight);
                into = pen > 0 ? &runPaths.forPen(pen) : &path;
            }
            const bool banded = v.span && columns.pixels;
            const DenseLine::Halves* h = banded && spans < halves.size() ? &halves[spans++] : nullptr;
            const bool stacked = h && weight.stacksSpan(v.across);
            const bool stroked
                = banded && !stacked && weight.strokesSpan(v.across, std::fabs(p.y() - at[k - 1].y()));
            if (stacked)
                bands.addStacked(at[k - 1], p, inView(*h, ym));
            else if (banded)
                bands.add(at[k - 1], p, stroked);
            if (v.start || v.spanned || (banded && !stroked)) {
                open = nullptr;
                continue;
            }
            if (open != into)
                into->moveTo(at[k - 1]);
            into->lineTo(p);
            open = into;
            // Cut anywhere: with round caps and joins, the pieces cover
            // what the whole line covers.
            if (open == &path && strokeBatch())
                path.moveTo(p);
            else if (open != &path && stroked)
                runPaths.added(*open, p, *gc_, color);
        }
        runPaths.stroke(*gc_, color);
        bands.fill(*gc_, color);
    } else {
        using Point = DenseLine::LineRules::Point;
        bool open = false;
        for (long long i = 0; i + 1 < n; ++i) {
            const double x1 = X[i], y1 = Y[i], x2 = X[i + 1], y2 = Y[i + 1];
            const Point k1 = rules.point(x1, y1), k2 = rules.point(x2, y2);
            if (k1 == Point::NotFinite || k2 == Point::NotFinite) {
                open = false;
                continue;
            }
            // Left out without a break: the line goes on straight to the
            // next point that can be drawn.
            if (k1 == Point::Hidden || k2 == Point::Hidden)
                continue;
            if (rules.culls(x1, y1, x2, y2)) {
                open = false;
                continue;
            }
            const QPointF p1(xm(x1), ym(y1));
            const QPointF p2(xm(x2), ym(y2));
            if (onePath) {
                if (!open) {
                    path.moveTo(p1);
                    open = true;
                }
                path.lineTo(p2);
            } else {
                path.segment(p1, p2);
                strokeBatch();
            }
        }
    }
    if (!pl.isEmpty()) {
        pl.stroke(*gc_, color);
        pl.removeAllPoints();
    }
}

void VexaView::plotHistogram(const DataBuffer& b)
{
    const int n = b.nop();
    if (n < 2)
        return;
    setBufferPen(b, Qt::BevelJoin);
    ClippedPath path(pl, guard(b.style.linewidth, !pl.lineDash().isEmpty()));
    path.setDashPeriod(ClippedPath::dashPeriod(pl.lineDash()));

    const AxisMap xm = xMap(b.belongx, &b);
    const AxisMap ym = yMap(b.belongy, &b);
    const double* X = b.X.data();
    const double* Y = b.Y.data();
    histogramSteps(X, Y, n, xm, ym, [&path](QPointF p, bool levelStart) {
        if (levelStart)
            path.moveTo(p);
        else
            path.lineTo(p);
    });
    if (!pl.isEmpty()) {
        pl.stroke(*gc_, b.style.color);
        pl.removeAllPoints();
    }
}

void VexaView::plotMarks(const DataBuffer& b, int bufferNumber)
{
    const bool sized = b.style.plotsymbols || b.style.plotxsticks || b.style.plotysticks;
    std::optional<DynamicSize> dynamicSize;
    if (sized && !b.dynsize.isEmpty())
        dynamicSize.emplace(b.dynsize, M);
    const bool dynamic = dynamicSize && dynamicSize->valid();

    const int n = b.nop();
    const AxisMap xm = xMap(b.belongx, &b);
    const AxisMap ym = yMap(b.belongy, &b);
    const double* X = b.X.data();
    const double* Y = b.Y.data();
    DynamicSize::Point point;
    point.bn = bufferNumber;
    point.nb = int(PD->DB.size());
    point.cb = PD->current;
    point.np = n;

    // A scatter plot of many fixed-size symbols on a raster target: copies
    // of the symbol drawn once.
    const bool symbolsOnly = b.style.plotsymbols && !dynamic && !b.style.plotybars && !b.style.plotxbars
        && !b.style.plotxsticks && !b.style.plotysticks && !b.style.plotdots && b.errorbars.errorbarx <= 0
        && b.errorbars.errorbary <= 0;
    if (symbolsOnly && n >= 64 && b.style.symbol >= 0 && b.style.symbol <= 15 && SymbolStamps::usable(*gc_)) {
        SymbolStamps stamps(*this, b, gc_->combinedTransform(), visible_);
        if (stamps.valid()) {
            QPainter& pixels = *gc_;
            pixels.save();
            pixels.setWorldTransform(QTransform());
            stamps.begin(pixels);
            for (int i = 0; i < n; ++i) {
                const double x = X[i], y = Y[i];
                if (!finite(x, y) || logInvalid(b, x, y))
                    continue;
                const double px = xm(x), py = ym(y);
                if (finite(px, py))
                    stamps.draw(pixels, QPointF(px, py));
            }
            pixels.restore();
            return;
        }
    }

    for (int i = 0; i < n; ++i) {
        const double x = X[i], y = Y[i];
        if (!finite(x, y) || logInvalid(b, x, y))
            continue;
        const double px = xm(x), py = ym(y);
        if (!finite(px, py))
            continue;
        if (b.style.plotybars)
            plotYBar(&b, px, py);
        if (b.style.plotxbars)
            plotXBar(&b, px, py);
        plotErrorBar(&b, px, py, i);
        if (sized) {
            double size = -1;
            if (dynamic) {
                point.x = x;
                point.y = y;
                point.ex = b.xe(i);
                point.ey = b.ye(i);
                point.dp = i;
                size = dynamicSize->value(point);
            }
            if (b.style.plotxsticks || b.style.plotysticks)
                plotSticks(&b, px, py, size, dynamic);
            if (b.style.plotsymbols)
                plotSymbol(&b, px, py, size, dynamic);
        }
        if (b.style.plotdots)
            plotDots(&b, px, py);
    }
}

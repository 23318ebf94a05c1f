// The furniture of a graph: grid lines, axes with their ticks, numbers,
// zero lines and titles, the text primitives every label goes through, and
// the measuring tools' cross hair.
//
// Everything here reads the document afresh on each call. The user's texts
// (tick settings, date formats, scale expressions, replacement labels) are
// only ever data: the tick generator bounds its walks, unreadable formats
// give empty labels, and geometry that the transforms push out of reach is
// clipped (lines) or left out (texts) before the painter sees it.

#include "view/VexaView.h"

#include "expression/Expression.h"
#include "model/Axis.h"
#include "model/ManagerServices.h"
#include "model/VexaDocument.h"
#include "platform/CNumber.h"
#include "platform/DateFormat.h"
#include "platform/TextDrawing.h"
#include "util/NumberFormat.h"
#include "view/CalendarFormat.h"
#include "view/ClippedPath.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

namespace {

// Texts anchored further than this outside the view are invisible; they are
// measured but not drawn, so absurd coordinates never reach the painter.
constexpr double textReach = 1e5;

QRectF viewRect(const VexaView& view)
{
    return QRectF(QPointF(0, 0), view.boundsSize());
}

// The view grown by what a stroke can reach beyond it. A dashed line is cut
// far out, where the restart of its pattern cannot show.
QRectF strokeGuard(const VexaView& view, double lineWidth, bool dashed)
{
    const double margin = (dashed ? 10000.0 : 4.0) + lineWidth;
    return viewRect(view).adjusted(-margin, -margin, margin, margin);
}

// Line widths typed by users: nothing below 0, nothing endless.
double strokeWidth(double w)
{
    if (!(w > 0) || !std::isfinite(w))
        return 0;
    return std::min(w, 1000.0);
}

// Tick lengths count in whole points.
double wholePoints(double length)
{
    return std::isfinite(length) ? std::trunc(length) : 0;
}

bool isXAxis(int axis)
{
    return axis == AxisX1 || axis == AxisX2;
}

int pairOf(int axis)
{
    return axis == AxisX1 || axis == AxisY1 ? 1 : 2;
}

// The tick values of one axis over the range it is drawn for, with the
// (widened) range the ticks were made for. Nothing for an unknown axis mode.
struct Ticks {
    Axis axis;
    double lo = 0, hi = 0;
};

std::optional<Ticks> makeTicks(VexaView& view, int axisIndex, double min, double max)
{
    const VexaDocument& d = *view.PD;
    const int mode = d.axes[axisIndex].axismode;
    if (mode != AxisLinear && mode != AxisLog && mode != AxisTime)
        return std::nullopt;
    view.setDashPattern(0);
    Ticks t;
    // A reversed axis arrives with its larger end first. The widening is
    // meant to take the range's end values in, so it is done on the ordered
    // range; the time ticks want the low end first anyway.
    t.lo = std::min(min, max);
    t.hi = std::max(min, max);
    if (mode != AxisLog) {
        const double d100k = std::fabs(t.hi - t.lo) / 100000;
        t.lo -= d100k;
        t.hi += d100k;
    }
    const int i = axisIndex;
    switch (mode) {
    case AxisLinear:
        t.axis.initWithRange(t.lo, t.hi, d.axes[i].scalstart, d.axes[i].scalend, d.axes[i].scalspace,
                             d.axes[i].scalminticks, d.axes[i].trigger);
        break;
    case AxisLog:
        t.axis.initForLogWithRange(t.lo, t.hi, d.axes[i].scalstart, d.axes[i].scalend, d.axes[i].scalspace,
                                   d.axes[i].scalminticks);
        break;
    default:
        t.axis.initForTimeWithRange(t.lo, t.hi, d.axes[i].scalstart, d.axes[i].scalend, d.axes[i].scalspace,
                                    d.axes[i].scalminticks);
        break;
    }
    return t;
}

// Strokes the lines across the plot area at the given positions of one axis.
void strokeGridLines(VexaView& view, QPainter& painter, int axisIndex, const std::vector<double>& positions,
                     const QColor& color, double width, int pattern)
{
    if (positions.empty())
        return;
    BezierPath& pl = view.pl;
    const double lw = strokeWidth(width);
    const bool dashed = view.dash.count(pattern) > 0;
    pl.removeAllPoints();
    pl.setLineWidth(lw);
    pl.setLineCapStyle(Qt::FlatCap);
    pl.setLineJoinStyle(Qt::MiterJoin);
    pl.setLineDash(view.dash, pattern, 0);
    pl.setPixelAligned(true);
    ClippedPath path(pl, strokeGuard(view, lw, dashed));
    const bool vertical = isXAxis(axisIndex);
    for (double p : positions) {
        if (vertical)
            path.segment({p, view.bottom}, {p, view.top});
        else
            path.segment({view.left, p}, {view.right, p});
        // Each dashed line starts its pattern afresh, as a line of its own.
        if (dashed) {
            pl.stroke(painter, color);
            pl.removeAllPoints();
        }
    }
    if (!dashed)
        pl.stroke(painter, color);
    pl.removeAllPoints();
    pl.setLineDash(view.dash, 0, 0);
    pl.setPixelAligned(false);
}

// Major ticks 0 inside, 1 outside, 2 across the edge; anything else is
// taken as inside.
void tickFactors(int style, double& out, double& in)
{
    out = style == 1 || style == 2 ? 1 : 0;
    in = style == 1 ? 0 : 1;
}

// Date labels of a time axis: a Unicode date pattern, or a calendar format
// when the text holds a "%".
class TimeLabels {
public:
    explicit TimeLabels(const QString& format)
    {
        if (format.contains(QLatin1Char('%')))
            calendar_ = std::make_unique<CalendarFormat>(format);
        else
            pattern_ = std::make_unique<DateFormat>(format);
    }
    QString operator()(double seconds) const
    {
        return calendar_ ? calendar_->format(seconds) : pattern_->format(seconds);
    }

private:
    std::unique_ptr<CalendarFormat> calendar_;
    std::unique_ptr<DateFormat> pattern_;
};

struct TitlePlacement {
    int anchor;
    double angle;
};

// [axis][fliptext * 2 + textoffwindow]
constexpr TitlePlacement titlePlacement[4][4] = {
    {{2, 0}, {6, 0}, {6, 180}, {2, 180}},
    {{6, 90}, {2, 90}, {2, 270}, {6, 270}},
    {{6, 0}, {2, 0}, {2, 180}, {6, 180}},
    {{2, 90}, {6, 90}, {6, 270}, {2, 270}},
};

// Where the ticks and numbers of one axis go: on its edge of the plot area,
// or, for the axis lines of frame style 1, across the data zero; and which
// places the frame's arrows keep free.
struct AxisPlace {
    AxisPlace(VexaView& v, int a)
            : view(v)
            , axis(a)
    {
        const VexaDocument& d = *view.PD;
        const int framestyle = d.page.framestyle;
        const int pair = pairOf(axis);
        map = isXAxis(axis) ? view.xMap(pair) : view.yMap(pair);
        // Only a framed plot area carries ticks on all four sides; the open
        // frame styles keep them to the bottom and left axes.
        carriesTicks = framestyle == 0 || axis == AxisX1 || axis == AxisY1;
        // The axis lines of frame style 1 cross at the data zero.
        throughZero = framestyle == 1 && (axis == AxisX1 || axis == AxisY1);
        zeroCross = axis == AxisX1 ? view.yPoint(0, 1) : view.xPoint(0, 1);
        arrows = (framestyle == 1 || framestyle == 2) && d.page.arrowtype != 2;
        arrowsBothEnds = framestyle == 1;
        arrowRoom = 10 * d.page.framewidth;
    }

    // True where an arrow of the frame stands: no tick or number there.
    bool nearArrow(double p) const
    {
        if (!arrows)
            return false;
        if (axis == AxisX1)
            return p > view.left + view.width - arrowRoom || (arrowsBothEnds && p < view.left + arrowRoom);
        if (axis == AxisY1)
            return p > view.bottom + view.height - arrowRoom
                || (arrowsBothEnds && p < view.bottom + arrowRoom);
        return false;
    }

    // Adds the tick of length L at position p (and its twin on the opposite
    // edge) to the path.
    void addTick(ClippedPath& path, double p, double L, int style, bool both) const
    {
        const double left = view.left, right = view.right, top = view.top, bottom = view.bottom;
        double out, in;
        tickFactors(style, out, in);
        const double o = out != 0 ? L : 0; // an endless length times 0 is no length
        const double n = in != 0 ? L : 0;
        if (throughZero) {
            if (axis == AxisX1)
                path.segment({p, zeroCross - L}, {p, zeroCross + L});
            else
                path.segment({zeroCross - L, p}, {zeroCross + L, p});
        } else {
            switch (axis) {
            case AxisX1:
                path.segment({p, bottom - o}, {p, bottom + n});
                break;
            case AxisY1:
                path.segment({left - o, p}, {left + n, p});
                break;
            case AxisX2:
                path.segment({p, top + o}, {p, top - n});
                break;
            default:
                path.segment({right + o, p}, {right - n, p});
                break;
            }
        }
        if (!both)
            return;
        switch (axis) {
        case AxisX1:
            path.segment({p, top + o}, {p, top - n});
            break;
        case AxisY1:
            path.segment({right + o, p}, {right - n, p});
            break;
        case AxisX2:
            path.segment({p, bottom - o}, {p, bottom + n});
            break;
        default:
            path.segment({left - o, p}, {left + n, p});
            break;
        }
    }

    // The anchor of the number at position p, `off` away from the axis
    // whose major ticks are L long.
    QPointF numberAt(double p, double L, double off) const
    {
        if (throughZero)
            return axis == AxisX1 ? QPointF(p, zeroCross - L - off) : QPointF(zeroCross - L - off - 3, p);
        switch (axis) {
        case AxisX1:
            return QPointF(p, view.bottom - off);
        case AxisY1:
            return QPointF(view.left - off - 3, p);
        case AxisX2:
            return QPointF(p, view.top + off);
        default:
            return QPointF(view.right + off + 3, p);
        }
    }

    VexaView& view;
    int axis;
    VexaView::AxisMap map;
    bool carriesTicks = false;
    bool throughZero = false;
    double zeroCross = 0;
    bool arrows = false;
    bool arrowsBothEnds = false;
    double arrowRoom = 0;
};

// The line across the plot area at the axis's zero.
void strokeZeroLine(const AxisPlace& place, QPainter& painter)
{
    const VexaView& view = place.view;
    const AxisSettings& a = view.PD->axes[place.axis];
    const double lw = strokeWidth(a.tickwidth);
    BezierPath line;
    line.setLineWidth(lw);
    line.setPixelAligned(true);
    ClippedPath path(line, strokeGuard(view, lw, false));
    const double z = place.map(0);
    if (isXAxis(place.axis))
        path.segment({z, view.bottom}, {z, view.top});
    else
        path.segment({view.left, z}, {view.right, z});
    line.stroke(painter, a.zerocolor);
}

// One stroke of ticks at the values, those below `lowest` left out.
void strokeTicks(const AxisPlace& place, QPainter& painter, const std::vector<double>& values, double lowest,
                 double length, int style, bool both, double width, const QColor& color)
{
    const double lw = strokeWidth(width);
    BezierPath line;
    line.setLineWidth(lw);
    line.setPixelAligned(true);
    ClippedPath path(line, strokeGuard(place.view, lw, false));
    const double L = wholePoints(length);
    for (double v : values) {
        if (v < lowest)
            continue;
        const double p = place.map(v);
        if (place.nearArrow(p))
            continue;
        place.addTick(path, p, L, style, both);
    }
    line.stroke(painter, color);
}

// The numbers at the major ticks (a short log axis: see Axis::numbered),
// each noted in the document's label index of the axis; the largest width
// and height they took.
QSizeF drawNumbers(const AxisPlace& place, QPainter& painter, const Axis& ticks)
{
    VexaView& view = place.view;
    VexaDocument& d = *view.PD;
    const int axis = place.axis;
    const AxisSettings& a = d.axes[axis];
    const double L = wholePoints(a.ticklength);
    const double off = a.numoff;
    const int anchor = a.align;
    const double turn = a.angle;
    const QFont& font = a.numfont;
    const QColor& colour = a.axistextcolor;
    const QHash<QString, QString>& labels = a.alabel;
    QStringList& keys = d.alabelindex[axis];
    const int decimals = a.dpauto ? -1 : a.dp;
    const QString& scaleText = a.scaleexpr;
    Expression scale;
    scale.setNoError();

    std::optional<TimeLabels> dates;
    if (a.axismode == AxisTime) {
        QString format = a.axistimeformat.isEmpty() ? ticks.format : a.axistimeformat;
        // Typed formats spell a line break as backslash-n.
        format.replace(QLatin1String("\\n"), QLatin1String("\n"));
        dates.emplace(format);
    }

    double W = 0, H = 0;
    for (double v : ticks.numbered()) {
        const double p = place.map(v);
        if (place.nearArrow(p))
            continue;
        const QPointF at = place.numberAt(p, L, off);
        QSizeF size;
        if (dates) {
            const QString text = (*dates)(v);
            keys.append(text);
            const auto label = labels.constFind(text);
            size = view.drawText(painter, label != labels.cend() ? *label : text, at.x(), at.y(), anchor,
                                 turn, font, colour);
        } else {
            // The axis lines of frame style 1 meet at 0: no number there.
            if (d.page.framestyle == 1 && v == 0)
                continue;
            double s = a.smalllog && v == ticks.lmo ? 0 : v;
            if (!scaleText.isEmpty()) {
                view.M->setVar(QStringLiteral("v"), s);
                // "v" first: with a full variable table the controller's
                // other variables must not crowd it out.
                scale.setVar("v", s);
                scale.setVars(view.M->GV);
                if (scale.parse(scaleText))
                    s = scale.resultValue();
            }
            const QString key = QString::fromStdString(CNumber::format("%g", s));
            keys.append(key);
            const auto label = labels.constFind(key);
            if (label != labels.cend())
                size = view.drawText(painter, *label, at.x(), at.y(), anchor, turn, font, colour);
            else
                size = view.drawNumber(painter, s, at.x(), at.y(), anchor, turn, font, colour, a.expoff,
                                       decimals);
        }
        W = std::max(W, size.width());
        H = std::max(H, size.height());
    }
    return QSizeF(W, H);
}

// The axis's title, beside its numbers (which took `numbers`) or at its
// distance from the window's edge.
void drawTitle(VexaView& view, QPainter& painter, int axis, QSizeF numbers)
{
    const AxisSettings& a = view.PD->axes[axis];
    const double left = view.left, right = view.right, top = view.top, bottom = view.bottom;
    const double width = view.width, height = view.height;
    const double W = numbers.width(), H = numbers.height();
    const QSizeF bounds = view.boundsSize();
    const bool fromWindow = a.textoffwindow != 0;
    const TitlePlacement tp = titlePlacement[axis][(a.fliptext ? 2 : 0) + (fromWindow ? 1 : 0)];
    const double off = a.textoff;
    QPointF at;
    switch (axis) {
    case AxisX1:
        at = fromWindow ? QPointF(left + width / 2, off) : QPointF(left + width / 2, bottom - H - off);
        break;
    case AxisY1:
        at = fromWindow ? QPointF(off, bottom + height / 2)
                        : QPointF(left - W - off - 5, bottom + height / 2);
        break;
    case AxisX2:
        at = fromWindow ? QPointF(left + width / 2, bounds.height() - off)
                        : QPointF(left + width / 2, top + off + H);
        break;
    default:
        at = fromWindow ? QPointF(bounds.width() - off, bottom + height / 2)
                        : QPointF(right + off + W + 5, bottom + height / 2);
        break;
    }
    view.drawText(painter, a.axistext, at.x(), at.y(), tp.anchor, tp.angle, a.textfont, a.axistextcolor);
}

} // namespace

// --- grids -----------------------------------------------------------------------

void VexaView::drawGrid(QPainter& painter, int axis, double min, double max, bool front)
{
    if (!PD || axis < 0 || axis > 3)
        return;
    const VexaDocument& d = *PD;
    if (!d.axes[axis].grid && !d.axes[axis].mgrid)
        return;
    const std::optional<Ticks> t = makeTicks(*this, axis, min, max);
    if (!t)
        return;
    const AxisMap map = isXAxis(axis) ? xMap(pairOf(axis)) : yMap(pairOf(axis));

    if (d.axes[axis].grid && (d.axes[axis].gridfront != 0) == front) {
        std::vector<double> at;
        at.reserve(t->axis.A.size());
        for (double v : t->axis.A)
            at.push_back(map(v));
        strokeGridLines(*this, painter, axis, at, d.axes[axis].gridcolor, d.axes[axis].gridwidth,
                        d.axes[axis].gridpattern);
    }
    if (d.axes[axis].mgrid && (d.axes[axis].mgridfront != 0) == front) {
        std::vector<double> at;
        at.reserve(t->axis.MA.size());
        for (double v : t->axis.MA)
            if (!(d.axes[axis].smalllog && v < t->axis.lmo))
                at.push_back(map(v));
        strokeGridLines(*this, painter, axis, at, d.axes[axis].mgridcolor, d.axes[axis].mgridwidth,
                        d.axes[axis].mgridpattern);
    }
}

// --- axes ---------------------------------------------------------------------------

QSizeF VexaView::drawAxis(QPainter& painter, int axis, double min, double max)
{
    if (!PD || axis < 0 || axis > 3)
        return QSizeF(0, 0);
    VexaDocument& d = *PD;
    d.alabelindex[axis].clear();
    const std::optional<Ticks> t = makeTicks(*this, axis, min, max);
    if (!t)
        return QSizeF(0, 0);
    const Axis& ticks = t->axis;
    const AxisSettings& a = d.axes[axis];
    const AxisPlace place(*this, axis);
    constexpr double everyTick = -std::numeric_limits<double>::infinity();

    if (t->lo < 0 && 0 < t->hi && a.zeroline)
        strokeZeroLine(place, painter);
    if (place.carriesTicks && a.ticks)
        strokeTicks(place, painter, ticks.A, everyTick, a.ticklength, a.tickstyle, a.ticksboth, a.tickwidth,
                    a.tickcolor);
    QSizeF numbers(0, 0);
    if (place.carriesTicks && a.numbers)
        numbers = drawNumbers(place, painter, ticks);
    // Minor ticks: only the inside, outside and across styles exist for them.
    if (place.carriesTicks && a.mticks) {
        const int style = a.tickstyle == 1 || a.tickstyle == 2 ? a.tickstyle : 0;
        strokeTicks(place, painter, ticks.MA, a.smalllog ? ticks.lmo : everyTick, a.mticklength, style,
                    a.mticksboth, a.mtickwidth, a.mtickcolor);
    }
    if (a.text)
        drawTitle(*this, painter, axis, numbers);
    return numbers;
}

// --- text output ------------------------------------------------------------------------

QSizeF VexaView::textOut(QPainter& painter, const StyledText& text, double x, double y, int anchor,
                         double angle)
{
    const QRectF reach = viewRect(*this).adjusted(-textReach, -textReach, textReach, textReach);
    if (!(std::isfinite(x) && std::isfinite(y) && reach.contains(x, y)))
        return text.size();
    return TextDrawing::textOut(painter, text, QPointF(x, y), anchor, angle);
}

QSizeF VexaView::drawText(QPainter& painter, const QString& text, double x, double y, int anchor,
                          double angle, const QFont& font, const QColor& color)
{
    return textOut(painter, StyledText(text, font, color), x, y, anchor, angle);
}

QSizeF VexaView::drawNumber(QPainter& painter, double value, double x, double y, int anchor, double angle,
                            const QFont& font, const QColor& color, int exponentLimit, int decimals)
{
    const QString t = formatNumber(exponentLimit, decimals, value);
    const qsizetype e = t.indexOf(QLatin1Char('e'));
    const QString mantissa = e < 0 ? t : t.left(e);
    const QString exponent = e < 0 ? QString() : t.mid(e + 1);
    return textOut(painter, TextDrawing::exponentNumber(mantissa, exponent, font, color), x, y, anchor,
                   angle);
}

QSizeF VexaView::textSize(const QString& text, const QFont& font)
{
    return TextDrawing::textSize(text, font);
}

// --- cross hair ------------------------------------------------------------------------------

void VexaView::crossHair(QPointF p)
{
    if (!PD)
        return;
    const double x = p.x() - 15;
    const double y = p.y() + 15;
    pb.setLineWidth(1);
    const QSizeF b = boundsSize();
    const double l = PD->page.marginleft, r = b.width() - PD->page.marginright;
    const double lo = PD->page.marginbottom, hi = b.height() - PD->page.margintop;
    // A line far outside the view shows nothing; it is not added at all.
    const QRectF reach = viewRect(*this).adjusted(-textReach, -textReach, textReach, textReach);
    const bool xNear = std::isfinite(x) && x >= reach.left() && x <= reach.right();
    const bool yNear = std::isfinite(y) && y >= reach.top() && y <= reach.bottom();
    if (l <= x && x <= r && lo <= y && y <= hi) {
        pb.moveTo(x, PD->page.marginbottom);
        pb.lineTo(x, PD->page.marginbottom + height);
        pb.moveTo(PD->page.marginleft, y);
        pb.lineTo(PD->page.marginleft + width, y);
        return;
    }
    if (xNear) {
        pb.moveTo(x, 0);
        pb.lineTo(x, b.height());
    }
    if (yNear) {
        pb.moveTo(0, y);
        pb.lineTo(b.width(), y);
    }
}

// Axis ranges of a document: the guarded setter, auto-scaling and zoom.

#include "model/VexaDocument.h"

#include "model/DocumentView.h"
#include "model/ManagerServices.h"
#include "model/UndoableEdits.h"

#include <cmath>
#include <utility>

namespace {

// Computes and changes the axis ranges of a document: four ranges, an X and a Y for each of two
// axis pairs, stored as min/max fields. scale() is the single setter. It rejects non-finite or
// empty ranges and records the old values for undo. rescale() fits ranges to the shown data
// buffers, adding headroom via Extent, and zoomBy() widens or narrows the current ranges via
// zoomed(). repairRanges() makes stored ranges valid for log and reversed axes, here and in the
// documents listed in SPD. The getX/Y min/max accessors scan the buffers through extreme().
struct Extent {
    double lo = 0, hi = 1;
    bool seen = false;
    void merge(double mn, double mx)
    {
        if (!seen) {
            lo = mn;
            hi = mx;
            seen = true;
            return;
        }
        if (mn < lo)
            lo = mn;
        if (mx > hi)
            hi = mx;
    }
    // A zero-width range is opened around its value, e.g. 5..5 becomes 4.5..5.5.
    void openUpIfEmpty()
    {
        if (lo == hi) {
            lo *= 0.9;
            hi *= 1.1;
        }
    }
    // Headroom: a factor of two on log axes, 20 points' worth of data on
    // each side otherwise (time axes included).
    void addHeadroom(int mode, double size)
    {
        if (mode == AxisLog) {
            lo *= 0.5;
            hi *= 2;
        } else {
            // d is the data span covered by 20 points of a plot `size` points long; e.g. span
            // 0..100 on 400 points gives d = 5, so the range becomes -5..105. With a size of 0, d
            // is infinite and scale() then refuses the pair.
            const double d = (hi - lo) / (size / 20);
            lo -= d;
            hi += d;
        }
    }
};

struct Range {
    double lo, hi;
};

// A zoom step of one axis: widening (up) or narrowing.
Range zoomed(int mode, double mn, double mx, double f, bool up)
{
    if (mode == AxisLog)
        return up ? Range{(1 / f) * mn, mx * f} : Range{mn / (1 / f), mx / f};
    // Linear: each end moves by span/f; e.g. 0..10 with f = 4 widens to -2.5..12.5 or narrows to
    // 2.5..7.5. Narrowing with f = 2 makes both ends meet at the midpoint, and scale() then leaves
    // the axes as they are.
    const double d = (mx - mn) / f;
    return up ? Range{mn - d, mx + d} : Range{mn + d, mx - d};
}

} // namespace

UndoManager& VexaDocument::undoManager()
{
    // A subview shares the undo history of its main document, unless MPD points back at itself.
    if (subview && MPD && MPD != this)
        return MPD->undoManager();
    return undo_;
}

std::pair<double*, double*> VexaDocument::rangeOf(int axis)
{
    switch (axis) {
    case AxisX1:
        return {&xmin1, &xmax1};
    case AxisY1:
        return {&ymin1, &ymax1};
    case AxisX2:
        return {&xmin2, &xmax2};
    // Any axis other than X1, Y1 and X2 maps to the Y2 fields.
    default:
        return {&ymin2, &ymax2};
    }
}

void VexaDocument::scale(int pair, double x0, double x1, double y0, double y1, bool undo, bool doReplot)
{
    // A non-finite bound returns at once, without even a replot.
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1))
        return;
    // A zero-width X or Y range changes nothing, but a requested replot still happens.
    if (x0 != x1 && y0 != y1) {
        UndoManager& um = undoManager();
        if (undo) {
            um.beginUndoGrouping(undoStepName(UndoStep::RangeChange));
            // Registered before the value restore, so the group also holds a replot alongside the
            // restored ranges.
            um.registerUndo(this, [this] { replot(); });
        }
        double* fields[4] = {nullptr, nullptr, nullptr, nullptr};
        if (pair == Pair1) {
            fields[0] = &xmin1;
            fields[1] = &xmax1;
            fields[2] = &ymin1;
            fields[3] = &ymax1;
        } else if (pair == Pair2) {
            fields[0] = &xmin2;
            fields[1] = &xmax2;
            fields[2] = &ymin2;
            fields[3] = &ymax2;
        }
        // An unknown pair stores nothing, though the undo group has already been opened and is
        // still closed below.
        if (fields[0]) {
            if (undo) {
                const double o0 = *fields[0], o1 = *fields[1], o2 = *fields[2], o3 = *fields[3];
                // The restoring call passes undo=true, so undoing it in turn records the values it
                // overwrites.
                um.registerUndo(this,
                                [this, pair, o0, o1, o2, o3] { scale(pair, o0, o1, o2, o3, true, true); });
            }
            *fields[0] = x0;
            *fields[1] = x1;
            *fields[2] = y0;
            *fields[3] = y1;
        }
        if (undo)
            um.endUndoGrouping();
    }
    if (doReplot)
        replot();
}

void VexaDocument::repairRanges()
{
    for (int axis = 0; axis < 4; ++axis) {
        auto [lo, hi] = rangeOf(axis);
        // The lower end of a logarithmic axis is whichever field holds the
        // smaller value, so an axis stored reversed is repaired as well.
        if (axes[std::size_t(axis)].axismode == AxisLog) {
            double* low = *lo > *hi ? hi : lo;
            double* high = *lo > *hi ? lo : hi;
            // Only a log axis with a non-positive end and a positive end is repaired. Its low end
            // becomes 0.2 times the smallest positive value shown on that pair, capped at the high
            // end. E.g. values 0.5 and 3 with a high end of 10 give 0.1; with no smaller positive
            // value it is 0.2 * high.
            if (*low <= 0 && *high > 0) {
                const bool xAxis = axis == AxisX1 || axis == AxisX2;
                const int pair = axis < 2 ? Pair1 : Pair2;
                double m = *high;
                for (const auto& b : DB) {
                    if (!b || !b->show || (xAxis ? b->belongx : b->belongy) != pair)
                        continue;
                    const std::vector<double>& values = xAxis ? b->X : b->Y;
                    for (double v : values)
                        if (v > 0 && v < m)
                            m = v;
                }
                *low = 0.2 * m;
            }
        }
        // The ends are then ordered: descending for a reversed axis, ascending otherwise.
        if (axes[std::size_t(axis)].reverse ? *hi > *lo : *lo > *hi)
            std::swap(*lo, *hi);
    }
    // Sub-documents are repaired too, skipping this document if it lists itself.
    for (const auto& sub : SPD)
        if (sub && sub.get() != this)
            sub->repairRanges();
}

void VexaDocument::rescale(bool doUpdate, int pair)
{
    Extent e[4]; // X1, Y1, X2, Y2
    const bool one = pair == PairBoth || pair == Pair1;
    const bool two = pair == PairBoth || pair == Pair2;
    if (!DB.empty()) {
        for (const auto& b : DB) {
            // Hidden buffers and buffers whose style frees them from an axis do not shape that
            // axis. An axis no buffer reaches keeps Extent's 0..1.
            if (!b->show)
                continue;
            if (one) {
                if (b->belongx == 1 && !b->style.freex)
                    e[0].merge(b->getXmin(), b->getXmax());
                if (b->belongy == 1 && !b->style.freey)
                    e[1].merge(b->getYmin(), b->getYmax());
            }
            if (two) {
                if (b->belongx == 2 && !b->style.freex)
                    e[2].merge(b->getXmin(), b->getXmax());
                if (b->belongy == 2 && !b->style.freey)
                    e[3].merge(b->getYmin(), b->getYmax());
            }
        }
        for (auto& x : e)
            x.openUpIfEmpty();
    }

    const QSizeF size = PV ? PV->boundsSize() : QSizeF(0, 0);
    // Headroom is measured against the plot area inside the page margins, or against a zero size
    // when there is no PV.
    const double w = size.width() - page.marginright - page.marginleft;
    const double h = size.height() - page.margintop - page.marginbottom;

    UndoManager& um = undoManager();
    // The outer group makes the scale() calls of both pairs one undo step.
    um.beginUndoGrouping();
    if (one) {
        e[0].addHeadroom(axes[AxisX1].axismode, w);
        e[1].addHeadroom(axes[AxisY1].axismode, h);
        scale(Pair1, e[0].lo, e[0].hi, e[1].lo, e[1].hi, true, false);
    }
    if (two) {
        e[2].addHeadroom(axes[AxisX2].axismode, w);
        e[3].addHeadroom(axes[AxisY2].axismode, h);
        scale(Pair2, e[2].lo, e[2].hi, e[3].lo, e[3].hi, true, false);
    }
    um.endUndoGrouping();

    if (doUpdate) {
        if (M)
            M->update();
        replot();
    }
}

void VexaDocument::zoomBy(double factor, int direction, int pair, bool widen, bool doReplot)
{
    // New ranges are computed from the current ones; nothing is stored
    // until scale() accepts them.
    auto apply = [&](int p, int ax, int ay, double x0, double x1, double y0, double y1) {
        const Range nx = zoomed(axes[ax].axismode, x0, x1, factor, widen);
        const Range ny = zoomed(axes[ay].axismode, y0, y1, factor, widen);
        // A direction other than ZoomXY, ZoomX or ZoomY stores nothing.
        if (direction == ZoomXY)
            scale(p, nx.lo, nx.hi, ny.lo, ny.hi, true, doReplot);
        else if (direction == ZoomX)
            scale(p, nx.lo, nx.hi, y0, y1, true, doReplot);
        else if (direction == ZoomY)
            scale(p, x0, x1, ny.lo, ny.hi, true, doReplot);
    };
    // The current fields are passed by value, so apply() computes from the ranges as they stood
    // before the call.
    if (pair == PairBoth || pair == Pair1)
        apply(Pair1, AxisX1, AxisY1, xmin1, xmax1, ymin1, ymax1);
    if (pair == PairBoth || pair == Pair2)
        apply(Pair2, AxisX2, AxisY2, xmin2, xmax2, ymin2, ymax2);
}

void VexaDocument::upscale(double factor, int direction, int pair, bool doReplot)
{
    zoomBy(factor, direction, pair, true, doReplot);
}

void VexaDocument::downscale(double factor, int direction, int pair)
{
    // Narrowing always replots; only upscale lets the caller skip it.
    zoomBy(factor, direction, pair, false, true);
}

namespace {

template <typename Get, typename Better>
double extreme(const std::vector<std::unique_ptr<DataBuffer>>& db, int all, Get get, Better better)
{
    bool first = true;
    double r = 0;
    for (const auto& b : db) {
        // all = 0 counts only shown buffers; any other value includes hidden ones.
        if (!all && !b->show)
            continue;
        const double v = get(*b);
        // The first counted buffer sets r whatever its value, so 0 is returned only when no buffer
        // is counted.
        if (first || better(v, r)) {
            r = v;
            first = false;
        }
    }
    return r;
}

} // namespace

double VexaDocument::getXmin(int all) const
{
    return extreme(
        DB, all, [](const DataBuffer& b) { return b.getXmin(); }, std::less<double>());
}

double VexaDocument::getXmax(int all) const
{
    return extreme(
        DB, all, [](const DataBuffer& b) { return b.getXmax(); }, std::greater<double>());
}

double VexaDocument::getYmin(int all) const
{
    return extreme(
        DB, all, [](const DataBuffer& b) { return b.getYmin(); }, std::less<double>());
}

double VexaDocument::getYmax(int all) const
{
    return extreme(
        DB, all, [](const DataBuffer& b) { return b.getYmax(); }, std::greater<double>());
}

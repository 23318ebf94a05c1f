/*
 * Answers the document functions of expressions from the current document: a point's value or
 * error, a buffer's bounds or point count, the document's bounds, interpolated lookups along a
 * buffer, and view coordinate conversions. Every lookup starts from currentDocument() and, for
 * buffer functions, buffer(), so a missing document, view, buffer or point yields 0 instead of an
 * error. findx and findy share one interpolation routine with the roles of X and Y exchanged.
 */
#include "model/DocumentFunctions.h"

#include "model/DocumentView.h"
#include "model/ManagerServices.h"
#include "model/VexaDocument.h"

VexaDocument* DocumentFunctions::currentDocument() const
{
    // The drawing document, which setCurrentDoc points at the same document as current.document;
    // null when nothing is current.
    return controller_.current.drawing;
}

const DataBuffer* DocumentFunctions::buffer(int32_t index) const
{
    VexaDocument* d = currentDocument();
    // The index is range-checked as a signed value before the size_t conversion, so a negative
    // index returns null instead of wrapping to a huge one.
    if (!d || index < 0 || index >= int32_t(d->DB.size()))
        return nullptr;
    return d->DB[std::size_t(index)].get();
}

double DocumentFunctions::pointValue(DocFunction which, int32_t b, int32_t i)
{
    const DataBuffer* buf = buffer(b);
    if (!buf || i < 0 || i >= buf->nop())
        return 0;
    switch (which) {
    case DocFunction::XVal:
        return buf->xDoubleValueAt(i);
    case DocFunction::YVal:
        return buf->yDoubleValueAt(i);
    case DocFunction::XErr:
        // A buffer without error columns answers 0 for both error functions.
        return buf->haserror() ? buf->xDoubleErrorAt(i) : 0;
    case DocFunction::YErr:
        return buf->haserror() ? buf->yDoubleErrorAt(i) : 0;
    default:
        return 0;
    }
}

double DocumentFunctions::bufferValue(DocFunction which, int32_t b)
{
    const DataBuffer* buf = buffer(b);
    if (!buf)
        return 0;
    switch (which) {
    case DocFunction::XMin:
        return buf->getXmin();
    case DocFunction::XMax:
        return buf->getXmax();
    case DocFunction::YMin:
        return buf->getYmin();
    case DocFunction::YMax:
        return buf->getYmax();
    case DocFunction::Points:
        // The point count comes back as a double like every other function result.
        return buf->nop();
    default:
        return 0;
    }
}

double DocumentFunctions::documentValue(DocFunction which)
{
    const VexaDocument* d = currentDocument();
    if (!d)
        return 0;
    switch (which) {
    case DocFunction::TXMin:
        return d->getXmin(1);
    case DocFunction::TXMax:
        return d->getXmax(1);
    case DocFunction::TYMin:
        return d->getYmin(1);
    case DocFunction::TYMax:
        return d->getYmax(1);
    case DocFunction::VXMin:
        return d->getXmin(0);
    case DocFunction::VXMax:
        return d->getXmax(0);
    case DocFunction::VYMin:
        return d->getYmin(0);
    case DocFunction::VYMax:
        return d->getYmax(0);
    default:
        return 0;
    }
}

namespace {

// The first segment, in point order, whose `along` values span v gives the
// interpolated `across` value.
double findAlong(const std::vector<double>& along, const std::vector<double>& across, int n, double v)
{
    // Example: along {0,2,4}, across {10,20,40}, v=3; the segment 0..2 misses, 2..4 spans it,
    // giving (3-2)*((40-20)/(4-2))+20 = 30.
    for (int i = 0; i + 1 < n; ++i) {
        const double a0 = along[std::size_t(i)], a1 = along[std::size_t(i) + 1];
        const double c0 = across[std::size_t(i)], c1 = across[std::size_t(i) + 1];
        // Both directions are tested so descending segments match too; a v on a shared endpoint is
        // answered by the earlier segment.
        if ((a0 <= v && v <= a1) || (a1 <= v && v <= a0)) {
            // Equal along values would divide by zero, so that segment answers the mean of its two
            // across values.
            if (a0 != a1)
                return (v - a0) * ((c1 - c0) / (a1 - a0)) + c0;
            return (c0 + c1) * 0.5;
        }
    }
    // Reached with fewer than two points, with no spanning segment, or with a NaN v, which fails
    // every comparison.
    return 0;
}

} // namespace

double DocumentFunctions::findy(const DataBuffer& b, double x)
{
    return findAlong(b.X, b.Y, b.nop(), x);
}

double DocumentFunctions::findx(const DataBuffer& b, double y)
{
    return findAlong(b.Y, b.X, b.nop(), y);
}

double DocumentFunctions::findValue(DocFunction which, double value, int32_t b)
{
    const DataBuffer* buf = buffer(b);
    if (!buf)
        return 0;
    if (which == DocFunction::FindX)
        return findx(*buf, value);
    if (which == DocFunction::FindY)
        return findy(*buf, value);
    return 0;
}

double DocumentFunctions::axisValue(DocFunction which, double value, int32_t pair)
{
    const VexaDocument* d = currentDocument();
    // Conversions need a view as well as a document.
    if (!d || !d->PV)
        return 0;
    switch (which) {
    case DocFunction::XPoint:
        return d->PV->xPoint(value, pair);
    case DocFunction::YPoint:
        return d->PV->yPoint(value, pair);
    case DocFunction::XValue:
        return d->PV->xValue(value, pair);
    case DocFunction::YValue:
        return d->PV->yValue(value, pair);
    default:
        return 0;
    }
}

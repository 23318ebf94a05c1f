#pragma once

// Things placed at a fixed point of the page (the legend, a text box held at
// view points) keep their place when the view shrinks, so that growing it
// again brings them back where they were; meanwhile they are drawn at the
// nearest place inside the view rather than lost beyond its edge.

#include <QPointF>
#include <QRectF>

#include <cmath>

namespace KeptInside {

// How far `drawn` (y-up view points) must move to lie inside `bounds`:
// nothing when it does already. Something wider or taller than the bounds
// keeps its left or its top edge on the bounds' own. Nothing for empty
// bounds or a rectangle at no finite place.
inline QPointF shift(const QRectF& drawn, const QRectF& bounds)
{
    const QRectF r = drawn.normalized(), b = bounds.normalized();
    if (b.isEmpty() || !std::isfinite(r.left()) || !std::isfinite(r.right()) || !std::isfinite(r.top())
        || !std::isfinite(r.bottom()))
        return {};
    double dx = 0, dy = 0;
    if (r.width() >= b.width() || r.left() < b.left())
        dx = b.left() - r.left();
    else if (r.right() > b.right())
        dx = b.right() - r.right();
    // y up: the rectangle's top is its larger y.
    if (r.height() >= b.height() || r.bottom() > b.bottom())
        dy = b.bottom() - r.bottom();
    else if (r.top() < b.top())
        dy = b.top() - r.top();
    return {dx, dy};
}

} // namespace KeptInside

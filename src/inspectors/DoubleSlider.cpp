/*
 * A QSlider whose integer steps stand for doubles: value v means minimum_ + v * step_.
 * setDoubleRange ignores a non-positive step or an empty range and caps the count at 100000.
 * setDoubleValue rounds and clamps, so 0..360 by 1 shows 400 as 360.
 */
#include "inspectors/DoubleSlider.h"

#include <algorithm>
#include <cmath>

DoubleSlider::DoubleSlider(QWidget* parent)
        : QSlider(Qt::Horizontal, parent)
{
    setFocusPolicy(Qt::TabFocus);
    setDoubleRange(0, 10, 0.1);
}

void DoubleSlider::setDoubleRange(double minimum, double maximum, double step)
{
    if (!(step > 0) || !(maximum > minimum))
        return;
    minimum_ = minimum;
    step_ = step;
    setRange(0, int(std::min(100000.0, std::round((maximum - minimum) / step))));
}

double DoubleSlider::doubleValue() const
{
    return minimum_ + value() * step_;
}

void DoubleSlider::setDoubleValue(double value)
{
    const double steps = (value - minimum_) / step_;
    if (std::isnan(steps))
        return;
    setValue(int(std::clamp(std::round(steps), double(minimum()), double(maximum()))));
}

#include "macro/MacroLoopValues.h"

#include "platform/CNumber.h"

#include <cmath>
#include <cstdint>

namespace {

double throughG(double v)
{
    // A whole number of at most six digits reads back as itself: the
    // common loop over 0, 1, 2, ... needs no text.
    if (v > -1e6 && v < 1e6 && v == double(static_cast<long long>(v)) && !(v == 0 && std::signbit(v)))
        return v;
    // A larger whole number (exact in a double) is rounded to six digits
    // as "%g" rounds it, to the nearest and a tie to the even digit; the
    // result, a whole number too, reads back as itself.
    if (std::fabs(v) < 9007199254740992.0 && v == std::trunc(v)) {
        const std::uint64_t whole = std::uint64_t(std::fabs(v));
        std::uint64_t scale = 1;
        while (whole / scale >= 1000000)
            scale *= 10;
        std::uint64_t digits = whole / scale;
        const std::uint64_t rest = whole % scale;
        const std::uint64_t half = scale / 2;
        if (rest > half || (rest == half && (digits & 1) != 0))
            ++digits;
        const double rounded = double(digits * scale);
        return v < 0 ? -rounded : rounded;
    }
    return CNumber::parsePrefix(CNumber::format("%g", v));
}

} // namespace

double MacroLoopValues::raw()
{
    switch (kind_) {
    case Kind::List:
        return list_[at_++];
    case Kind::WholeNumbers:
        return nextWhole();
    case Kind::Steps: {
        const double v = next_;
        next_ = v + step_;
        // Past the end, or stuck where the step is lost in rounding.
        if (!(next_ <= end_) || next_ == v)
            stepsDone_ = true;
        return v;
    }
    }
    return 0;
}

double MacroLoopValues::takeAny()
{
    if (empty())
        return 0;
    const double v = raw();
    return sixDigits_ ? throughG(v) : v;
}

std::vector<double> MacroLoopValues::peek(std::size_t count) const
{
    // A list is not copied whole for a look at its start.
    if (kind_ == Kind::List) {
        std::vector<double> out;
        for (std::size_t i = at_; i < list_.size() && out.size() < count; ++i)
            out.push_back(sixDigits_ ? throughG(list_[i]) : list_[i]);
        return out;
    }
    MacroLoopValues copy = *this;
    std::vector<double> out;
    while (out.size() < count && !copy.empty())
        out.push_back(copy.takeFirst());
    return out;
}

/*
 * Tests the ExpressionVectorMath block kernels (sin, cos, powers, ln and division by a constant)
 * over long columns of hand-picked and seeded pseudo-random arguments, at each lane width
 * EveryWidth reaches. argumentsOver builds each column from specialArguments followed by one
 * seeded spread per range. ulps measures each result against libm or against the plain double
 * operators. The tests require four things: bounded error against libm, the same bits whatever the
 * block length, division that matches the / operator, and joined results that match the function
 * followed by the add, subtract or multiply.
 */
#include "expression/ExpressionVectorMath.h"
#include "expression/ExpressionMath.h"
#include "support/VectorLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using ExpressionVectorMath::Lanes;

const double kInf = std::numeric_limits<double>::infinity();
// Both signs of NaN go into the special arguments; ulps counts any two NaNs as equal, so only a
// NaN against a number fails.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Distance in units in the last place; NaNs are equal to each other, and
// so are the zeros only when their signs are.
std::uint64_t ulps(double a, double b)
{
    // x != x holds only for NaN; two NaNs count as 0 apart whatever their sign or payload, and a
    // NaN against a number counts as the largest distance.
    if (a != a || b != b)
        return (a != a && b != b) ? 0 : UINT64_MAX;
    // Maps the bit pattern to an integer that grows with the value: positives keep their bits, and
    // a negative pattern i becomes INT64_MIN - i, so -0.0 maps to 0 like +0.0 and -5e-324 maps to
    // -1, next to 5e-324 at 1.
    auto ordered = [](double v) {
        std::int64_t i;
        // memcpy copies the bit pattern, the defined way in C++ to read a double's bits as an
        // integer.
        std::memcpy(&i, &v, sizeof v);
        return i < 0 ? INT64_MIN - i : i;
    };
    // Example: 1.0 and the next double up are 1 apart, and 5e-324 and -5e-324 are 2 apart.
    const std::int64_t d = ordered(a) - ordered(b);
    // +0.0 and -0.0 both map to 0, so equal integers with different sign bits can only be the two
    // zeros, and that pair counts as maximally apart.
    if (d == 0 && std::signbit(a) != std::signbit(b))
        return UINT64_MAX;
    return d < 0 ? std::uint64_t(-d) : std::uint64_t(d);
}

// Every width this CPU runs, each in turn, and the widest again after.
class EveryWidth {
public:
    // f receives the lane count; it runs only when lanes() reports the count paired with the width
    // while that width's VectorLimit is alive, so an entry whose count does not match is skipped
    // and f can run fewer than three times.
    template <class F> void run(F f)
    {
        using CpuFeatures::Width;
        const std::pair<Lanes, Width> widths[]
            = {{Lanes::One, Width::Scalar}, {Lanes::Four, Width::Avx2}, {Lanes::Eight, Width::Avx512}};
        for (const auto& [lanes, width] : widths) {
            // The limit object lives only for this iteration, through the call to f, and is
            // destroyed before the next entry.
            VectorLimit limit(width);
            if (ExpressionVectorMath::lanes() == lanes)
                f(lanes);
        }
    }
};

// A deterministic spread of doubles: uniform in [lo, hi), or with a uniform
// exponent between lo and hi (both > 0) and a random sign.
struct Spread {
    // When logarithmic, both bounds must be above zero because their logarithms are taken.
    double lo, hi;
    bool logarithmic;
};

// Each value takes one xorshift step of the seed, so the same seed gives the same column on every
// run; a zero seed would stay zero and give lo for every value.
std::vector<double> spread(Spread s, std::size_t n, std::uint64_t seed)
{
    std::vector<double> v(n);
    for (double& x : v) {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        // The top 53 bits divided by 2^53 give u in [0, 1), and every value of u is exactly
        // representable.
        const double u = double(seed >> 11) / double(1ull << 53);
        // The logarithmic case interpolates the exponent, so between 1e-20 and 1e-3 each decade is
        // about equally likely, and the lowest seed bit picks the sign.
        x = s.logarithmic
            ? std::exp(std::log(s.lo) + u * (std::log(s.hi) - std::log(s.lo))) * (seed & 1 ? -1 : 1)
            : s.lo + u * (s.hi - s.lo);
    }
    return v;
}

// The arguments where the kernels change their ways or stop: zeros and
// their signs, subnormals, the limits of the reduced ranges and of the
// kernels, overflow and underflow of the powers, infinities and NaN.
std::vector<double> specialArguments()
{
    std::vector<double> v = {0.0,
                             -0.0,
                             5e-324,
                             -5e-324,
                             2.2250738585072009e-308,
                             2.2250738585072014e-308,
                             1e-300,
                             -1e-20,
                             1.4901161193847656e-08,
                             0.5,
                             1.0,
                             -1.0,
                             1.5707963267948966,
                             -1.5707963267948966,
                             3.141592653589793,
                             -3.141592653589793,
                             4.71238898038469,
                             6.283185307179586,
                             100.0,
                             355.0,
                             -103993.0,
                             4194304.0,
                             4194304.000000001,
                             -4194305.0,
                             1e7,
                             1e22,
                             -1e300,
                             1.7976931348623157e308,
                             707.9,
                             708.0,
                             708.0000000000001,
                             709.7,
                             709.782712893384,
                             709.7827128933841,
                             710.0,
                             -708.0,
                             -708.0000000000001,
                             -708.4,
                             -709.1,
                             -744.44,
                             -745.1332191019411,
                             -745.1332191019412,
                             -746.0,
                             -7.0e4,
                             kInf,
                             -kInf,
                             kNaN,
                             -kNaN};
    // Near multiples of pi/2, where the reduction cancels most digits.
    for (int k = 1; k < 4000; k += 7)
        for (double m : {k * 1.5707963267948966, k * 3.141592653589793, 200003.0 * k * 1.5707963267948966})
            for (double x = m, i = 0; i < 3; ++i, x = std::nextafter(x, kInf))
                v.insert(v.end(), {x, -x});
    // The loop adds entries for 572 values of k: three consecutive doubles at each of three
    // multiples, each with both signs, which makes 18 arguments per k.
    return v;
}

std::vector<double> argumentsOver(const std::vector<Spread>& spreads)
{
    // The special arguments come first, then 20000 values per spread; the six trig spreads add
    // 120000 drawn values after them.
    std::vector<double> v = specialArguments();
    // Each spread gets its own seed, one more than the last, so appending a spread leaves the
    // earlier ones unchanged.
    std::uint64_t seed = 88172645463325252ull;
    for (const Spread& s : spreads) {
        const std::vector<double> part = spread(s, 20000, seed++);
        v.insert(v.end(), part.begin(), part.end());
    }
    return v;
}

using BlockFunction = void (*)(const double*, double*, std::size_t);

// Adapts kPow with the base e to the BlockFunction signature, so e^y can sit beside sin and cos in
// the tables.
void ePower(const double* in, double* out, std::size_t n)
{
    ExpressionVectorMath::kPow(ExpressionMath::e, in, out, n);
}

TEST(ExpressionVectorMath, KernelsStayWithinTheirBoundsOfLibm)
{
    struct Case {
        const char* name;
        BlockFunction block;
        double (*libm)(double);
        std::vector<Spread> spreads;
        // The largest distance from the libm value allowed for any argument in the column.
        std::uint64_t maxUlps;
    };
    // Ranges for sin and cos: near zero, moderate, large, up to a few million, and magnitudes
    // spread over the whole exponent range.
    const std::vector<Spread> trig = {{-1, 1, false},         {-10, 10, false},      {-1e5, 1e5, false},
                                      {-4.2e6, 4.2e6, false}, {1e-300, 1e300, true}, {1e-20, 1e-3, true}};
    // clang-format off
    const Case cases[] = {
        {"sin", ExpressionVectorMath::sin, [](double x) { return std::sin(x); }, trig, 2},
        {"cos", ExpressionVectorMath::cos, [](double x) { return std::cos(x); }, trig, 2},
        {"e^", ePower, [](double y) { return std::pow(ExpressionMath::e, y); },
         {{-1, 1, false}, {-708, 708, false}, {-760, 760, false}, {1e-300, 1e3, true}}, 1},
    };
    // clang-format on
    EveryWidth().run([&](Lanes width) {
        for (const Case& c : cases) {
            const std::vector<double> in = argumentsOver(c.spreads);
            std::vector<double> out(in.size());
            c.block(in.data(), out.data(), in.size());
            // Only the worst argument is kept and reported, with both results, so one message
            // names the hardest case.
            std::uint64_t worst = 0;
            std::size_t worstAt = 0;
            for (std::size_t i = 0; i < in.size(); ++i) {
                // libm itself is the reference, so the bound is measured against libm's rounding,
                // not against the exact value.
                const std::uint64_t d = ulps(out[i], c.libm(in[i]));
                if (d > worst) {
                    worst = d;
                    worstAt = i;
                }
            }
            EXPECT_LE(worst, c.maxUlps) << c.name << " with " << int(width) << " lanes at " << in[worstAt]
                                        << ": " << out[worstAt] << " against " << c.libm(in[worstAt]);
        }
    });
}

TEST(ExpressionVectorMath, ResultsDoNotDependOnTheLaneOrTheBlockLength)
{
    // Each value alone, and the column cut into every length from 1 to 17,
    // give the bits the whole column gave.
    const std::vector<double> in = argumentsOver({{-20, 20, false}});
    for (BlockFunction block : {ExpressionVectorMath::sin, ExpressionVectorMath::cos, ePower}) {
        // The whole column done in one call is the reference that the pieces must match.
        std::vector<double> whole(in.size());
        block(in.data(), whole.data(), in.size());
        for (std::size_t length = 1; length <= 17; ++length) {
            std::vector<double> pieces(in.size());
            // Lengths 1 to 17 cover single values, partial groups, and more than two groups of
            // eight lanes; the last piece is shorter when the length does not divide the column.
            for (std::size_t start = 0; start < in.size(); start += length)
                block(in.data() + start, pieces.data() + start, std::min(length, in.size() - start));
            for (std::size_t i = 0; i < in.size(); ++i)
                ASSERT_EQ(ulps(pieces[i], whole[i]), 0u) << "length " << length << " at " << in[i];
        }
    }
}

TEST(ExpressionVectorMath, DivisionByAConstantGivesTheBitsOfTheDivision)
{
    // Divisors whose reciprocal is close enough for the quotient by products
    // and divisors that divide; dividends across every binade, beside the
    // midpoints between two quotients (the hardest to round), and the
    // special ones.
    const double divisors[]
        = {10,   -10, 3,     7,    0.1,   9.81,   360,   57.29577951308232, 1.0 / 3, 2,    -0.5,
           1e-5, 1e5, 1e-30, 1e30, 1e100, 1e-100, 1e200, 6.02214076e23,     5e-324,  kInf, 0.0,
           -0.0, kNaN};
    std::vector<double> dividends = argumentsOver({{-1e4, 1e4, false}, {1e-320, 1e308, true}});
    for (double k : {10.0, 3.0, 7.0, 9.81})
        for (double q : spread({1e-300, 1e300, true}, 5000, 99)) {
            // midpoint lies halfway between q and the next double up, computed in long double;
            // multiplying it by k and rounding to double gives a dividend whose exact quotient by
            // k lies near that midpoint, and the dividend's two neighbours are added as well.
            const long double midpoint = q + ((long double)std::nextafter(q, kInf) - q) / 2;
            const double a = double(midpoint * k);
            dividends.insert(dividends.end(), {a, std::nextafter(a, kInf), std::nextafter(a, -kInf)});
        }
    EveryWidth().run([&](Lanes width) {
        std::vector<double> out(dividends.size());
        for (double k : divisors) {
            ExpressionVectorMath::divide(dividends.data(), k, out.data(), dividends.size());
            for (std::size_t i = 0; i < dividends.size(); ++i)
                ASSERT_EQ(ulps(out[i], dividends[i] / k), 0u)
                    << dividends[i] << " / " << k << " with " << int(width) << " lanes";
        }
    });
}

TEST(ExpressionVectorMath, JoinedResultsAreTheOperationDoneAfter)
{
    // Each function with each join gives the bits of the function and then
    // the operation, on every road (kernels, glibc's vector library, the
    // scalar functions), with the result written apart, over the left
    // operand, or over the argument, and a partial group at the end.
    using ExpressionVectorMath::Join;
    using Joined = void (*)(const double*, double*, std::size_t, Join);
    struct Case {
        const char* name;
        Joined f;
    };
    // clang-format off
    const Case cases[] = {
        {"sin", ExpressionVectorMath::sin},
        {"cos", ExpressionVectorMath::cos},
        {"ln", ExpressionVectorMath::ln},
        {"/10", [](const double* in, double* out, std::size_t n, Join j) { ExpressionVectorMath::divide(in, 10, out, n, j); }},
        {"/1e-30", [](const double* in, double* out, std::size_t n, Join j) { ExpressionVectorMath::divide(in, 1e-30, out, n, j); }},
        {"^0", [](const double* in, double* out, std::size_t n, Join j) { ExpressionVectorMath::powK(in, 0, out, n, j); }},
        {"^1", [](const double* in, double* out, std::size_t n, Join j) { ExpressionVectorMath::powK(in, 1, out, n, j); }},
        {"^2", [](const double* in, double* out, std::size_t n, Join j) { ExpressionVectorMath::powK(in, 2, out, n, j); }},
        {"^-3", [](const double* in, double* out, std::size_t n, Join j) { ExpressionVectorMath::powK(in, -3, out, n, j); }},
        {"^2.5", [](const double* in, double* out, std::size_t n, Join j) { ExpressionVectorMath::powK(in, 2.5, out, n, j); }},
        {"e^", [](const double* in, double* out, std::size_t n, Join j) { ExpressionVectorMath::kPow(ExpressionMath::e, in, out, n, j); }},
        {"2^", [](const double* in, double* out, std::size_t n, Join j) { ExpressionVectorMath::kPow(2, in, out, n, j); }},
    };
    // clang-format on
    enum class Into { Apart, Left, Argument };
    // A moderate range and the whole exponent range together give ln and the powers tiny, huge and
    // negative arguments.
    std::vector<double> in = argumentsOver({{-20, 20, false}, {1e-300, 1e300, true}});
    // Resizing to a multiple of 8 plus 5 leaves a last group of 5 for eight lanes and of 1 for
    // four; when the remainder was under 5, resize appends zeros.
    in.resize(in.size() / 8 * 8 + 5);
    std::vector<double> left = in;
    // Reversing the copy pairs each argument with an unrelated left operand.
    std::reverse(left.begin(), left.end());
    EveryWidth().run([&](Lanes width) {
        for (const Case& c : cases) {
            std::vector<double> plain(in.size());
            // plain is the function with an empty Join, the reference from which each joined
            // result is rebuilt.
            c.f(in.data(), plain.data(), in.size(), {});
            for (Join::Op op : {Join::Op::Add, Join::Op::Subtract, Join::Op::Multiply})
                for (Into into : {Into::Apart, Into::Left, Into::Argument}) {
                    // Fresh copies are made on each pass, because writing over l or a overwrites
                    // inputs that a later pass needs.
                    std::vector<double> l = left, a = in, out(in.size());
                    // In two of the three cases the output aliases the left operand or the
                    // argument, so the function must read each element before it writes that slot.
                    double* const to = into == Into::Left ? l.data()
                        : into == Into::Argument          ? a.data()
                                                          : out.data();
                    c.f(a.data(), to, in.size(), {op, l.data()});
                    for (std::size_t i = 0; i < in.size(); ++i) {
                        // want is built from the untouched left and plain, so subtraction is
                        // checked as left minus the function value.
                        const double want = op == Join::Op::Add ? left[i] + plain[i]
                            : op == Join::Op::Subtract          ? left[i] - plain[i]
                                                                : left[i] * plain[i];
                        ASSERT_EQ(ulps(to[i], want), 0u)
                            << c.name << " joined " << int(op) << " into " << int(into) << " with "
                            << int(width) << " lanes at " << in[i] << ", " << left[i];
                    }
                }
        }
    });
}

} // namespace

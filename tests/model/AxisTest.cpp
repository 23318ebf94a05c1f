/*
 * Tests Axis tick generation for linear and logarithmic scales through initWithRange and
 * initForLogWithRange. These take the two range ends plus texts for start, end, step and minor
 * count, and linear axes also take an origin. Most cases are tables whose rows give the inputs and
 * list the expected major and minor positions, built with range() and decadeMinors(). A shared
 * loop compares step, minor count and the tick vectors. Another group feeds unusable settings and
 * expects empty tick lists, and the loops coming back at all shows that every walk ends.
 */
#include "model/Axis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

// Prints the values for failure messages; std::to_string keeps six decimals.
std::string show(const std::vector<double>& v)
{
    std::string s;
    for (double x : v)
        s += std::to_string(x) + " ";
    return s;
}

// The sizes must match before positions are compared. The tolerance is 1e-9 times the expected
// value, with an absolute floor of 1e-9 below magnitude 1, so at 1e12 an error of up to 1000 still
// passes.
void expectValues(const std::vector<double>& actual, const std::vector<double>& expected,
                  const std::string& what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what << ": " << show(actual);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-9 * std::max(1.0, std::fabs(expected[i])))
            << what << " [" << i << "]";
}

// Builds from, from + by, and so on up to to, multiplying the index rather than adding, so
// rounding does not accumulate. The by × 1e-9 slack keeps an end such as 10 in range(0, 10, 0.1).
// Values within 1e-9 of a skip entry are left out, which is how majors are removed from the minor
// lists.
std::vector<double> range(double from, double to, double by, const std::vector<double>& skip = {})
{
    std::vector<double> v;
    for (int i = 0; from + i * by <= to + by * 1e-9; ++i) {
        const double x = from + i * by;
        bool skipped = false;
        for (double s : skip)
            skipped = skipped || std::fabs(s - x) < 1e-9;
        if (!skipped)
            v.push_back(x);
    }
    return v;
}

// Empty texts leave every setting automatic; the texts are read as Latin-1.
Axis linear(double a, double b, const char* lo = "", const char* hi = "", const char* step = "",
            const char* minor = "", const char* origin = "")
{
    Axis axis;
    axis.initWithRange(a, b, QString::fromLatin1(lo), QString::fromLatin1(hi), QString::fromLatin1(step),
                       QString::fromLatin1(minor), QString::fromLatin1(origin));
    return axis;
}

Axis logarithmic(double a, double b, const char* lo = "", const char* hi = "", const char* step = "",
                 const char* minor = "")
{
    Axis axis;
    axis.initForLogWithRange(a, b, QString::fromLatin1(lo), QString::fromLatin1(hi),
                             QString::fromLatin1(step), QString::fromLatin1(minor));
    return axis;
}

// --- linear ------------------------------------------------------------------

struct LinearCase {
    const char* name;
    double a, b;
    const char *lo, *hi, *step, *minor, *origin;
    double expectedStep;
    double expectedMintick;
    std::vector<double> majors;
    std::vector<double> minors;
};

// Rows give the name, the ends and five texts, then the expected step and minor count, majors and
// minors. For 0..10 the step is 2 with 4 minor intervals, so minors fall every 0.5 with the majors
// left out. For -7..13 the minors every 1 run right out to both ends, not just between majors.
TEST(AxisLinear, TickTables)
{
    // In the origin rows, 1.3 shifts the majors to 1.3, 3.3 and so on. An origin of -3 gives 1, 3,
    // 5, because those are -3 + 2k. An origin of 1010.5 lies over a hundred widths away, so the
    // plain grid from 0 is kept.
    const LinearCase cases[] = {
        {"0..10 automatic", 0, 10, "", "", "", "", "", 2, 4, range(0, 10, 2),
         range(0.5, 9.5, 0.5, {2, 4, 6, 8})},
        {"reversed range gives the same ticks", 10, 0, "", "", "", "", "", 2, 4, range(0, 10, 2),
         range(0.5, 9.5, 0.5, {2, 4, 6, 8})},
        {"-7..13 steps by 5",
         -7,
         13,
         "",
         "",
         "",
         "",
         "",
         5,
         5,
         {-5, 0, 5, 10},
         range(-7, 13, 1, {-5, 0, 5, 10})},
        {"0..3 steps by 0.5", 0, 3, "", "", "", "", "", 0.5, 5, range(0, 3, 0.5), {}},
        {"start and end texts bound the labelled values",
         0,
         10,
         "2",
         "6",
         "",
         "",
         "",
         2,
         4,
         {2, 4, 6},
         range(2.5, 5.5, 0.5, {4})},
        {"step and minor count from text, comma as decimal mark", 0, 4, "", "", "0,5", "2", "", 0.5, 2,
         range(0, 4, 0.5), range(0.25, 3.75, 0.5)},
        {"a step of 0.1 gives 101 majors", 0, 10, "", "", "0.1", "1", "", 0.1, 1, range(0, 10, 0.1), {}},
        {"origin shifts the grid", 0, 10, "", "", "", "0", "1.3", 2, 0, {1.3, 3.3, 5.3, 7.3, 9.3}, {}},
        {"origin below the range starts the walk there",
         0,
         10,
         "",
         "",
         "",
         "0",
         "-3",
         2,
         0,
         {1, 3, 5, 7, 9},
         {}},
        {"origin beyond a hundred ranges is ignored",
         0,
         10,
         "",
         "",
         "",
         "0",
         "1010.5",
         2,
         0,
         range(0, 10, 2),
         {}},
        {"minor count 1 gives no minors", 0, 10, "", "", "", "1", "", 2, 1, range(0, 10, 2), {}},
        {"minor count 0 gives no minors", 0, 10, "", "", "", "0", "", 2, 0, range(0, 10, 2), {}},
        {"minor count is its leading integer, no exponent",
         0,
         10,
         "",
         "",
         "",
         "1e1",
         "",
         2,
         1,
         range(0, 10, 2),
         {}},
    };
    for (const auto& c : cases) {
        const Axis axis = linear(c.a, c.b, c.lo, c.hi, c.step, c.minor, c.origin);
        EXPECT_DOUBLE_EQ(axis.step, c.expectedStep) << c.name;
        EXPECT_EQ(axis.mintick, c.expectedMintick) << c.name;
        expectValues(axis.A, c.majors, std::string(c.name) + " majors");
        // Rows with an empty minor list and more than one minor interval, such as 0..3 with
        // mintick 5, skip the minor check. With mintick 0 or 1 an empty list is asserted.
        if (c.minors.empty() && c.expectedMintick > 1)
            continue; // minors not listed for this case
        expectValues(axis.MA, c.minors, std::string(c.name) + " minors");
    }
}

TEST(AxisLinear, MajorAtZeroIsExactlyZero)
{
    // 0..1 gives a step of 0.2 and six majors. The first must equal 0.0 under ==, and -0.7..0.7
    // must also contain an exact 0.
    const Axis axis = linear(0, 1);
    EXPECT_DOUBLE_EQ(axis.step, 0.2);
    ASSERT_FALSE(axis.A.empty());
    EXPECT_EQ(axis.A.front(), 0.0); // not a residue such as 5.5e-17
    EXPECT_EQ(axis.A.size(), 6u);

    const Axis crossing = linear(-0.7, 0.7);
    bool hasZero = false;
    for (double v : crossing.A)
        hasZero = hasZero || v == 0.0;
    EXPECT_TRUE(hasZero) << show(crossing.A);
}

TEST(AxisLinear, FieldsOfTheRange)
{
    // The high end is given first. min and max come out sorted, while fmin and fmax are the
    // absolute values of the two ends, 3 and 20.
    const Axis axis = linear(3, -20);
    EXPECT_EQ(axis.min, -20);
    EXPECT_EQ(axis.max, 3);
    EXPECT_EQ(axis.fmin, 3);
    EXPECT_EQ(axis.fmax, 20);
    EXPECT_EQ(axis.dxy, 4);
    EXPECT_EQ(axis.expo, 0); // floor(log10(8.5))
    EXPECT_TRUE(axis.format.isEmpty());
    EXPECT_EQ(axis.lmo, 0);
}

TEST(AxisLinear, PresetStepReplacesTheAutomaticOne)
{
    Axis axis;
    // A dx set before init overrides the automatic step of 2, so ticks fall every 2.5.
    axis.dx = 2.5;
    axis.initWithRange(0, 10, "", "", "", "1", "");
    expectValues(axis.A, range(0, 10, 2.5), "preset step");
}

// Walks that would be too long, never end or never start give no ticks, and
// every one of them returns.
TEST(AxisLinear, ImpossibleSettingsGiveNoTicks)
{
    // Every row must come back with both lists empty. An unreadable step text is treated as 0,
    // just like the typed zero.
    struct Case {
        const char* name;
        double a, b;
        const char* step;
        const char* minor;
        const char* origin;
    } cases[] = {
        {"equal ends", 5, 5, "", "", ""},
        {"step limit: 203 widened steps", 0, 10, "0.05", "", ""},
        {"zero step", 0, 10, "0", "", ""},
        {"negative step", 0, 10, "-1", "", ""},
        {"unreadable step reads 0", 0, 10, "abc", "", ""},
        {"tiny step", 0, 10, "1e-300", "", ""},
        {"infinite step", 0, 10, "Inf", "", ""},
        {"not-a-number step", 0, 10, "NaN", "", ""},
        {"NaN range end", nan, 10, "", "", ""},
        {"infinite range end", 0, inf, "", "", ""},
        {"both ends infinite", -inf, inf, "", "", ""},
        {"range wider than the doubles", -1.7e308, 1.7e308, "", "", ""},
        {"sub-step range far from zero", 1e18, 1e18 + 4096, "", "", ""},
        {"huge minor count on a tiny step", 0, 10, "1e-300", "1e9", ""},
        {"NaN origin with NaN step", 0, 10, "NaN", "", "NaN"},
    };
    for (const auto& c : cases) {
        const Axis axis = linear(c.a, c.b, "", "", c.step, c.minor, c.origin);
        EXPECT_TRUE(axis.A.empty()) << c.name << ": " << show(axis.A);
        EXPECT_TRUE(axis.MA.empty()) << c.name;
    }

    Axis negative;
    // A preset negative dx is refused the same way a typed -1 step is.
    negative.dx = -2;
    negative.initWithRange(0, 10, "", "", "", "", "");
    EXPECT_TRUE(negative.A.empty());
}

TEST(AxisLinear, BoundedWalksStillEnd)
{
    // The origin just inside its window walks a hundred ranges; the walk is
    // long but finite and labels only the visible range.
    const Axis far = linear(0, 10, "", "", "0.06", "1", "-995");
    // -995 is 99.5 range widths below 0, inside the hundred-width window. The walk from there
    // takes about 995 / 0.06 ≈ 16 600 steps before it reaches 0..10.
    EXPECT_FALSE(far.A.empty());
    for (double v : far.A) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 10);
    }

    // A minor count far above any sensible one is held at the limit.
    const Axis dense = linear(0, 10, "", "", "", "5000", "");
    // The requested 5000 is clamped to maxMinorCount, and the minor list is bounded by 8 times
    // that limit.
    EXPECT_EQ(dense.mintick, Axis::maxMinorCount);
    EXPECT_LE(dense.MA.size(), size_t(8 * Axis::maxMinorCount));

    // Absolute times in seconds with a sub-second step still get ticks.
    const double t0 = 6.5e8;
    // Near 6.5e8 doubles are about 1.2e-7 apart, which is fine enough for 0.2 steps. Five or six
    // majors fall inside, depending on where the grid lands.
    const Axis times = linear(t0, t0 + 1);
    EXPECT_DOUBLE_EQ(times.step, 0.2);
    EXPECT_GE(times.A.size(), 5u);
    EXPECT_LE(times.A.size(), 6u);
}

// --- logarithmic ---------------------------------------------------------

struct LogCase {
    const char* name;
    double a, b;
    const char *lo, *hi, *step, *minor;
    std::vector<double> majors;
    std::vector<double> minors;
    double lmo;
};

// Multiplies each multiplier by 10^e for every e from fromExp to toExp. For example,
// decadeMinors(0, 2, {2..9}) gives 2..9, 20..90 and 200..900.
std::vector<double> decadeMinors(int fromExp, int toExp, const std::vector<double>& multipliers)
{
    std::vector<double> v;
    for (int e = fromExp; e <= toExp; ++e)
        for (double m : multipliers)
            v.push_back(std::pow(10.0, e) * m);
    return v;
}

TEST(AxisLog, TickTables)
{
    // Minors for 0.5..20 are every 0.05 from 0.55 to 1, every 0.5 from 1.5 to 10, and then 15. So
    // 1 and 10 appear here as well as among the majors.
    std::vector<double> halfSteps = range(0.55, 1.0, 0.05);
    for (double v : range(1.5, 10, 0.5))
        halfSteps.push_back(v);
    halfSteps.push_back(15);

    std::vector<double> everySecondDecade;
    for (int e = 0; e <= 30; e += 2)
        everySecondDecade.push_back(std::pow(10.0, e));

    // For 5..50 the minors are half steps up to 10, then steps of 5 up to 45. For the two-decade
    // step they are 2..9 times 10 and times 1000.
    std::vector<double> fiveToFifty = range(5.5, 10, 0.5);
    for (double v : range(15, 45, 5))
        fiveToFifty.push_back(v);
    std::vector<double> oddDecades = decadeMinors(1, 1, {2, 3, 4, 5, 6, 7, 8, 9});
    for (double v : decadeMinors(3, 3, {2, 3, 4, 5, 6, 7, 8, 9}))
        oddDecades.push_back(v);

    // lmo equals the first major when there are two or more majors and is 0 otherwise, as the 2..9
    // and 5..50 rows show. Wider ranges thin the minors to multipliers 2, 4, 6, 8 at 1e12 and to
    // none at 1e30, where only every second decade is a major.
    const LogCase cases[] = {
        {"1..1000",
         1,
         1000,
         "",
         "",
         "",
         "",
         {1, 10, 100, 1000},
         decadeMinors(0, 2, {2, 3, 4, 5, 6, 7, 8, 9}),
         1},
        {"0.5..20 in half steps, 10 included", 0.5, 20, "", "", "", "", {1, 10}, halfSteps, 1},
        {"2..9 has no major", 2, 9, "", "", "", "", {}, range(2.5, 8.5, 0.5), 0},
        {"1..1e12 even multipliers", 1, 1e12, "", "", "", "", decadeMinors(0, 12, {1}),
         decadeMinors(0, 11, {2, 4, 6, 8}), 1},
        {"1..1e30 every second decade, no minors", 1, 1e30, "", "", "", "", everySecondDecade, {}, 1},
        {"minor count 3", 1, 10, "", "", "", "3", {1, 10}, {10.0 / 3, 20.0 / 3}, 1},
        {"minor count 1 gives none", 1, 10, "", "", "", "1", {1, 10}, {}, 1},
        {"minor count 20 in half steps", 1, 10, "", "", "", "20", {1, 10}, range(1.5, 9.5, 0.5), 1},
        {"start and end texts",
         1,
         1e4,
         "10",
         "1000",
         "",
         "",
         {10, 100, 1000},
         decadeMinors(1, 2, {2, 3, 4, 5, 6, 7, 8, 9}),
         10},
        {"one major leaves lmo 0", 5, 50, "", "", "", "", {10}, fiveToFifty, 0},
        // The typed step counts from the automatic start, one decade below 1.
        {"typed step of two decades", 1, 1e4, "", "", "2", "", {10, 1000}, oddDecades, 10},
    };
    for (const auto& c : cases) {
        const Axis axis = logarithmic(c.a, c.b, c.lo, c.hi, c.step, c.minor);
        expectValues(axis.A, c.majors, std::string(c.name) + " majors");
        expectValues(axis.MA, c.minors, std::string(c.name) + " minors");
        EXPECT_EQ(axis.lmo, c.lmo) << c.name;
    }
}

TEST(AxisLog, ImpossibleSettingsGiveNoTicks)
{
    // Zero or negative ends cannot be logged, and 1e-12 or 0.1 decades are too fine a step. Each
    // row must leave both lists empty and lmo at 0.
    struct Case {
        const char* name;
        double a, b;
        const char* step;
    } cases[] = {
        {"zero end", 0, 10, ""},           {"negative end", -1, 10, ""},    {"equal ends", 10, 10, ""},
        {"NaN end", nan, 10, ""},          {"infinite end", 1, inf, ""},    {"zero step", 1, 1000, "0"},
        {"negative step", 1, 1000, "-1"},  {"tiny step", 1, 1000, "1e-12"}, {"step limit", 1, 1e30, "0.1"},
        {"infinite step", 1, 1000, "Inf"},
    };
    for (const auto& c : cases) {
        const Axis axis = logarithmic(c.a, c.b, "", "", c.step, "");
        EXPECT_TRUE(axis.A.empty()) << c.name << ": " << show(axis.A);
        EXPECT_TRUE(axis.MA.empty()) << c.name;
        EXPECT_EQ(axis.lmo, 0) << c.name;
    }
}

TEST(AxisLog, ExtremeRangesEnd)
{
    // The whole span of the doubles: a decade step of 50, a handful of majors.
    const Axis wide = logarithmic(5e-324, 1.7e308);
    // 5e-324 is the smallest subnormal double, so the range spans about 632 decades; a step of 50
    // decades leaves about 13 majors.
    EXPECT_FALSE(wide.A.empty());
    EXPECT_LE(wide.A.size(), 20u);
    EXPECT_TRUE(wide.MA.empty());
}

// A log axis over less than a decade has no major tick; it is numbered all
// the same: at the whole multiples of its decade, else at its minor ticks,
// else at its two ends.
TEST(AxisLog, AShortRangeIsNumberedAllTheSame)
{
    // Each row has no majors and lists what numbered() returns. 2.76..8.2 gives the whole
    // multiples 3..8, 3.1..3.9 gives only the half step 3.5, 3.1..3.4 gives its two ends, and a
    // minor count of 3 gives the thirds.
    const struct {
        const char* name;
        double a, b;
        const char *lo, *hi, *minor;
        std::vector<double> numbered;
    } cases[] = {
        {"2.76..8.2", 2.76, 8.2, "", "", "", {3, 4, 5, 6, 7, 8}},
        {"reversed", 8.2, 2.76, "", "", "", {3, 4, 5, 6, 7, 8}},
        {"2..9, ends are no minors", 2, 9, "", "", "", {3, 4, 5, 6, 7, 8}},
        {"a small decade", 0.0021, 0.0047, "", "", "", {0.003, 0.004}},
        {"a large decade", 2.5e7, 6.1e7, "", "", "", {3e7, 4e7, 5e7, 6e7}},
        {"one half step inside", 3.1, 3.9, "", "", "", {3.5}},
        {"no minor inside", 3.1, 3.4, "", "", "", {3.1, 3.4}},
        {"narrow", 5.0001, 5.0002, "", "", "", {5.0001, 5.0002}},
        {"minor count 3", 2, 9, "", "", "3", {10.0 / 3, 20.0 / 3}},
        {"start and end texts", 2, 9, "4", "6", "", {5}},
    };
    for (const auto& c : cases) {
        const Axis axis = logarithmic(c.a, c.b, c.lo, c.hi, "", c.minor);
        EXPECT_TRUE(axis.A.empty()) << c.name;
        expectValues(axis.numbered(), c.numbered, std::string(c.name) + " numbered");
    }
    // A range holding a decade keeps its numbers at the decades alone.
    const Axis decades = logarithmic(2, 900);
    // 2..900 holds the majors 10 and 100, and numbered() returns just those while NA stays empty.
    expectValues(decades.numbered(), {10, 100}, "decades");
    EXPECT_TRUE(decades.NA.empty());
    // Nothing to number on an impossible range.
    EXPECT_TRUE(logarithmic(0, 5).numbered().empty());
}

TEST(AxisInit, ReinitialisingStartsAfresh)
{
    // A log init leaves lmo at 1 and fills the tick lists. A following linear init with equal ends
    // must clear all of them.
    Axis axis;
    axis.initForLogWithRange(1, 1000, "", "", "", "");
    ASSERT_EQ(axis.lmo, 1);
    axis.initWithRange(1, 1, "", "", "", "", "");
    EXPECT_TRUE(axis.A.empty());
    EXPECT_TRUE(axis.MA.empty());
    EXPECT_EQ(axis.lmo, 0);
}

} // namespace

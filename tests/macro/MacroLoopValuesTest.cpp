// The values a loop takes, made one at a time.

#include "macro/MacroLoopValues.h"
#include "platform/CNumber.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace {

// Takes the object by value, so the caller's values are not consumed; atMost stops a range that
// would run long after 100 values.
std::vector<double> takeAll(MacroLoopValues v, std::size_t atMost = 100)
{
    std::vector<double> out;
    while (!v.empty() && out.size() < atMost)
        out.push_back(v.takeFirst());
    return out;
}

} // namespace

TEST(MacroLoopValues, RangesGiveTheirValuesInOrderAndEnd)
{
    const struct {
        const char* what;
        std::function<void(MacroLoopValues&)> set;
        std::vector<double> values;
    } cases[] = {
        {"nothing set", [](MacroLoopValues&) {}, {}},
        {"up", [](MacroLoopValues& v) { v.setWholeNumbers(2, 5); }, {2, 3, 4, 5}},
        {"down", [](MacroLoopValues& v) { v.setWholeNumbers(1, -2); }, {1, 0, -1, -2}},
        {"one", [](MacroLoopValues& v) { v.setWholeNumbers(7, 7); }, {7}},
        {"at the end of long long",
         [](MacroLoopValues& v) { v.setWholeNumbers(LLONG_MAX - 1, LLONG_MAX); },
         {double(LLONG_MAX - 1), double(LLONG_MAX)}},
        {"steps", [](MacroLoopValues& v) { v.setSteps(0, 1, 0.25); }, {0, 0.25, 0.5, 0.75, 1}},
        {"steps past the end", [](MacroLoopValues& v) { v.setSteps(0, 1, 0.4); }, {0, 0.4, 0.8}},
        {"start beyond end", [](MacroLoopValues& v) { v.setSteps(2, 1, 1); }, {}},
        {"no step", [](MacroLoopValues& v) { v.setSteps(0, 1, 0); }, {}},
        {"not a number", [](MacroLoopValues& v) { v.setSteps(NAN, 1, 1); }, {}},
        // where adding the step is lost in rounding the values end
        {"step lost in rounding",
         [](MacroLoopValues& v) { v.setSteps(9007199254740990.0, 1e300, 1); },
         {9007199254740990.0, 9007199254740991.0, 9007199254740992.0}},
        {"list",
         [](MacroLoopValues& v) {
             v.setList({1, 5, 2});
         },
         {1, 5, 2}},
        {"six digits",
         [](MacroLoopValues& v) {
             // With six significant digits both 1234567 and 1234568 come out as 1234570, the value
             // the "%g" text 1.23457e+06 reads back as.
             v.setWholeNumbers(1234567, 1234568);
             v.setSixDigits(true);
         },
         {1234570, 1234570}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MacroLoopValues v;
        c.set(v);
        // peek(100) returns up to 100 values without consuming, so takeAll afterwards still sees
        // them all.
        EXPECT_EQ(v.peek(100), c.values); // looking takes nothing
        EXPECT_EQ(takeAll(v), c.values);
        EXPECT_EQ(v.empty(), c.values.empty());
    }

    // Taking past the end gives 0; clear empties.
    MacroLoopValues v;
    // A single value 0: taking it empties the set, and taking again still yields 0, so 0 after the
    // end cannot be told from a real 0 except by empty().
    v.setWholeNumbers(0, 0);
    EXPECT_EQ(v.takeFirst(), 0);
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(v.takeFirst(), 0);
    // This range holds about 10^12 values; the second take is 1 at once, so values are made as
    // taken rather than listed up front.
    v.setWholeNumbers(0, 1000000000000LL);
    v.takeFirst();
    EXPECT_EQ(v.takeFirst(), 1);
    v.clear();
    EXPECT_TRUE(v.empty());
}

// Loop values pass through "%g" text; whole numbers are rounded without the
// text, and must come out exactly as the text would read back.
TEST(MacroLoopValues, SixDigitWholeNumbersAreWhatTheirTextReadsBackAs)
{
    // Whole numbers around 10^6, where "%g" switches from plain digits to the exponent form.
    std::vector<double> values;
    for (double v = 999990; v <= 1000010; ++v)
        values.push_back(v);
    // Fixed seed 7, so the same random values are checked on every run.
    std::mt19937_64 random(7);
    // scale is 10^(digits-6), so leading*scale has the given number of digits; for 7 digits,
    // 123456*10+5 = 1234565 lies halfway between 1234560 and 1234570.
    for (int digits = 7; digits <= 16; ++digits) {
        const double scale = std::pow(10.0, digits - 6);
        for (double leading : {100000.0, 123456.0, 123457.0, 999999.0}) {
            // the tie between two six-digit numbers, and its neighbours
            const double tie = leading * scale + scale / 2;
            for (double v : {tie - 1, tie, tie + 1, leading * scale, leading * scale + scale - 1})
                if (v < 9007199254740992.0)
                    values.push_back(v);
        }
        // random()%(9*scale*1e5) plus scale*1e5 lies in [10^(digits-1), 10^digits), a whole number
        // with exactly that many digits.
        for (int k = 0; k < 2000; ++k)
            values.push_back(double(random() % std::uint64_t(9 * scale * 1e5)) + scale * 1e5);
    }
    // Values at and beyond 2^53, where neighbouring doubles are more than 1 apart, and one far
    // beyond.
    for (double v : {9007199254740991.0, 9007199254740992.0, 1e17, 123456789012345678.0, 1.5e300})
        values.push_back(v);
    const std::size_t count = values.size();
    // Mirrors every value so negative numbers are rounded the same way.
    for (std::size_t i = 0; i < count; ++i)
        values.push_back(-values[i]);

    MacroLoopValues loop;
    loop.setList(values);
    loop.setSixDigits(true);
    for (double v : values) {
        // The expected value is what the "%g" text of v parses back to, the same path a loop value
        // takes as text.
        const double expected = CNumber::parsePrefix(CNumber::format("%g", v));
        // "%.17g" prints v exactly, so a failure shows which input was rounded differently.
        ASSERT_EQ(loop.takeFirst(), expected) << CNumber::format("%.17g", v);
    }
    EXPECT_TRUE(loop.empty());
}

/*
 * Checks the DataBufferOperations kernels on plain columns, then the DataBuffer methods built on
 * them. Kernel tests call free functions through the ops alias, using literal cases or columns
 * from a fixed seed. Buffer tests build a buffer with makeBuffer, run one method, and compare X,
 * Y, EX, EY, the extents and the appended comment. Alerts and questions are replaced by
 * ScriptedAlerts and ScriptedQuestions, so the tests count beeps, alert requests and questions
 * asked instead of showing anything. Several cases check that a method returns an Outcome and
 * leaves showing it to the caller through Alert::show.
 */
#include "model/DataBufferOperations.h"

#include "Fakes.h"
#include "model/DataBuffer.h"
#include "model/VexaDocument.h"
#include "platform/Alert.h"
#include "support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <random>

namespace {

namespace ops = DataBufferOperations;
using Column = std::vector<double>;
// Quiet NaN, used as a value that no cut keeps and that a cut on y removes with its point.
const double nan = std::numeric_limits<double>::quiet_NaN();

struct Point {
    double x, y;
};

// Appends the points in the order given, one addDoubleValue each; an empty list gives an empty
// buffer.
std::unique_ptr<DataBuffer> makeBuffer(std::initializer_list<Point> points)
{
    auto b = std::make_unique<DataBuffer>();
    for (auto p : points)
        b->addDoubleValue(p.x, p.y);
    return b;
}

// On a failed open this returns the marker text rather than an empty array, so a missing file can
// never pass as the expected empty export.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Gives each buffer test a FakeManager that lives as long as the test body.
class DataBufferOperationsTest : public ::testing::Test {
protected:
    FakeManager manager;
};

// --- kernels ----------------------------------------------------------------------

TEST(DataBufferKernels, BlockMeansDropTheShortLastBlock)
{
    // Each case is an input column, a block size and the expected means. Ten points in blocks of 3
    // average 1-3, 4-6 and 7-9 to 2, 5 and 8, and the tenth point is dropped. A block size larger
    // than the column gives an empty result.
    struct Case {
        Column in;
        std::size_t n;
        Column out;
    } cases[] = {
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 3, {2, 5, 8}}, // 10th point dropped
        {{1, 2, 3}, 1, {1, 2, 3}},
        {{1, 2, 3, 4}, 5, {}},
        {{2, 4, 6, 8}, 2, {3, 7}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ops::blockMeans(c.in, c.n), c.out);
}

// The window of point i spans i-n to i+n-1, clipped to the column. With n = 1 and i = 2 that is (3
// + 5) / 2 = 4.
TEST(DataBufferKernels, WindowMeansReachOneFurtherLeft)
{
    // n = 1: mean of the point and its left neighbour; the first stays.
    EXPECT_EQ(ops::windowMeans({1, 3, 5, 7}, 1), (Column{1, 2, 4, 6}));
    // n = 2: windows i-2 .. i+1 clipped: [0,1] [0,2] [0,3] [1,4] [2,5] [3,5].
    EXPECT_EQ(ops::windowMeans({1, 2, 3, 4, 5, 6}, 2), (Column{1.5, 2, 2.5, 3.5, 4.5, 5}));
}

TEST(DataBufferKernels, WindowMeansMatchDirectSumsForEveryShape)
{
    // A fixed seed makes every failing size, n and i reproducible from the message.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-100, 100);
    for (std::size_t size = 1; size <= 40; ++size) {
        Column v(size);
        for (double& x : v)
            x = u(rng);
        for (std::size_t n = 1; n <= size; ++n) {
            const Column got = ops::windowMeans(v, n);
            for (std::size_t i = 0; i < size; ++i) {
                // Reference window for point i: lo = i - n clipped at 0, hi = i + n - 1 clipped at
                // the last index. For size 5 and n 2, i = 0 gives [0, 1] and i = 4 gives [2, 4].
                const std::size_t lo = i >= n ? i - n : 0, hi = std::min(i + n - 1, size - 1);
                double sum = 0;
                for (std::size_t k = lo; k <= hi; ++k)
                    sum += v[k];
                ASSERT_NEAR(got[i], sum / double(hi - lo + 1), 1e-12)
                    << "size " << size << " n " << n << " i " << i;
            }
        }
    }
}

TEST(DataBufferKernels, HugeValueLeavesNoTraceOutsideItsWindows)
{
    // A running sum would keep rounding residue of 1e20 long after the
    // value left the window; every window here is summed afresh.
    Column v(1000, 1.0);
    v[10] = 1e20;
    const Column m = ops::windowMeans(v, 3);
    // With n = 3 the window of i covers i-3 .. i+2, so v[10] lies only in the windows of points 8
    // to 13. From 20 on, every mean must be exactly 1.0, with no rounding tolerance.
    for (std::size_t i = 20; i < v.size(); ++i)
        ASSERT_EQ(m[i], 1.0) << i;
}

TEST(DataBufferKernels, OrderAndSpacingChecks)
{
    // Ascending accepts equal neighbours and treats empty and one-point columns as ascending. Even
    // spacing is judged against the first step: with a first step of 1, a step of 1.04 passes and
    // 1.06 fails. A zero first step fails, and a falling column is never evenly spaced.
    struct Case {
        Column x;
        bool ascending, even;
    } cases[] = {
        {{0, 1, 2, 3}, true, true},
        {{0, 1, 2, 3.06}, true, false}, // spacing 1.06 > 1.05
        {{0, 1, 2, 3.04}, true, true},
        {{1, 1, 2}, true, false}, // d0 = 0 fails at once
        {{0, 2, 1}, false, false},
        {{3, 2, 1}, false, false},
        {{5}, true, true},
        {{}, true, true},
        // Long enough for the steps to be checked four at a time, with the
        // odd step in every place of a group and in the tail.
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, true, true},
        {{0, 1, 2, 3, 4.06, 5, 6, 7, 8, 9}, true, false},
        {{0, 1, 2, 3, 4, 5, 6, 7.06, 8, 9}, true, false},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9.06}, true, false},
        {{0, 1, 2, 3, 4, 5, std::nan(""), 7, 8, 9}, true, false}, // NaN compares as no descent
        {{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ops::isAscending(c.x), c.ascending) << ::testing::PrintToString(c.x);
        EXPECT_EQ(ops::isEvenlySpaced(c.x), c.even) << ::testing::PrintToString(c.x);
    }
}

// Integer keys from 0 to 50 over 5000 points give many repeated keys, so the order must cope with
// long runs of equals.
TEST(DataBufferKernels, ShellSortOrdersLikeAnySortAndNeverSwapsEqualNeighbours)
{
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> u(0, 50);
    Column x(5000);
    for (double& v : x)
        v = u(rng);
    const auto order = ops::shellSortOrder(x);
    // permuted reorders x by the returned indices; the result must equal std::sort's.
    Column sorted = ops::permuted(x, order), expected = x;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
    // The order must be a permutation of 0 .. n-1: sorted, it reads 0, 1, 2, ... with nothing
    // missing or repeated.
    auto seen = order;
    std::sort(seen.begin(), seen.end());
    for (std::size_t k = 0; k < seen.size(); ++k)
        ASSERT_EQ(seen[k], k);
    // Only the gap 1 pass runs on two points or fewer; equal keys keep their places.
    EXPECT_EQ(ops::shellSortOrder({2, 2}), (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(ops::shellSortOrder({2, 1}), (std::vector<std::size_t>{1, 0}));
}

TEST(DataBufferKernels, CutBoundsAreStrict)
{
    // Bounds 2 and 5 are exclusive. Mode 0 keeps values strictly inside, so 2 and 5 go. Mode 1
    // keeps values strictly outside, so 3 goes as well. Mode 2 keeps nothing, and NaN is kept in
    // no mode.
    struct Case {
        double v;
        int mode;
        bool kept;
    } cases[] = {{3, 0, true},  {2, 0, false}, {5, 0, false}, {nan, 0, false}, {1, 1, true}, {6, 1, true},
                 {2, 1, false}, {5, 1, false}, {3, 1, false}, {nan, 1, false}, {3, 2, false}};
    for (const auto& c : cases)
        EXPECT_EQ(ops::keptByCut(c.v, 2, 5, c.mode), c.kept) << c.v << " mode " << c.mode;
}

// --- buffer operations ----------------------------------------------------------------

TEST_F(DataBufferOperationsTest, ExportWritesTheColumnsOfTheMode)
{
    auto plain = makeBuffer({{0.1, 1e20}, {-2, 1.0 / 3}});
    auto withErrors = makeBuffer({{1, 2}});
    withErrors->addError();
    withErrors->EX.set(0, 0.5);
    withErrors->EY.set(0, 0.25);
    // A buffer with errors writes both error columns in mode 0, only EY in mode 1 and only EX in
    // mode 2. Mode 7 writes both, like 0. A buffer without errors writes x and y in every mode.
    // The expected text shows 1e20 as 1e+20 and 1/3 with sixteen digits.
    struct Case {
        const DataBuffer* b;
        int mode;
        QByteArray text;
    } cases[] = {
        {plain.get(), 0, "0.1\t1e+20\n-2\t0.3333333333333333\n"},
        {plain.get(), 1, "0.1\t1e+20\n-2\t0.3333333333333333\n"},
        {withErrors.get(), 0, "1\t2\t0.5\t0.25\n"},
        {withErrors.get(), 1, "1\t2\t0.25\n"},
        {withErrors.get(), 2, "1\t2\t0.5\n"},
        {withErrors.get(), 7, "1\t2\t0.5\t0.25\n"},
    };
    // Every case writes to the same path, so each read sees only the export just made.
    const QString path = TestSupport::scratchDir() + QStringLiteral("/export.txt");
    for (const auto& c : cases) {
        ASSERT_TRUE(c.b->exportASCII(path, c.mode).ok());
        EXPECT_EQ(readFile(path), c.text) << "mode " << c.mode;
    }
    // An empty buffer still succeeds and leaves an empty file, not a missing one.
    DataBuffer empty;
    ASSERT_TRUE(empty.exportASCII(path, 0).ok());
    EXPECT_EQ(readFile(path), QByteArray());
}

TEST_F(DataBufferOperationsTest, ExportThatCannotWriteSaysSo)
{
    auto b = makeBuffer({{1, 2}});
    // One path has no parent directory and the other is itself a directory; both must fail with a
    // message.
    for (const QString& path : {TestSupport::scratchDir() + QStringLiteral("/no/such/dir/file"),
                                TestSupport::scratchDir() /* a directory */}) {
        const Outcome refused = b->exportASCII(path, 0);
        EXPECT_EQ(refused.kind(), Outcome::Kind::Failed);
        EXPECT_FALSE(refused.message().isEmpty());
    }
}

TEST_F(DataBufferOperationsTest, ShiftsAndLinearMapsChangeValuesAndExtents)
{
    auto b = makeBuffer({{1, 10}, {3, 20}});
    // With x = 1 and 3 this adds 2x + 1 to y: 10 + 3 = 13 and 20 + 7 = 27.
    b->linBg(2, 1); // y + 2x + 1
    EXPECT_EQ(b->Y, (Column{13, 27}));
    b->addX(-1);
    b->addY(3);
    EXPECT_EQ(b->X, (Column{0, 2}));
    EXPECT_EQ(b->Y, (Column{16, 30}));
    // normX maps the first pair onto the second linearly, here x' = 10 + 5x. normY maps 16..30
    // onto 0..1, and both update the extents.
    b->normX(0, 2, 10, 20); // 0 -> 10, 2 -> 20
    b->normY(16, 30, 0, 1);
    EXPECT_EQ(b->X, (Column{10, 20}));
    EXPECT_EQ(b->Y, (Column{0, 1}));
    EXPECT_EQ(b->xmin, 10);
    EXPECT_EQ(b->ymax, 1);
    // Mappings with no way back would destroy the data: they change nothing.
    b->normX(5, 5, 0, 1);
    b->normY(0, 1, 7, 7);
    // An infinite shift is refused in the same way and leaves X at {10, 20}.
    b->addX(std::numeric_limits<double>::infinity());
    EXPECT_EQ(b->X, (Column{10, 20}));
    EXPECT_EQ(b->Y, (Column{0, 1}));
}

TEST_F(DataBufferOperationsTest, CutKeepsInsideOrOutsideWithErrorsAndBeepsWhenNothingIsLeft)
{
    // Six points with EY = 0, 10, ..., 50, so the surviving errors show which points a cut kept.
    // The last y is NaN.
    auto fresh = [] {
        auto b = makeBuffer({{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, nan}});
        b->addError();
        for (int i = 0; i < 6; ++i)
            b->EY.set(std::size_t(i), 10 * i);
        return b;
    };
    // Axis 0 cuts on x and axis 1 on y, and the bounds may come in either order. Mode 0 keeps x in
    // (2, 5), which is points 3 and 4 with errors 20 and 30. Mode 1 keeps 1 and 6. The y cut (0.5,
    // 3.5) keeps the points with y 1, 2 and 3.
    struct Case {
        int axis;
        double a, b;
        int mode;
        Column x, ey;
    } cases[] = {
        {0, 5, 2, 0, {3, 4}, {20, 30}},
        {0, 2, 5, 0, {3, 4}, {20, 30}},
        {0, 2, 5, 1, {1, 6}, {0, 50}},
        {1, 0.5, 3.5, 0, {2, 3, 4}, {10, 20, 30}}, // the NaN y goes
    };
    for (const auto& c : cases) {
        auto b = fresh();
        b->cut(c.axis, c.a, c.b, c.mode);
        EXPECT_EQ(b->X, c.x);
        EXPECT_EQ(b->EY, c.ey);
        // EX must shrink with X even though only EY was set, so the columns stay the same length.
        EXPECT_EQ(b->EX.size(), c.x.size());
        EXPECT_EQ(b->xmin, c.x.front());
    }
    ScriptedAlerts alerts;
    // The range 10..20 keeps no point on x, and the other two calls use axis 2 and mode 5. Each
    // leaves all six points, and each outcome gives one beep when shown, three in all.
    for (auto [axis, mode] : {std::pair{0, 0}, {2, 0}, {0, 5}}) {
        auto b = fresh();
        Alert::show(b->cut(axis, 10, 20, mode)); // as its callers tell it
        EXPECT_EQ(b->nop(), 6);
    }
    EXPECT_EQ(alerts.beeps(), 3);
}

TEST_F(DataBufferOperationsTest, ReductionAveragesBlocksErrorsIncluded)
{
    auto b = std::make_unique<DataBuffer>();
    b->comment = QStringLiteral("src");
    // Ten points with EX = i and EY = 2i, so the error means follow the same blocks as x and y.
    for (int i = 1; i <= 10; ++i)
        b->addDoubleValueError(i, 10 * i, i, 2 * i);
    b->reduction(3);
    EXPECT_EQ(b->X, (Column{2, 5, 8}));
    EXPECT_EQ(b->Y, (Column{20, 50, 80}));
    EXPECT_EQ(b->EX, (Column{2, 5, 8})); // plain means, not in quadrature
    // EY for the first block is (2 + 4 + 6) / 3 = 4, and the tenth point is dropped as in the
    // kernel.
    EXPECT_EQ(b->EY, (Column{4, 10, 16}));
    EXPECT_EQ(b->comment, QStringLiteral("src, data reduction(3)"));
    EXPECT_EQ(b->xmax, 8);
}

TEST_F(DataBufferOperationsTest, SmoothingAveragesWindowsAndMovesX)
{
    auto b = makeBuffer({{0, 1}, {1, 3}, {2, 5}, {3, 7}});
    // With n = 1 each x and y becomes the mean of the point and its left neighbour, so x moves to
    // the midpoints 0.5, 1.5 and 2.5 while the first point stays.
    b->smooth(1);
    EXPECT_EQ(b->X, (Column{0, 0.5, 1.5, 2.5}));
    EXPECT_EQ(b->Y, (Column{1, 2, 4, 6}));
    // The suffix is appended even to an empty comment, so the result starts with a comma.
    EXPECT_EQ(b->comment, QStringLiteral(", smooth(1)"));
}

TEST_F(DataBufferOperationsTest, TooFewPointsForTheFactorChangesNothing)
{
    // Every case runs on five points, and the trailing comment gives 5 < 6 as the limit for factor
    // 3. Zero and negative factors are refused too. INT_MAX / 2 + 1 is the smallest int whose
    // double no longer fits in an int.
    struct Case {
        bool reduce;
        int n;
    } cases[] = {{true, 3}, {false, 3}, {true, -1}, {false, 0}, {true, INT_MAX}, {false, INT_MAX / 2 + 1}};
    for (const auto& c : cases) {
        auto b = makeBuffer({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}); // 5 < 6
        ScriptedAlerts alerts;
        const Outcome r = c.reduce ? b->reduction(c.n) : b->smooth(c.n);
        EXPECT_TRUE(alerts.requests().empty()); // the caller shows it
        EXPECT_EQ(r.kind(), Outcome::Kind::Failed);
        EXPECT_EQ(r.title(), QStringLiteral("To Few Points"));
        EXPECT_EQ(
            r.message(),
            c.reduce ? QStringLiteral("this buffer contain to few points for data reduction with this factor")
                     : QStringLiteral("this buffer contain to few points for smoothing with this factor"));
        // The refusal leaves both the points and the comment untouched.
        EXPECT_EQ(b->nop(), 5);
        EXPECT_TRUE(b->comment.isEmpty());
    }
}

TEST_F(DataBufferOperationsTest, SpacingCheckAsksOnlyWithWarningsOn)
{
    // Steps of 1, 1 and 1.06 exceed the spacing tolerance shown in the kernel cases; the even
    // buffer has steps of exactly 1.
    auto uneven = makeBuffer({{0, 0}, {1, 0}, {2, 0}, {3.06, 0}});
    auto even = makeBuffer({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    ScriptedAlerts alerts;
    ScriptedQuestions yes(true), no(false);
    // An evenly spaced buffer passes without a question, so the declining answerer is never
    // consulted.
    EXPECT_TRUE(even->checkDX(true, no));
    EXPECT_TRUE(uneven->checkDX(true, yes)); // Continue
    EXPECT_FALSE(uneven->checkDX(true, no)); // Cancel
    EXPECT_EQ(yes.spacingAsked + no.spacingAsked, 2);
    // With warnings off the uneven buffer passes without asking, so the count for no stays at the
    // single earlier question.
    EXPECT_TRUE(uneven->checkDX(false, no));
    EXPECT_EQ(no.spacingAsked, 1);
    EXPECT_TRUE(alerts.requests().empty()); // the questions alone ask
}

TEST_F(DataBufferOperationsTest, SortCheckSortsOnRequestAndKeepsPointsTogether)
{
    // Equal x values count as sorted, so no question is asked.
    auto sorted = makeBuffer({{1, 0}, {1, 1}, {2, 2}});
    auto fresh = [] {
        // Unsorted x with matching y and error values, so after sorting every column must read in
        // the same order as x.
        auto b = makeBuffer({{3, 30}, {1, 10}, {2, 20}});
        b->addError();
        b->EX = {0.3, 0.1, 0.2};
        b->EY = {3, 1, 2};
        return b;
    };
    ScriptedAlerts alerts;
    ScriptedQuestions no(false), yes(true);
    EXPECT_TRUE(sorted->checkSort(no));
    EXPECT_EQ(no.sortAsked, 0);

    auto declined = fresh();
    EXPECT_FALSE(declined->checkSort(no));
    EXPECT_EQ(no.sortAsked, 1);
    // A declined sort returns false and leaves the order as it was.
    EXPECT_EQ(declined->X, (Column{3, 1, 2}));

    auto accepted = fresh();
    EXPECT_TRUE(accepted->checkSort(yes));
    EXPECT_EQ(yes.sortAsked, 1);
    // An accepted sort reorders all four columns by x and keeps each point's values together.
    EXPECT_EQ(accepted->X, (Column{1, 2, 3}));
    EXPECT_EQ(accepted->Y, (Column{10, 20, 30}));
    EXPECT_EQ(accepted->EX, (Column{0.1, 0.2, 0.3}));
    EXPECT_EQ(accepted->EY, (Column{1, 2, 3}));
    // Asked through the questions passed in, never with a dialog of the model's.
    EXPECT_TRUE(alerts.requests().empty());
}

TEST_F(DataBufferOperationsTest, SwapExchangesValuesAndErrors)
{
    auto b = makeBuffer({{1, 10}, {2, 20}});
    b->addError();
    b->EX = {0.1, 0.2};
    b->EY = {1, 2};
    // The error columns swap along with the values, and the extents follow the new columns.
    b->swapXY();
    EXPECT_EQ(b->X, (Column{10, 20}));
    EXPECT_EQ(b->Y, (Column{1, 2}));
    EXPECT_EQ(b->EX, (Column{1, 2}));
    EXPECT_EQ(b->EY, (Column{0.1, 0.2}));
    EXPECT_EQ(b->xmax, 20);
    EXPECT_EQ(b->ymax, 2);
}

TEST_F(DataBufferOperationsTest, CalcEvaluatesPerPointWithThePointVariables)
{
    VexaDocument doc;
    for (int i = 0; i < 3; ++i)
        doc.DB.push_back(makeBuffer({{1, 5}, {2, 6}, {3, 7}}));
    // calc reads this value for cb as it stands, even though there are only three buffers.
    doc.current = 7; // passed on unchecked
    DataBuffer& b = *doc.DB[1];
    const QHash<QString, double> vars{{QStringLiteral("k"), 100}, {QStringLiteral("dp"), 55}};
    // The CalcX expectation decomposes as 1000 + 300 + 70 + 3 + 100 - 1.5 = 1471.5, matching bn =
    // 1 (the index of b), nb = 3 buffers, cb = 7 from doc.current, np = 3 points, k = 100 from
    // vars, and r1 = -1.5 as the second entry of the list. The dp case yields 0, 1, 2 per point,
    // so the point variable wins over the dp of 55 in vars.
    struct Case {
        int target;
        QString expr;
        Column expected;
        QString comment;
    } cases[] = {
        {CalcY, QStringLiteral("x*2"), {2, 4, 6}, QStringLiteral(", calc(y=x*2)")},
        {CalcY, QStringLiteral("dp"), {0, 1, 2}, QStringLiteral(", calc(y=dp)")},
        {CalcX,
         QStringLiteral("bn*1000+nb*100+cb*10+np+k+r1"),
         {1471.5, 1471.5, 1471.5},
         QStringLiteral(", calc(x=bn*1000+nb*100+cb*10+np+k+r1)")},
        {CalcYError, QStringLiteral("ex+1"), {1, 1, 1}, QStringLiteral(", calc(ye=ex+1)")},
        {CalcXError, QStringLiteral("ey*2"), {2, 2, 2}, QStringLiteral(", calc(xe=ey*2)")},
    };
    // The cases share b and run in order. x*2 still sees the original X, and ey*2 sees the EY of 1
    // written by the case before it, which gives 2.
    for (const auto& c : cases) {
        b.comment.clear();
        b.calc(c.target, c.expr, QList<double>{0, -1.5}, vars, &doc);
        const Column& got = c.target == CalcX ? b.X
            : c.target == CalcY               ? b.Y
            : c.target == CalcXError          ? b.EX
                                              : b.EY;
        EXPECT_EQ(got, c.expected) << c.expr.toStdString();
        EXPECT_EQ(b.comment, c.comment);
    }
    EXPECT_EQ(b.xmin, 1471.5);
}

TEST_F(DataBufferOperationsTest, CalcReadsEveryPointAsItWasAndLeavesSharersAlone)
{
    auto a = makeBuffer({{1, 5}, {2, 6}, {3, 7}});
    auto b = makeBuffer({{0, 0}});
    // Copied columns, so the test can check that calc on a never writes through into b.
    b->X = a->X; // shared, as import columns share their x values
    b->Y = a->Y;
    // Each point is computed from its own old x and y: 2*1 + 5 = 7, 2*2 + 6 = 10, 2*3 + 7 = 13.
    a->calc(CalcX, QStringLiteral("x*2+y"), {}, {}, nullptr);
    EXPECT_EQ(a->X, (Column{7, 10, 13}));
    // Only y+x is applied: 5 + 7, 6 + 10 and 7 + 13 give 12, 16 and 20.
    a->calc(CalcY, QStringLiteral("y-x\ny+x"), {}, {}, nullptr); // the last line counts
    EXPECT_EQ(a->Y, (Column{12, 16, 20}));
    a->calc(CalcY, QStringLiteral("y+x"), {}, {}, nullptr); // now its own column
    EXPECT_EQ(a->Y, (Column{19, 26, 33}));
    EXPECT_EQ(b->X, (Column{1, 2, 3}));
    EXPECT_EQ(b->Y, (Column{5, 6, 7}));
    EXPECT_EQ(a->xmax, 13);
}

TEST_F(DataBufferOperationsTest, CalcThatDoesNotParseChangesNoValue)
{
    auto b = makeBuffer({{1, 5}});
    ScriptedAlerts alerts;
    // The parse fails before any column is touched; the outcome becomes one Expression Error
    // request when shown.
    Alert::show(b->calc(CalcYError, QStringLiteral("x+"), {}, {}, nullptr));
    EXPECT_EQ(b->Y, (Column{5}));
    // The EY column of zeros is present after the failed error calc, and nothing is written into
    // it.
    EXPECT_EQ(b->EY, (Column{0})); // the zero errors stay
    EXPECT_TRUE(b->comment.isEmpty());
    ASSERT_EQ(alerts.requests().size(), 1u);
    EXPECT_EQ(alerts.requests()[0].title, QStringLiteral("Expression Error"));

    // Target 4 names no column; nothing changes, and the outcome is not shown here.
    b->calc(4, QStringLiteral("1"), {}, {}, nullptr); // no such column
    EXPECT_EQ(b->Y, (Column{5}));
    EXPECT_TRUE(b->comment.isEmpty());
}

} // namespace

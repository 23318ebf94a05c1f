// The data-operation commands run through whole macros: which operation each
// calls with which arguments, on which buffers, what they publish, and that
// the operations' warnings reach the user while the command itself stays
// silent.

#include "MacroFakes.h"

#include "app/AlertQuestions.h"
#include "platform/Alert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Joins the values with commas using QString::number's default format, e.g. {0, 0.25} gives
// "0,0.25".
QString column(const std::vector<double>& values)
{
    QStringList parts;
    for (double v : values)
        parts << QString::number(v);
    return parts.join(QLatin1Char(','));
}

// "x:0,1,2 y:0,10,20", with " ex:... ey:..." when the buffer has errors.
QString describe(const DataBuffer& b)
{
    // Error columns are added only when either one is non-empty, so a buffer without errors reads
    // just "x:... y:...".
    QString text = QStringLiteral("x:") + column(b.X) + QStringLiteral(" y:") + column(b.Y);
    if (!b.EX.empty() || !b.EY.empty())
        text += QStringLiteral(" ex:") + column(b.EX) + QStringLiteral(" ey:") + column(b.EY);
    return text;
}

// Appends a buffer to the document, which takes ownership. y is read at x's indices, so it must be
// at least as long as x.
void addBuffer(VexaDocument* d, const std::vector<double>& x, const std::vector<double>& y)
{
    auto b = std::make_unique<DataBuffer>();
    for (std::size_t i = 0; i < x.size(); ++i)
        b->addDoubleValue(x[i], y[i]);
    d->DB.push_back(std::move(b));
}

// --- commands that change buffers in place ------------------------------------------------

constexpr const char* B0 = "x:0,1,2,3,4 y:0,10,20,30,40";
// B0 and B1 are the unchanged five- and three-point buffers of a document made with {5, 3}.
constexpr const char* B1 = "x:0,1,2 y:0,10,20";

struct InPlaceCase {
    const char* source;
    const char* buffer0;
    const char* buffer1;
    // Matched as a substring of the errors; null means the run must report nothing at all.
    const char* error = nullptr; // part of the console's errors; null: none
};

// Names each instance by its macro source in gtest output.
void PrintTo(const InPlaceCase& c, std::ostream* os)
{
    *os << c.source;
}

class InPlaceCommands : public testing::TestWithParam<InPlaceCase> { };

TEST_P(InPlaceCommands, ChangeExactlyTheirBuffers)
{
    FakeMacroHost host;
    ScriptedAlerts alerts;
    // x = i, y = 10 i
    VexaDocument* doc = host.currentDocument({5, 3});
    // runMacro returns the error text of the run; it is empty when nothing went wrong.
    const QString errors = runMacro(host, QString::fromUtf8(GetParam().source));
    if (GetParam().error)
        EXPECT_TRUE(errors.contains(QLatin1String(GetParam().error))) << errors.toStdString();
    else
        EXPECT_EQ(errors, QString());
    // An ASSERT stops here if the count changed, so the DB indexing below stays in range.
    ASSERT_EQ(doc->bufferCount(), 2);
    EXPECT_EQ(describe(*doc->DB[0]), QString::fromUtf8(GetParam().buffer0));
    EXPECT_EQ(describe(*doc->DB[1]), QString::fromUtf8(GetParam().buffer1));
    // None of these commands may ask the user anything.
    EXPECT_TRUE(alerts.requests().empty());
}

// Worked examples: "movex 2 5 all" adds 5 - 2 = 3 to every x; "normx 0 4 0 1 0" maps 0..4 onto
// 0..1, so x = 1 becomes 0.25; "normy 0 40 1 2 1" maps y = 10 to 1.25; "linbg 2 1 1" gives y + 2x
// + 1, so 10 at x = 1 becomes 13; "cutoutsidey 5 25 all" keeps y 10 and 20 in both buffers; "calc
// 2 bn all" sets y to the buffer's number. Non-integer and huge targets are refused like 0 and 5.
INSTANTIATE_TEST_SUITE_P(
    Macro, InPlaceCommands,
    testing::Values(
        // moves go from the first position to the second
        InPlaceCase{"movex 2 5 all", "x:3,4,5,6,7 y:0,10,20,30,40", "x:3,4,5 y:0,10,20"},
        InPlaceCase{"movey 1 0 0", "x:0,1,2,3,4 y:-1,9,19,29,39", B1},
        InPlaceCase{"movex 0 1 5..0", "x:1,2,3,4,5 y:0,10,20,30,40", "x:1,2,3 y:0,10,20"},
        InPlaceCase{"normx 0 4 0 1 0", "x:0,0.25,0.5,0.75,1 y:0,10,20,30,40", B1},
        InPlaceCase{"normy 0 40 1 2 1", B0, "x:0,1,2 y:1,1.25,1.5"},
        // cuts are named after what they remove; bounds in either order
        InPlaceCase{"cutoutsidex 1 3 0", "x:2 y:20", B1}, InPlaceCase{"cutinsidex 3 1 0", "x:0,4 y:0,40", B1},
        InPlaceCase{"cutoutsidey 5 25 all", "x:1,2 y:10,20", "x:1,2 y:10,20"},
        InPlaceCase{"cutinsidey 5 25 1", B0, "x:0 y:0"}, InPlaceCase{"linbg 2 1 1", B0, "x:0,1,2 y:1,13,25"},
        InPlaceCase{"swapxy 1", B0, "x:0,10,20 y:0,1,2"},
        // single values: missing index and value are 0; an index past the points is ignored
        InPlaceCase{"setyval all 2 2.5", "x:0,1,2,3,4 y:0,10,2.5,30,40", "x:0,1,2 y:0,10,2.5"},
        InPlaceCase{"movex 0 1 all\nsetxval all", "x:0,2,3,4,5 y:0,10,20,30,40", "x:0,2,3 y:0,10,20"},
        InPlaceCase{"setyval 0 5 2.5", B0, B1},
        InPlaceCase{"setxeval 0 1 0.5", "x:0,1,2,3,4 y:0,10,20,30,40 ex:0,0.5,0,0,0 ey:0,0,0,0,0", B1},
        // calc: targets 1 to 4 are x, y, x error, y error; the expression sees the
        // point variables, the run's document and the controller's variables
        InPlaceCase{"calc 2 y+x 0", "x:0,1,2,3,4 y:0,11,22,33,44", B1},
        InPlaceCase{"calc 1 'x * 2' 1", B0, "x:0,2,4 y:0,10,20"},
        InPlaceCase{"calc 4 x/10 0", "x:0,1,2,3,4 y:0,10,20,30,40 ex:0,0,0,0,0 ey:0,0.1,0.2,0.3,0.4", B1},
        InPlaceCase{"calc 2 bn all", "x:0,1,2,3,4 y:0,0,0,0,0", "x:0,1,2 y:1,1,1"},
        InPlaceCase{"setvar k 3\ncalc 2 y*k 1", B0, "x:0,1,2 y:0,30,60"},
        // targets outside 1..4 name no column, even one that saturates the
        // slot: refused with a message
        InPlaceCase{"calc 0 x+1 all", B0, B1, "Invalid target (0 is none of 1 to 4): calc 0 x+1 all"},
        InPlaceCase{"calc 5 x+1 all", B0, B1, "Invalid target (5 is none of 1 to 4)"},
        InPlaceCase{"calc -1.0e+12 x+1 all", B0, B1, "Invalid target"},
        // an empty set does nothing
        InPlaceCase{"movex 0 1 none\nsmooth 3 none\nsetyval none 0 7", B0, B1}));

// The range 10..20 holds no x, so the cut would empty the buffer. Instead the points stay and
// there is one beep, with no console error and no question.
TEST(DataOperationCommands, AnEmptyingCutBeepsAndKeepsThePoints)
{
    FakeMacroHost host;
    ScriptedAlerts alerts;
    VexaDocument* doc = host.currentDocument({5});
    EXPECT_EQ(runMacro(host, QStringLiteral("cutoutsidex 10 20 0")), QString());
    EXPECT_EQ(describe(*doc->DB[0]), QString::fromUtf8(B0));
    EXPECT_EQ(alerts.beeps(), 1);
    // The function generator's refusal is heard the same way.
    EXPECT_EQ(runMacro(host, QStringLiteral("fg 1 1 1 5 x")), QString());
    EXPECT_EQ(doc->bufferCount(), 1);
    EXPECT_EQ(alerts.beeps(), 2);
    EXPECT_TRUE(alerts.requests().empty());
}

// --- commands that append buffers -----------------------------------------------------------

struct AppendCase {
    const char* source;
    int buffers; // afterwards
    // An empty string skips the check.
    const char* last; // the last buffer; empty: not checked
    // NaN marks an operation that publishes no lastbuffer.
    double lastbuffer; // NaN: the operation publishes none
};

void PrintTo(const AppendCase& c, std::ostream* os)
{
    *os << c.source;
}

class AppendingCommands : public testing::TestWithParam<AppendCase> { };

TEST_P(AppendingCommands, AppendTheirResult)
{
    FakeMacroHost host;
    ScriptedAlerts alerts;
    VexaDocument* doc = host.currentDocument({5, 3});
    EXPECT_EQ(runMacro(host, QString::fromUtf8(GetParam().source)), QString());
    ASSERT_EQ(doc->bufferCount(), GetParam().buffers);
    // A check on the first character, so "" means not checked.
    if (*GetParam().last) {
        EXPECT_EQ(describe(*doc->DB.back()), QString::fromUtf8(GetParam().last));
    }
    if (!std::isnan(GetParam().lastbuffer)) {
        // The default of -1 keeps a missing lastbuffer from matching any expected index.
        EXPECT_EQ(host.manager.GV.value(QStringLiteral("lastbuffer"), -1), GetParam().lastbuffer);
    }
    EXPECT_TRUE(alerts.requests().empty());
}

constexpr double none = std::numeric_limits<double>::quiet_NaN();

// Worked examples: "datareduction 2 0" averages pairs, so x 0 and 1 give 0.5 with y 5, while the
// fifth point is dropped; "integrate 0" accumulates trapezoids of y = 10x, giving 0,5,20,45,80;
// "diff 1.5 0" gives the slope 10 everywhere. "bcalc" with "x" as operator, buffer 7 or buffer -1
// appends nothing. "smooth 1 all" adds two buffers, so lastbuffer is 3. "integrate 1,0" handles
// buffer 0 last.
INSTANTIATE_TEST_SUITE_P(
    Macro, AppendingCommands,
    testing::Values(
        // bcalc: two existing buffers and one of the four operators
        AppendCase{"bcalc 0 / 1", 3, "x:0,1,2 y:0,1,1", none},
        AppendCase{"bcalc 1 - 0", 3, "x:0,1,2 y:0,0,0", none}, AppendCase{"bcalc 0 x 1", 2, "", none},
        AppendCase{"bcalc 0 + 7", 2, "", none}, AppendCase{"bcalc -1 + 0", 2, "", none},
        // one new buffer per buffer of the set, never revisited
        AppendCase{"smooth 1 all", 4, "", 3}, AppendCase{"datareduction 2 0", 3, "x:0.5,2.5 y:5,25", 2},
        AppendCase{"diff 1.5 0", 3, "x:0,1,2,3,4 y:10,10,10,10,10", 2},
        AppendCase{"integrate 0", 3, "x:0,1,2,3,4 y:0,5,20,45,80", 2},
        AppendCase{"integrate 1,0", 4, "x:0,1,2,3,4 y:0,5,20,45,80", 3},
        AppendCase{"linreg 0 10 all", 4, "x:0,1,2 y:0,10,20", 3}, AppendCase{"spline 2 2 0", 3, "", 2},
        AppendCase{"fftsmooth 0 0", 3, "", 2}, AppendCase{"fft 1 0", 3, "", none}));

class FunctionGenerator : public testing::TestWithParam<int> { };

// fg mode from to n expression: mode 1 puts the sample points in X and the values in Y, mode 2
// swaps them, and other modes append nothing.
TEST_P(FunctionGenerator, RunsOnlyForModesOneAndTwo)
{
    const int mode = GetParam();
    FakeMacroHost host;
    VexaDocument* doc = host.currentDocument({2});
    EXPECT_EQ(runMacro(host, QStringLiteral("fg %1 0 10 11 sin(x)").arg(mode)), QString());
    if (mode != 1 && mode != 2) {
        EXPECT_EQ(doc->bufferCount(), 1);
        return;
    }
    ASSERT_EQ(doc->bufferCount(), 2);
    const DataBuffer& b = *doc->DB[1];
    ASSERT_EQ(b.nop(), 11);
    for (int i = 0; i <= 10; ++i) {
        const double along = mode == 1 ? b.X[std::size_t(i)] : b.Y[std::size_t(i)];
        const double value = mode == 1 ? b.Y[std::size_t(i)] : b.X[std::size_t(i)];
        EXPECT_DOUBLE_EQ(along, i);
        // The tolerance allows for the expression evaluator's sin differing from std::sin in the
        // last bits.
        EXPECT_NEAR(value, std::sin(i), 1e-12);
    }
}

INSTANTIATE_TEST_SUITE_P(Macro, FunctionGenerator, testing::Values(0, 1, 2, 3));

// The last sample must equal "to" exactly, even when the step is not exact in binary; e.g. 0 to
// 0.3 over 11 points steps by 0.03.
TEST(DataOperationCommands, FunctionGeneratorEndsAtTo)
{
    struct Case {
        const char* from;
        const char* to;
        int n;
        double first, last;
    } cases[] = {
        {"0", "1", 21, 0, 1},
        {"0", "0.3", 11, 0, 0.3},
        {"0.1", "0.7", 7, 0.1, 0.7},
        {"-3.3", "-1.1", 23, -3.3, -1.1},
        {"0.001", "0.003", 301, 0.001, 0.003},
        {"2", "1000000", 99991, 2, 1e6},
    };
    for (const auto& c : cases) {
        for (int mode : {1, 2}) {
            FakeMacroHost host;
            // No buffers at the start, so the generated one is DB[0].
            VexaDocument* doc = host.currentDocument({});
            const QString line = QStringLiteral("fg %1 %2 %3 %4 x*2")
                                     .arg(mode)
                                     .arg(QLatin1String(c.from), QLatin1String(c.to))
                                     .arg(c.n);
            EXPECT_EQ(runMacro(host, line), QString());
            ASSERT_EQ(doc->bufferCount(), 1) << line.toStdString();
            const DataBuffer& b = *doc->DB[0];
            const std::vector<double>& along = mode == 1 ? b.X.vector() : b.Y.vector();
            ASSERT_EQ(b.nop(), c.n) << line.toStdString();
            EXPECT_EQ(along.front(), c.first) << line.toStdString();
            EXPECT_EQ(along.back(), c.last) << line.toStdString();
            // Doubling is exact, so the last value must be exactly 2 * last.
            EXPECT_EQ((mode == 1 ? b.Y : b.X)[std::size_t(c.n - 1)], 2 * c.last);
        }
    }
}

// --- published results -------------------------------------------------------------------------

TEST(DataOperationCommands, RegressionsLeaveTheFitOfTheLastBuffer)
{
    FakeMacroHost host;
    ScriptedAlerts alerts;
    // Two buffers with y = 10x, then a third with y = 2x + 3 added below.
    VexaDocument* doc = host.currentDocument({4, 4});
    addBuffer(doc, {0, 1, 2, 3}, {3, 5, 7, 9});
    EXPECT_EQ(runMacro(host, QStringLiteral("linreg 0 10 all")), QString());
    // One fit buffer per source buffer: 3 + 3 = 6.
    ASSERT_EQ(doc->bufferCount(), 6);
    const auto& GV = host.manager.GV;
    // The published fit is that of the last buffer handled: intercept 3, slope 2, r = 1.
    EXPECT_DOUBLE_EQ(GV.value(QStringLiteral("rega")), 3);
    EXPECT_DOUBLE_EQ(GV.value(QStringLiteral("regb")), 2);
    EXPECT_DOUBLE_EQ(GV.value(QStringLiteral("regr")), 1);
    EXPECT_EQ(GV.value(QStringLiteral("lastbuffer")), 5);
}

struct RegressionCase {
    const char* command;
    double a, b;
};

void PrintTo(const RegressionCase& c, std::ostream* os)
{
    *os << c.command;
}

class RegressionTypes : public testing::TestWithParam<RegressionCase> { };

TEST_P(RegressionTypes, FitTheirModel)
{
    const RegressionCase& c = GetParam();
    FakeMacroHost host;
    VexaDocument* doc = host.currentDocument();
    // x starts at 1 because logreg takes log(x). y is built from the case's own model: a + bx, a +
    // b ln x, or a e^(bx).
    std::vector<double> x{1, 2, 3, 4, 5}, y;
    for (double v : x) {
        const QString type = QString::fromUtf8(c.command);
        y.push_back(type == QLatin1String("linreg")       ? c.a + c.b * v
                        : type == QLatin1String("logreg") ? c.a + c.b * std::log(v)
                                                          : c.a * std::exp(c.b * v));
    }
    addBuffer(doc, x, y);
    // The fit covers x from 1 to 5 of buffer 0, the only buffer before the run.
    EXPECT_EQ(runMacro(host, QStringLiteral("%1 1 5 0").arg(QString::fromUtf8(c.command))), QString());
    ASSERT_EQ(doc->bufferCount(), 2);
    EXPECT_NEAR(host.manager.GV.value(QStringLiteral("rega")), c.a, 1e-9);
    EXPECT_NEAR(host.manager.GV.value(QStringLiteral("regb")), c.b, 1e-9);
    EXPECT_NEAR(host.manager.GV.value(QStringLiteral("regr")), 1, 1e-9);
    // The appended buffer holds the fitted curve, which must match the exact data.
    for (std::size_t i = 0; i < x.size(); ++i)
        EXPECT_NEAR(doc->DB[1]->Y[i], y[i], 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Macro, RegressionTypes,
                         testing::Values(RegressionCase{"linreg", 1, 2}, RegressionCase{"logreg", 1, 3},
                                         RegressionCase{"expreg", 2, 0.5}));

TEST(DataOperationCommands, CalcintLeavesTheIntegralOfTheLastBuffer)
{
    FakeMacroHost host;
    VexaDocument* doc = host.currentDocument({5, 3});
    // The integral of y = 10x from 0 to 4 is 5 * 16 = 80; it is published and added to the
    // buffer's comment.
    EXPECT_EQ(runMacro(host, QStringLiteral("calcint 0 4 0")), QString());
    EXPECT_EQ(host.manager.GV.value(QStringLiteral("integral")), 80);
    EXPECT_TRUE(doc->DB[0]->comment.endsWith(QStringLiteral(", int(0,0-4)=80")));
    // Buffer 0 integrates from x = 1 to 3, buffer 1 from 1 to 2.
    EXPECT_EQ(runMacro(host, QStringLiteral("calcint 1.5 2.5 all")), QString());
    // The published integral is the last buffer's: 5 * (2^2 - 1^2) = 15. Buffer 0 gets 5 * (9 - 1)
    // = 40.
    EXPECT_EQ(host.manager.GV.value(QStringLiteral("integral")), 15);
    EXPECT_TRUE(doc->DB[0]->comment.endsWith(QStringLiteral(", int(0,1-3)=40")));
    // calcint appends no buffer.
    EXPECT_EQ(doc->bufferCount(), 2);
}

// --- warnings of the operations -------------------------------------------------------------

struct WarningCase {
    std::vector<double> x;
    const char* source;
    // Button indexes handed to the alerts in order; 0 is the first button.
    std::vector<int> answers;
    // Compared with the alert's title and message joined by ": ".
    const char* alert; // "title: message" of the one alert shown
    int buffers; // afterwards
};

void PrintTo(const WarningCase& c, std::ostream* os)
{
    *os << c.source << " answered " << (c.answers.empty() ? -1 : c.answers.front());
}

class OperationWarnings : public testing::TestWithParam<WarningCase> { };

TEST_P(OperationWarnings, AskTheUserAndTheCommandReportsNothing)
{
    const WarningCase& c = GetParam();
    FakeMacroHost host;
    ScriptedAlerts alerts;
    // Answers are queued before the run, so each question the run asks takes the next one.
    for (int a : c.answers)
        alerts.answer(a);
    VexaDocument* doc = host.currentDocument();
    std::vector<double> y;
    for (double v : c.x)
        y.push_back(10 * v);
    addBuffer(doc, c.x, y);
    EXPECT_EQ(runMacro(host, QString::fromUtf8(c.source)), QString());
    ASSERT_EQ(alerts.requests().size(), 1u);
    const Alert::Request& r = alerts.requests().front();
    EXPECT_EQ(r.title + QStringLiteral(": ") + r.message, QString::fromUtf8(c.alert));
    EXPECT_EQ(doc->bufferCount(), c.buffers);
}

// The exact texts the shown alerts carry, in "title: message" form.
constexpr const char* unsorted
    = "Unsorted Buffer: for this operation your need a buffer with sorted X values";
constexpr const char* uneven
    = "Buffer has not a const. Dx and/or is unsorted!: Fourier transform works not correctly!";

// Answer 0 goes on and 1 cancels, so the buffer count after "integrate 0" is 2 or 1. A failed data
// reduction still leaves a second buffer, while the spline, regression and differentiation
// failures append none.
INSTANTIATE_TEST_SUITE_P(
    Macro, OperationWarnings,
    testing::Values(
        // unsorted data: "Sort" sorts and goes on, "Cancel" makes nothing
        WarningCase{{0, 2, 1, 3}, "integrate 0", {1}, unsorted, 1},
        WarningCase{{0, 2, 1, 3}, "integrate 0", {0}, unsorted, 2},
        WarningCase{{0, 2, 1, 3}, "diff 1.5 0", {1}, unsorted, 1},
        WarningCase{{0, 2, 1, 3}, "bcalc 0 + 0", {1}, unsorted, 1},
        // uneven spacing: "Continue" goes on, "Cancel" makes nothing
        WarningCase{{0, 1, 3, 4}, "fft 1 0", {1}, uneven, 1},
        WarningCase{{0, 1, 3, 4}, "fft 1 0", {0}, uneven, 2},
        WarningCase{{0, 1, 3, 4}, "fftsmooth 1 0", {1}, uneven, 1},
        // equal x values
        WarningCase{
            {0, 1, 1, 2},
            "spline 2 2 0",
            {},
            "Error in spline calculation for buffer 0: Can not calculate spline interpolation for data with "
            "equal X-values",
            1},
        // failures of the operations
        WarningCase{{0, 1, 2, 3}, "linreg 100 200 0", {}, "To few points: ", 1},
        WarningCase{
            {0, 1, 2, 3}, "diff 0.5 0", {}, "Differentiate calculation error: Interval is to small", 1},
        WarningCase{{0, 1, 2, 3},
                    "datareduction 3 0",
                    {},
                    "To Few Points: this buffer contain to few points for data reduction with this factor",
                    2}));

TEST(DataOperationCommands, TheUnsortedBufferIsSortedInPlaceWhenTheUserAgrees)
{
    FakeMacroHost host;
    // Answer 0 chooses "Sort".
    ScriptedAlerts alerts{0};
    VexaDocument* doc = host.currentDocument();
    addBuffer(doc, {0, 2, 1, 3}, {0, 20, 10, 30});
    EXPECT_EQ(runMacro(host, QStringLiteral("integrate 0")), QString());
    // The source buffer is sorted in place, with each y kept with its x, before the integral is
    // appended from the sorted data.
    EXPECT_EQ(describe(*doc->DB[0]), QStringLiteral("x:0,1,2,3 y:0,10,20,30"));
    EXPECT_EQ(describe(*doc->DB[1]), QStringLiteral("x:0,1,2,3 y:0,5,20,45"));
}

// The questions of the model and of io, as the controller asks them: each
// with its alert, the first button going on, the second cancelling.
TEST(DataOperationCommands, QuestionsAreAskedWithTheirAlerts)
{
    struct Case {
        const char* what;
        // Each question is called through a member pointer, so one loop checks all three.
        bool (AlertQuestions::*ask)();
        const char* title;
        const char* message;
        QStringList buttons;
    };
    const Case cases[] = {
        {"unsorted buffer",
         &AlertQuestions::sortUnsortedBuffer,
         "Unsorted Buffer",
         "for this operation your need a buffer with sorted X values",
         {"Sort", "Cancel"}},
        {"partial record",
         &AlertQuestions::readWholeRecordsOnly,
         "Binary Import Error",
         "file does not match byte count",
         {"Continue", "Cancel"}},
        {"uneven spacing",
         &AlertQuestions::continueWithUnevenSpacing,
         "Buffer has not a const. Dx and/or is unsorted!",
         "Fourier transform works not correctly!",
         {"Continue", "Cancel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first call is answered 0 and must return true; the second is answered 1 and must
        // return false.
        ScriptedAlerts alerts{0, 1};
        // Both calls go to the same shared instance.
        AlertQuestions& questions = AlertQuestions::instance();
        EXPECT_TRUE((questions.*c.ask)());
        EXPECT_FALSE((questions.*c.ask)());
        ASSERT_EQ(alerts.requests().size(), 2u);
        for (const Alert::Request& r : alerts.requests()) {
            EXPECT_EQ(r.title, QLatin1String(c.title));
            EXPECT_EQ(r.message, QLatin1String(c.message));
            EXPECT_EQ(r.buttons, c.buttons);
        }
    }
}

// A bad argument stops the run before the operation.
TEST(DataOperationCommands, ArgumentErrorsStopTheRunBeforeTheOperation)
{
    FakeMacroHost host;
    VexaDocument* doc = host.currentDocument({5});
    // Three arguments are needed. The run stops at the error, so print never runs and nothing else
    // reaches the console.
    EXPECT_EQ(runMacro(host, QStringLiteral("movex 0 1\nprint b")),
              QStringLiteral("Wrong number of arguments: movex 0 1\n"));
    EXPECT_EQ(describe(*doc->DB[0]), QString::fromUtf8(B0));
    // The console is cleared so the second check starts from an empty console.
    host.console.clear();
    // "1+" cannot be parsed, so the run stops with a syntax error and no smoothed buffer is
    // appended.
    EXPECT_EQ(
        runMacro(host, QStringLiteral("smooth 1+ 0\nprint b")).startsWith(QStringLiteral("syntax error")),
        true);
    EXPECT_EQ(doc->bufferCount(), 1);
}

TEST(DataOperationCommands, EveryFormIsBuilt)
{
    const MacroCommandTable& t = MacroCommandTable::instance();
    for (const char* name :
         {"fg",     "bcalc",       "calc",       "swapxy",      "normx",      "normy",         "movex",
          "movey",  "cutoutsidex", "cutinsidex", "cutoutsidey", "cutinsidey", "calcint",       "linreg",
          "logreg", "expreg",      "linbg",      "smooth",      "fftsmooth",  "datareduction", "spline",
          "diff",   "fft",         "integrate",  "setxval",     "setyval",    "setxeval",      "setyeval"}) {
        // Each command must have exactly one form in the table, and that form must be built.
        const auto& forms = t.formsNamed(QLatin1String(name));
        ASSERT_EQ(forms.size(), 1u) << name;
        EXPECT_TRUE(forms.front()->built) << name;
    }
}

} // namespace

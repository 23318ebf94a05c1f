// Scaling, buffer, data-point, interaction and miscellaneous commands, run
// as macros through the real tokeniser on a scripted host.

#include "MacroFakes.h"

#include "model/DocumentFunctions.h"
#include "platform/Alert.h"
#include "platform/CNumber.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The fake host, plus the buffer-list selection, the file panel and the
// application requests these commands make.
class CommandHost : public FakeMacroHost {
public:
    // The reply that openFilePanel gives to every request; while it is empty the browse command
    // sets no file variable and leaves the folder unchanged, as the browse test checks.
    std::optional<QString> panelAnswer;
    // One entry per openFilePanel call, with title and directory joined by '|' so that a test can
    // compare a whole request as one string.
    QStringList panelRequests; // "title|directory"
    // Records application requests in the order they arrive; the hideapp/quitapp test expects
    // exactly hide, then close, then terminate.
    QStringList appRequests; // "hide", "close", "terminate"

    // Writes the macro's chosen rows straight into the manager, which is where describe reads the
    // Selection aspect.
    void setSelectedBufferRows(const std::vector<int>& rows) override { manager.selectedRows = rows; }
    std::optional<QString> openFilePanel(const QString& title, const QString& directory) override
    {
        panelRequests << title + QLatin1Char('|') + directory;
        return panelAnswer;
    }
    void hideApplication() override { appRequests << QStringLiteral("hide"); }
    void closeDocumentWindow(VexaDocument* document) override
    {
        // Records the request before forwarding, so appRequests keeps the order even if
        // documentWillClose causes further calls.
        appRequests << QStringLiteral("close");
        // As the application does when a window closes.
        Macro::documentWillClose(document);
    }
    void terminateApplication() override { appRequests << QStringLiteral("terminate"); }

    // A current document of four buffers with 1, 2, 3 and 4 points, their
    // comments "b0".."b3", sources "s0".."s3"; row 1 selected.
    VexaDocument* fourBuffers()
    {
        // Each number is one buffer's point count, so this document holds buffers 0 to 3 with 1,
        // 2, 3 and 4 points.
        VexaDocument* d = currentDocument({1, 2, 3, 4});
        for (int i = 0; i < 4; ++i) {
            // The cast is needed because DB is indexed with std::size_t, while the loop counter is
            // an int so that QString::arg formats it as a plain digit.
            d->DB[std::size_t(i)]->setComment(QStringLiteral("b%1").arg(i));
            d->DB[std::size_t(i)]->setSource(QStringLiteral("s%1").arg(i));
        }
        // Row 1 is preselected, so that "delete selected" leaves b0,b2,b3 and invertselection
        // gives 0,2,3.
        manager.selectedRows = {1};
        return d;
    }
};

// Uses %g, so whole values print without a decimal point (5 prints as "5") and fractions print
// short (0.25, -0.1, 1.1). The expected strings in every table rely on this.
QString num(double v)
{
    return QString::fromStdString(CNumber::format("%g", v));
}

// Gives the eight range fields in the same fixed order that the RangeCase::ranges comment lists,
// joined by single spaces.
QString ranges(const VexaDocument& d)
{
    QStringList parts;
    for (double v : {d.xmin1, d.xmax1, d.ymin1, d.ymax1, d.xmin2, d.xmax2, d.ymin2, d.ymax2})
        parts << num(v);
    return parts.join(QLatin1Char(' '));
}

// --- scaling --------------------------------------------------------------------------------

struct RangeCase {
    const char* source;
    const char* ranges; // xmin1 xmax1 ymin1 ymax1 xmin2 xmax2 ymin2 ymax2
};

// gtest finds this overload by argument-dependent lookup, so a failing parameter is named by its
// macro source instead of a byte dump.
void PrintTo(const RangeCase& c, std::ostream* os)
{
    *os << c.source;
}

class RangeCommands : public testing::TestWithParam<RangeCase> { };

TEST_P(RangeCommands, SetTheAxesOfTheirSetOrZoomTheirPair)
{
    CommandHost host;
    // A fresh host per parameter means no case sees another case's ranges; all eight start at
    // 0..1.
    VexaDocument* d = host.currentDocument(); // every range 0..1
    runMacro(host, QString::fromUtf8(GetParam().source));
    EXPECT_EQ(ranges(*d), QString::fromUtf8(GetParam().ranges)) << host.console.toStdString();
}

// Traced from 0..1: upscale 1 widens the first pair to -0.1..1.1, and "upscale second 2" widens
// the second pair to -0.5..1.5. Pair 0 or "both" acts on both pairs, while 3 and -1 change
// nothing. Words must match exactly: "Top" picks an axis, but "First" is read as an undefined
// variable.
INSTANTIATE_TEST_SUITE_P(
    Macro, RangeCommands,
    testing::Values(RangeCase{"range all 0 5", "0 5 0 5 0 5 0 5"}, // each axis reads what the one before left
                    RangeCase{"range bottom 2 3", "2 3 0 1 0 1 0 1"},
                    RangeCase{"range y -1 1", "0 1 -1 1 0 1 -1 1"},
                    RangeCase{"range Top 4 8", "0 1 0 1 4 8 0 1"},
                    RangeCase{"range 4 -2 2", "0 1 0 1 0 1 -2 2"},
                    RangeCase{"range 5 0 9", "0 1 0 1 0 1 0 1"}, // no such axis
                    RangeCase{"range bottom 2 2", "0 1 0 1 0 1 0 1"}, // equal ends
                    RangeCase{"range x 0 1/0", "0 1 0 1 0 1 0 1"}, // not finite
                    RangeCase{"upscale 1", "-0.1 1.1 -0.1 1.1 0 1 0 1"},
                    RangeCase{"upscale second 2", "0 1 0 1 -0.5 1.5 -0.5 1.5"},
                    RangeCase{"upscale both", "-0.1 1.1 -0.1 1.1 -0.1 1.1 -0.1 1.1"},
                    RangeCase{"downscale first", "0.1 0.9 0.1 0.9 0 1 0 1"},
                    RangeCase{"downscale 0 4", "0.25 0.75 0.25 0.75 0.25 0.75 0.25 0.75"},
                    RangeCase{"upscale 3 2", "0 1 0 1 0 1 0 1"}, RangeCase{"upscale -1", "0 1 0 1 0 1 0 1"},
                    RangeCase{"upscale First", "0 1 0 1 0 1 0 1"})); // no such variable: an error

// Words are compared case-sensitively: "Second" is not recognised and falls back to both pairs
// without an error. Numbers are truncated, so 2.9 acts as 2, and any number other than 1 or 2 (7
// here) fits both pairs.
TEST(ScalingCommands, RescaleChoosesThePairByNumberOrExactWord)
{
    const struct {
        const char* source;
        bool first, second; // which pairs were fitted
    } cases[] = {
        {"rescale", true, true},        {"rescale first", true, false}, {"rescale second", false, true},
        {"rescale both", true, true},   {"rescale 1", true, false},     {"rescale 2", false, true},
        {"rescale Second", true, true}, {"rescale 7", true, true},      {"rescale 2.9", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        CommandHost host;
        // Buffer 1 is moved onto the second axis pair, so each pair has data reaching y 20. A ymax
        // above 10 therefore shows that the pair was fitted, not left at its 0..1.
        VexaDocument* d = host.currentDocument({3, 3}); // x 0..2, y 0..20
        d->DB[1]->belongx = 2;
        d->DB[1]->belongy = 2;
        runMacro(host, QString::fromUtf8(c.source));
        EXPECT_TRUE(host.errors.isEmpty());
        EXPECT_EQ(d->ymax1 > 10, c.first) << ranges(*d).toStdString();
        EXPECT_EQ(d->ymax2 > 10, c.second) << ranges(*d).toStdString();
    }
}

TEST(ScalingCommands, APairThatIsNeitherWordNorNumberStopsTheRun)
{
    CommandHost host;
    host.currentDocument();
    // The error stops the run, so "print b" never executes and the console holds only the error
    // line.
    EXPECT_EQ(runMacro(host, QStringLiteral("upscale bogus\nprint b")),
              QStringLiteral("Undefined variable: bogus in bogus\n"));
    EXPECT_EQ(host.errors.size(), 1);
}

// --- buffers ------------------------------------------------------------------------------------

enum class Aspect { Comments, Sources, Shown, Belong, Selection, Current, Console };

struct BufferCase {
    const char* source;
    Aspect aspect;
    const char* expected;
};

void PrintTo(const BufferCase& c, std::ostream* os)
{
    *os << c.source;
}

// Flattens one aspect of the host or document into a comma-joined string. Belong gives two digits
// per buffer, belongx then belongy, so "21" means x pair 2 and y pair 1.
QString describe(const CommandHost& host, const VexaDocument& d, Aspect aspect)
{
    QStringList parts;
    switch (aspect) {
    case Aspect::Selection:
        for (int row : host.manager.selectedRows)
            parts << QString::number(row);
        break;
    case Aspect::Current:
        return QString::number(d.current);
    case Aspect::Console:
        return host.console;
    default:
        // The default branch covers Comments, Sources, Shown and Belong; the final else is Belong.
        for (const auto& b : d.DB) {
            if (aspect == Aspect::Comments)
                parts << b->comment;
            else if (aspect == Aspect::Sources)
                parts << b->source;
            else if (aspect == Aspect::Shown)
                parts << QString::number(b->show);
            else
                parts << QStringLiteral("%1%2").arg(b->belongx).arg(b->belongy);
        }
    }
    return parts.join(QLatin1Char(','));
}

class BufferCommands : public testing::TestWithParam<BufferCase> { };

TEST_P(BufferCommands, ActOnEveryMemberOfTheirSet)
{
    CommandHost host;
    VexaDocument* d = host.fourBuffers();
    runMacro(host, QString::fromUtf8(GetParam().source));
    EXPECT_EQ(describe(host, *d, GetParam().aspect), QString::fromUtf8(GetParam().expected))
        << host.console.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Macro, BufferCommands,
    testing::Values(BufferCase{"select 2,0", Aspect::Selection, "0,2"},
                    BufferCase{"select none", Aspect::Selection, ""},
                    BufferCase{"select 9", Aspect::Selection, ""},
                    BufferCase{"invertselection", Aspect::Selection, "0,2,3"},
                    BufferCase{"select all\ninvertselection", Aspect::Selection, ""},
                    BufferCase{"setcurrent 2", Aspect::Current, "2"},
                    BufferCase{"setcurrent 4", Aspect::Current, "0"},
                    BufferCase{"hide 0..2", Aspect::Shown, "0,0,0,1"},
                    BufferCase{"hide all\nshow 3,1", Aspect::Shown, "0,1,0,1"},
                    BufferCase{"delete 1,3", Aspect::Comments, "b0,b2"},
                    BufferCase{"delete selected", Aspect::Comments, "b0,b2,b3"},
                    BufferCase{"duplicate 2,0", Aspect::Comments, "b0,b1,b2,b3,b2,b0"},
                    BufferCase{"setcomment 1..2 new", Aspect::Comments, "b0,new,new,b3"},
                    BufferCase{"setcomment 0 1/4", Aspect::Comments, "0.25,b1,b2,b3"},
                    BufferCase{"addcomment 3 'more text'", Aspect::Comments, "b0,b1,b2,b3 more text"},
                    BufferCase{"setsource 3 x", Aspect::Sources, "s0,s1,s2,x"},
                    BufferCase{"addsource all y", Aspect::Sources, "s0 y,s1 y,s2 y,s3 y"},
                    BufferCase{"getcomment 2 $c\nprint $c", Aspect::Console, "b2 "},
                    BufferCase{"getsource 1 c\nsetcomment 1 z\nprint $c", Aspect::Console, "s1 "},
                    BufferCase{"getcomment 9 c\nprint $c", Aspect::Console, "$c "},
                    BufferCase{"belongx 0 top", Aspect::Belong, "21,11,11,11"},
                    BufferCase{"belongy 1,2 right\nbelongy 2 left", Aspect::Belong, "11,12,11,11"},
                    BufferCase{"belongx all 2", Aspect::Belong, "21,21,21,21"},
                    BufferCase{"belongx 0 Top\nbelongx 1 3\nbelongy 2 top", Aspect::Belong, "11,11,11,11"}));

// Buffer 2 is flagged for removal before the run; "delete none" still removes it, which shows that
// earlier flags are honoured. After the run the macro's DB pointer is null.
TEST(BufferCommands, DeleteRemovesWhatWasFlaggedBeforeAndForgetsTheScratchBuffer)
{
    CommandHost host;
    VexaDocument* d = host.fourBuffers();
    d->DB[2]->setRm();
    // The empty dataloop exists to make the macro create its scratch buffer, so that the check on
    // m.DB has something to verify.
    Macro m(QStringLiteral("t"), QStringLiteral("dataloop 2\nendloop\ndelete none"), 0, 0);
    m.run(host);
    EXPECT_EQ(describe(host, *d, Aspect::Comments), QStringLiteral("b0,b1,b3"));
    EXPECT_EQ(m.DB, nullptr);
}

// --- data points -----------------------------------------------------------------------------------

// Every point of every buffer: "x,y" or "x,y,ex,ey", points by ";",
// buffers by "|".
QString points(const VexaDocument& d)
{
    // One group per buffer in DB order; an empty buffer still adds an empty group, so separators
    // stay aligned.
    QStringList buffers;
    for (const auto& b : d.DB) {
        QStringList pts;
        for (int i = 0; i < b->nop(); ++i) {
            QStringList v{num(b->x(i)), num(b->y(i))};
            // Error fields depend on the buffer, not the point, so once a buffer has errors every
            // point shows four numbers.
            if (b->haserror())
                v << num(b->xe(i)) << num(b->ye(i));
            pts << v.join(QLatin1Char(','));
        }
        buffers << pts.join(QLatin1Char(';'));
    }
    return buffers.join(QLatin1Char('|'));
}

struct PointCase {
    const char* source;
    const char* points;
};

void PrintTo(const PointCase& c, std::ostream* os)
{
    *os << c.source;
}

class PointCommands : public testing::TestWithParam<PointCase> { };

TEST_P(PointCommands, EditExistingPointsOnly)
{
    CommandHost host;
    VexaDocument* d = host.currentDocument({2}); // (0,0) (1,10)
    runMacro(host, QString::fromUtf8(GetParam().source));
    EXPECT_EQ(points(*d), QString::fromUtf8(GetParam().points)) << host.console.toStdString();
    // Every case, including those with out-of-range buffer or point indices, must finish without a
    // reported error; bad indices are simply ignored.
    EXPECT_TRUE(host.errors.isEmpty());
}

// Two error values switch the whole buffer to error form, and earlier points get 0,0. addvalue to
// a missing buffer 1, and set or remove at missing indices, change nothing. After newbuffer, nb-1
// names the newest buffer.
INSTANTIATE_TEST_SUITE_P(
    Macro, PointCommands,
    testing::Values(PointCase{"addvalue 0 2 20", "0,0;1,10;2,20"},
                    PointCase{"addvalue 0 2 20 0.1", "0,0;1,10;2,20"}, // one error alone is ignored
                    PointCase{"addvalue 0 2 20 0.1 0.2", "0,0,0,0;1,10,0,0;2,20,0.1,0.2"},
                    PointCase{"addvalue 1 2 20", "0,0;1,10"}, PointCase{"setxvalue 0 1 5", "0,0;5,10"},
                    PointCase{"setyvalue 0 0 -1", "0,-1;1,10"},
                    PointCase{"setxerror 0 1 0.5", "0,0,0,0;1,10,0.5,0"},
                    PointCase{"setyerror 0 0 0.5", "0,0,0,0.5;1,10,0,0"},
                    PointCase{"setxvalue 0 2 5\nsetyvalue 0 -1 5\nsetxerror 1 0 1", "0,0;1,10"},
                    PointCase{"rmvalue 0 0", "1,10"}, PointCase{"rmvalue 0 2\nrmvalue 3 0", "0,0;1,10"},
                    PointCase{"newbuffer\naddvalue nb-1 3 4", "0,0;1,10|3,4"}));

// --- interaction ----------------------------------------------------------------------------------------

TEST(InteractionCommands, AskStopsTheRunOnlyWhenCancelled)
{
    // Answer 0 is Continue, so the run goes on to print "after". Answer 1 is Cancel, which stops
    // the run silently without an error. $user is substituted from SV into the message.
    for (int answer : {0, 1}) {
        CommandHost host;
        host.currentDocument();
        ScriptedAlerts alerts{answer};
        EXPECT_EQ(runMacro(host, QStringLiteral("ask 'Go on, $user?' x y\nprint after")),
                  answer == 0 ? QStringLiteral("after ") : QString());
        EXPECT_TRUE(host.errors.isEmpty());
        ASSERT_EQ(alerts.requests().size(), 1u);
        const Alert::Request& r = alerts.requests().front();
        EXPECT_EQ(r.title, QStringLiteral("Macro stopped!"));
        EXPECT_EQ(r.message, QStringLiteral("Go on, %1?").arg(host.SV.value(QStringLiteral("user"))));
        EXPECT_EQ(r.buttons, (QStringList{QStringLiteral("Continue"), QStringLiteral("Cancel")}));
    }
}

TEST(InteractionCommands, AskoptionSetsOptionFromTheButton)
{
    // The first button sets option to 1 and the second sets it to 0, whatever the button labels
    // say.
    for (int answer : {0, 1}) {
        CommandHost host;
        host.currentDocument();
        ScriptedAlerts alerts{answer};
        EXPECT_EQ(runMacro(host, QStringLiteral("askoption 'Go on?' Yes No\nprint option")),
                  answer == 0 ? QStringLiteral("1 ") : QStringLiteral("0 "));
        ASSERT_EQ(alerts.requests().size(), 1u);
        EXPECT_EQ(alerts.requests().front().buttons,
                  (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
    }
}

TEST(InteractionCommands, InputLandsInTheStringAndTheNumericVariable)
{
    CommandHost host;
    host.currentDocument();
    ScriptedAlerts alerts;
    // Queued answers are used in call order: the first input receives 12.5 and the second is
    // cancelled.
    alerts.answerInput(QStringLiteral("12.5"));
    alerts.cancelInput();
    // Cancel stops the macro, as Cancel in ask does.
    EXPECT_EQ(
        runMacro(host, QStringLiteral("input 'step?'\nprint $input input*2\ninput\nprint x$input input")),
        QStringLiteral("12.5 25 "));
    // Cancelling counts as a stop, not a failure, and it clears the string variable instead of
    // keeping 12.5.
    EXPECT_TRUE(host.lastStopped);
    EXPECT_EQ(host.lastFailures, 0);
    EXPECT_EQ(host.SV.value(QStringLiteral("input")), QString()); // no stale answer
    ASSERT_EQ(alerts.inputRequests().size(), 2u);
    EXPECT_EQ(alerts.inputRequests()[0].message, QStringLiteral("step?"));
    // A bare input uses the "Enter value" prompt and offers the last answer as its default text.
    EXPECT_EQ(alerts.inputRequests()[1].message, QStringLiteral("Enter value"));
    EXPECT_EQ(alerts.inputRequests()[1].defaultText, QStringLiteral("12.5")); // the last answer
}

TEST(InteractionCommands, BrowseRemembersTheFolderOnlyWhenConfirmed)
{
    CommandHost host;
    // The leading ~ is expanded to the home directory before the panel is asked, as the expected
    // request string shows.
    host.folder = QStringLiteral("~/data");
    host.currentDocument();
    runMacro(host, QStringLiteral("browse"));
    ASSERT_EQ(host.panelRequests.size(), 1);
    EXPECT_EQ(host.panelRequests[0], QStringLiteral("Select File|%1/data").arg(QDir::homePath()));
    EXPECT_FALSE(host.SV.contains(QStringLiteral("file")));
    // With no answer, neither the file variable nor the folder changes.
    EXPECT_EQ(host.folder, QStringLiteral("~/data"));

    const QString chosen = TestSupport::scratchDir() + QStringLiteral("/in.txt");
    host.panelAnswer = chosen;
    runMacro(host, QStringLiteral("browse"));
    EXPECT_EQ(host.SV.value(QStringLiteral("file")), chosen);
    // A confirmed file sets the file variable to its full path and the folder to the directory
    // that contains it.
    EXPECT_EQ(host.folder, TestSupport::scratchDir());
}

TEST(InteractionCommands, SetwarnIsOnOnlyForOne)
{
    // Only a value that counts as one turns warnings on: 1.5 does, and 2 does not.
    for (const auto& [value, warnings] : {std::pair{"0", 0}, {"1", 1}, {"2", 0}, {"1.5", 1}}) {
        CommandHost host;
        host.currentDocument();
        // Each run starts from the opposite value, so a setwarn that did nothing would fail the
        // check.
        host.manager.warnings = 1 - warnings;
        runMacro(host, QStringLiteral("setwarn %1").arg(QLatin1String(value)));
        EXPECT_EQ(host.manager.warnings, warnings) << value;
    }
}

// --- miscellany ------------------------------------------------------------------------------------------

TEST(MiscCommands, ColormodeTakesOnlyZeroOrOne)
{
    const struct {
        const char* source;
        int mode;
    } cases[] = {{"colormode 1", 1},
                 {"colormode 2", 0},
                 {"colormode 1\ncolormode -1", 1},
                 {"colormode 1\ncolormode 0", 0}};
    for (const auto& c : cases) {
        CommandHost host;
        host.currentDocument();
        Macro m(QStringLiteral("t"), QString::fromUtf8(c.source), 0, 0);
        m.run(host);
        EXPECT_EQ(m.colormode, c.mode) << c.source;
    }
}

TEST(MiscCommands, HideappAndQuitappAskTheApplication)
{
    CommandHost host;
    VexaDocument* d = host.currentDocument();
    // hideapp lets the run continue, so "print a" runs. quitapp asks to close the window and then
    // to terminate, and it ends the run, so "print b" never prints.
    EXPECT_EQ(runMacro(host, QStringLiteral("hideapp\nprint a\nquitapp\nprint b")), QStringLiteral("a "));
    EXPECT_EQ(host.appRequests,
              (QStringList{QStringLiteral("hide"), QStringLiteral("close"), QStringLiteral("terminate")}));
    EXPECT_TRUE(host.errors.isEmpty());
    // After the close the document has no buffers but remains a valid object, so reading it is
    // fine.
    EXPECT_EQ(d->bufferCount(), 0); // still there: the host owns it
}

// --- the example macro -------------------------------------------------------------------------------------

TEST(ExampleMacro, BuildsItsGraphFromNothing)
{
    // The example is read from the resources tree, found relative to the fixtures directory that
    // the build defines.
    QFile file(QStringLiteral(VEXA_FIXTURES "/../../resources/examples/build-graph.mac"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    CommandHost host;
    VexaDocument* d = host.currentDocument();
    // The expression functions that read buffers read the controller's
    // document, as in the application.
    DocumentFunctions functions(host.manager);
    ExpressionDocumentFunctions::install(&functions);
    // Points the controller at this document so that buffer-reading functions see the buffers that
    // the macro builds.
    host.manager.current.drawing = d;
    const QString console = runMacro(host, QString::fromLatin1(file.readAll()));
    ExpressionDocumentFunctions::install(nullptr);
    EXPECT_TRUE(host.errors.isEmpty()) << console.toStdString();
    // Exact console text, including the spaces that print adds after each item, ties the test to
    // the example's arithmetic: 41 points, an amplitude of 0.082 and two buffers.
    EXPECT_EQ(console, QStringLiteral("damped oscillation: 41 points, last amplitude 0.082 \nbuffers 2 "));
    ASSERT_EQ(d->bufferCount(), 2);
    EXPECT_EQ(d->DB[0]->nop(), 41);
    EXPECT_TRUE(d->DB[0]->haserror());
    EXPECT_EQ(d->DB[1]->nop(), 21);
    EXPECT_EQ(d->DB[1]->belongx, 2);
    EXPECT_EQ(d->DB[1]->belongy, 2);
    EXPECT_EQ(host.manager.selectedRows, (std::vector<int>{0, 1}));
    EXPECT_DOUBLE_EQ(d->xmin1, 0);
    EXPECT_DOUBLE_EQ(d->xmax1, 10);
    EXPECT_DOUBLE_EQ(d->ymax2, 1.2);
    // Its look: both axis pairs, the legend, the frame and the buffers.
    for (const AxisSettings& a : d->axes)
        EXPECT_EQ(a.axis, 1);
    EXPECT_EQ(d->axes[AxisY2].axistext, QStringLiteral("envelope"));
    EXPECT_EQ(d->axes[AxisX2].tickcolor, QColor(Qt::red));
    EXPECT_EQ(d->axes[AxisY1].gridfront, 0);
    EXPECT_EQ(d->legend.plotlegend, 1);
    EXPECT_EQ(d->legend.legendalign, 2);
    EXPECT_EQ(d->page.framewidth, 1.5);
    EXPECT_EQ(d->DB[0]->style.plotsymbols, 1);
    EXPECT_EQ(d->DB[0]->errorbars.errorbary, 3);
    EXPECT_EQ(d->DB[1]->style.dash, 2);
}

} // namespace

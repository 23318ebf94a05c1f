// Runs of whole macros through the real tokeniser: document rule, control
// flow, the runner's error reports, text conversion, timers and the perl wait.

#include "MacroFakes.h"

#include "platform/Alert.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using TestSupport::waitUntil;

// Runs the event loop until every tick that a macro's timer of the interval,
// started before now and still going, would give has come: precise timers
// fire in the order they fall due, and a witness of twice the interval
// started now falls due after such a tick.
bool ticksOfTheIntervalPassed(int intervalMs)
{
    bool witnessed = false;
    QTimer witness;
    witness.setTimerType(Qt::PreciseTimer);
    witness.setSingleShot(true);
    QObject::connect(&witness, &QTimer::timeout, [&witnessed] { witnessed = true; });
    witness.start(2 * intervalMs);
    return waitUntil([&witnessed] { return witnessed; });
}

// Runs the event loop until what was posted to it before now has been
// handled.
bool postedEventsHandled()
{
    QObject context;
    bool reached = false;
    QTimer::singleShot(0, &context, [&reached] { reached = true; });
    return waitUntil([&reached] { return reached; });
}

struct RunCase {
    const char* source;
    const char* console;
};

void PrintTo(const RunCase& c, std::ostream* os)
{
    *os << c.source;
}

class ControlFlow : public testing::TestWithParam<RunCase> { };

TEST_P(ControlFlow, PrintsWhatTheBranchesAndLoopsReach)
{
    FakeMacroHost host;
    // Buffers of 3, 0 and 2 points: x = i, y = 10 i.
    host.currentDocument({3, 0, 2});
    EXPECT_EQ(runMacro(host, QString::fromUtf8(GetParam().source)), QString::fromUtf8(GetParam().console));
}

INSTANTIATE_TEST_SUITE_P(
    Macro, ControlFlow,
    testing::Values(
        // if / else / endif
        RunCase{"if 1 == 2\nprint a\nelse\nprint b\nendif", "b "},
        RunCase{"if 1 == 1\nprint a\nelse\nprint b\nendif\nprint c", "a \nc "},
        // an if inside a skipped branch: its else and endif act on the one pair of flags
        RunCase{"if 1 == 2\nif 1 == 1\nprint a\nelse\nprint b\nendif\nprint c\nendif", "b \nc "},
        // loop over each range form; values pass through %g
        RunCase{"loop 3\nprint l\nendloop", "0 \n1 \n2 "},
        RunCase{"loop 0:1:0.25\nprint l\nendloop", "0 \n0.25 \n0.5 \n0.75 \n1 "},
        RunCase{"loop 1,5,2\nprint l\nendloop", "1 \n5 \n2 "},
        RunCase{"loop 4..2\nprint l\nendloop", "4 \n3 \n2 "}, RunCase{"loop 0\nprint x\nendloop", "x "},
        RunCase{"loop abc\nprint x\nendloop", "x "},
        RunCase{"loop 2\nprint l\nendloop\nloop 5..6\nprint l\nendloop", "0 \n1 \n5 \n6 "},
        RunCase{"loop 1234567..1234568\nprint l\nendloop", "1.23457e+06 \n1.23457e+06 "},
        // a loop inside a loop replaces the outer one
        RunCase{"loop 2\nloop 2\nprint l\nendloop\nendloop\nprint end", "0 \n1 \nend "},
        RunCase{"endloop\nprint a", "a "},
        // bufferloop and dataloop, with the point variables of the loop buffer
        RunCase{"bufferloop 5..0\nprint l\nendloop", "2 \n1 \n0 "},
        RunCase{"bufferloop none\nprint x\nendloop", "x "},
        RunCase{"dataloop 0\nprint l lx ly lxe lye\nendloop", "0 0 0 0 0 \n1 1 10 0 0 \n2 2 20 0 0 "},
        RunCase{"dataloop 1\nprint x\nendloop", "x "},
        RunCase{"dataloop 2\nbufferloop 0,1\nprint l ly\nendloop", "0 0 \n1 10 "},
        // the runner's reports: the first error ends the run
        RunCase{"print a\nfoo 1 2\nprint b", "a \nUnkown command: foo 1 2\n"},
        RunCase{"endif 1\nprint b", "Wrong number of arguments: endif 1\n"},
        RunCase{"if 1 ==\nprint b", "Wrong number of arguments: if 1 ==\n"},
        RunCase{"loop 0:1:0\nprint b", "Loop step must be greater than 0: loop 0:1:0\n"},
        RunCase{"loop 5:1:-1\nprint x\nendloop", "x "}, // start beyond the end: empty, not an error
        // ranges have no bound on their size (long ones: LoopRanges below)
        RunCase{"loop 1:2:1.0e-20\nprint b",
                "Loop step is too small to change the value: loop 1:2:1.0e-20\n"},
        RunCase{"loop 10^20:10^20+10:1\nprint l\nendloop", "1e+20 "}, // 10^20+10 is 10^20
        // u arguments: numbers keep six digits, yes and no are numbers
        RunCase{"print yes no 3.14159265", "1 0 3.14159 "},
        RunCase{"if 1.0 eq 1\nprint same\nendif", "same "}, RunCase{"If 1 < 2\nPRINT upper\nEndIf", "upper "},
        // eval, setvar, setstring, format
        RunCase{"eval s 1+2\nprint $s", "3 "}, RunCase{"eval s hello\nprint $s", "hello "},
        RunCase{"setvar v 6*7\nprint v", "42 "}, RunCase{"setstring $t $b\nprint $t", "$b "},
        RunCase{"format s '%g and %g' 1 2\nprint $s", "1 and 2 "},
        RunCase{"format s '%6.2f%%' 3.14159\nprint $s", "  3.14% "},
        RunCase{"format s 'no numbers'\nprint $s", "no numbers "},
        RunCase{"format s '%d' 1\nprint b",
                "Invalid format (only floating-point conversions are allowed): format s %d 1\n"},
        RunCase{"print 'a b' c\nclr\nprint d", "d "}));

struct IfCase {
    const char* condition;
    bool holds;
};

class IfOperators : public testing::TestWithParam<IfCase> { };

TEST_P(IfOperators, ChooseTheBranch)
{
    FakeMacroHost host;
    host.currentDocument();
    const QString source
        = QStringLiteral("if %1\nprint T\nelse\nprint F\nendif").arg(QString::fromUtf8(GetParam().condition));
    EXPECT_EQ(runMacro(host, source), GetParam().holds ? QStringLiteral("T ") : QStringLiteral("F "));
}

INSTANTIATE_TEST_SUITE_P(
    Macro, IfOperators,
    testing::Values(IfCase{"1 == 1", true}, IfCase{"1 == 2", false}, IfCase{"1 != 2", true},
                    IfCase{"2 != 2", false}, IfCase{"2 > 1", true}, IfCase{"1 > 1", false},
                    IfCase{"1 >= 1", true}, IfCase{"0 >= 1", false}, IfCase{"1 < 2", true},
                    IfCase{"2 < 2", false}, IfCase{"2 <= 2", true}, IfCase{"3 <= 2", false},
                    IfCase{"abc eq ABC", true}, IfCase{"abc eq abd", false}, IfCase{"abc ne abd", true},
                    IfCase{"abc NE ABC", false}, IfCase{"undefined == 0", true}, IfCase{"1 ~ 1", false}));

TEST(MacroRun, NewFirstRunsTheRestOnAFreshDocument)
{
    FakeMacroHost host;
    VexaDocument* old = host.currentDocument({1, 1});
    EXPECT_EQ(runMacro(host, QStringLiteral("New\nprint nb")), QStringLiteral("0 "));
    EXPECT_EQ(host.newDocuments, 1);
    EXPECT_NE(host.manager.PD, old);
    EXPECT_EQ(old->bufferCount(), 2);
}

TEST(MacroRun, WithoutADocumentOneIsMade)
{
    FakeMacroHost host;
    EXPECT_EQ(runMacro(host, QStringLiteral("print nb")), QStringLiteral("0 "));
    EXPECT_EQ(host.newDocuments, 1);
}

TEST(MacroRun, NothingToRunBeeps)
{
    FakeMacroHost host;
    host.currentDocument();
    ScriptedAlerts alerts;
    runMacro(host, QStringLiteral("# only a comment\n\n"));
    runMacro(host, QStringLiteral("new"));
    EXPECT_EQ(alerts.beeps(), 2);
    EXPECT_EQ(host.newDocuments, 1); // the new document stays
    EXPECT_TRUE(host.console.isEmpty());
}

TEST(MacroRun, StringVariablesAreSubstitutedLongestNameFirst)
{
    FakeMacroHost host;
    host.currentDocument();
    host.SV.insert(QStringLiteral("name"), QStringLiteral("abc"));
    host.SV.insert(QStringLiteral("a"), QStringLiteral("A"));
    host.SV.insert(QStringLiteral("ab"), QStringLiteral("AB"));
    host.SV.insert(QStringLiteral("v"), QStringLiteral("$a"));
    EXPECT_EQ(runMacro(host, QStringLiteral("print $name\\nx $ab $abc $a $zz $v")),
              QStringLiteral("abc\nx AB ABc A $zz $a "));
    // chk keeps the four variables of the moment up to date.
    for (const char* key : {"date", "time", "home", "user"})
        EXPECT_TRUE(host.SV.contains(QLatin1String(key))) << key;
}

// The four are the moment's, whatever a command before wrote into them, and
// however soon after it the next command runs.
TEST(MacroRun, StringVariablesOfTheMomentAreRefreshedAfterAWrite)
{
    for (const char* key : {"date", "time", "home", "user"}) {
        SCOPED_TRACE(key);
        FakeMacroHost host;
        host.currentDocument();
        const QString name = QString::fromLatin1(key);
        const QString shown = runMacro(
            host, QStringLiteral("setstring %1 zz\nprint $%1\nsetstring %1 yy\nprint $%1").arg(name));
        const QString now = host.SV.value(name);
        EXPECT_FALSE(now.isEmpty());
        EXPECT_NE(now, QStringLiteral("zz"));
        EXPECT_NE(now, QStringLiteral("yy"));
        EXPECT_FALSE(shown.contains(QStringLiteral("zz")) || shown.contains(QStringLiteral("yy")))
            << shown.toStdString();
    }
    // Other string variables keep what was written, from one command to the next.
    FakeMacroHost host;
    host.currentDocument();
    EXPECT_EQ(runMacro(host, QStringLiteral("setstring s a\nprint $s\nsetstring s b\nprint $s")),
              QStringLiteral("a \nb "));
}

// A loop body longer than the run keeps decoded runs as written all the same.
TEST(MacroRun, ALongLoopBodyRunsAsWritten)
{
    const struct {
        int bodyCommands;
        int passes;
    } cases[] = {{1, 3}, {4095, 2}, {5000, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bodyCommands);
        FakeMacroHost host;
        host.currentDocument();
        QString source = QStringLiteral("setvar c 0\nloop %1\n").arg(c.passes);
        for (int k = 0; k < c.bodyCommands; ++k)
            source += k % 2 ? QStringLiteral("setvar c c+1\n") : QStringLiteral("SETVAR c c+1\n");
        source += QStringLiteral("endloop\nprint c");
        EXPECT_EQ(runMacro(host, source), QStringLiteral("%1 ").arg(c.bodyCommands * c.passes));
        EXPECT_EQ(host.bufferListReloads, 2 + (c.bodyCommands + 1) * c.passes + 1);
    }
}

// A string that doubles itself in a loop stops at the cap with a message
// instead of taking all the memory; the variable keeps its last value.
TEST(MacroRun, AStringPastTheCapStopsTheRunWithAMessage)
{
    FakeMacroHost host;
    host.currentDocument();
    runMacro(host, QStringLiteral("setstring a xxxxxxxxxxxxxxxx\nloop 40\neval a $a$a\nendloop\nprint done"));
    ASSERT_EQ(host.errors.size(), 1);
    EXPECT_TRUE(
        host.errors[0].startsWith(QStringLiteral("Text longer than 16777216 characters: eval a $a$a")))
        << host.errors[0].left(200).toStdString();
    EXPECT_FALSE(host.console.contains(QStringLiteral("done")));
    // 16 characters doubled 20 times: the last text within the cap.
    EXPECT_EQ(host.SV.value(QStringLiteral("a")).size(), qsizetype(1) << 24);
}

TEST(MacroRun, ABadNumberStopsTheRunWithTheExpressionError)
{
    FakeMacroHost host;
    host.currentDocument();
    runMacro(host, QStringLiteral("perltimeout 1+\nprint b"));
    ASSERT_EQ(host.errors.size(), 1);
    EXPECT_FALSE(host.console.contains(QStringLiteral("b ")));
}

TEST(MacroRun, TimerRerunsTheMacroItsCountOfTimes)
{
    FakeMacroHost host;
    host.currentDocument();
    Macro m(QStringLiteral("t"), QStringLiteral("print t\ntimer 0.01 3"), 0, 0);
    m.run(host);
    EXPECT_TRUE(m.timerRunning());
    EXPECT_EQ(host.executeTitle, QStringLiteral("Stop"));
    ASSERT_TRUE(waitUntil([&] { return !m.timerRunning(); }));
    EXPECT_EQ(host.console.count(QStringLiteral("t ")), 4);
    EXPECT_EQ(host.executeTitle, QStringLiteral("Execute"));
}

TEST(MacroRun, StoptimerLeavesOnlyTheFirstRun)
{
    FakeMacroHost host;
    host.currentDocument();
    Macro m(QStringLiteral("t"), QStringLiteral("print t\ntimer 0.01 2\nstoptimer"), 0, 0);
    m.run(host);
    EXPECT_FALSE(m.timerRunning());
    ASSERT_TRUE(ticksOfTheIntervalPassed(10));
    EXPECT_EQ(host.console, QStringLiteral("t "));
}

TEST(MacroRun, TicksNeverEnterARunAndStopWithTheDocument)
{
    FakeMacroHost host;
    VexaDocument* doc = host.currentDocument();
    Macro m(QStringLiteral("t"), QStringLiteral("print a\ntimer 0.01\nsleep 0.05\nprint b"), 0, 0);
    m.run(host);
    ASSERT_TRUE(waitUntil([&] { return host.console.count(QStringLiteral("b ")) >= 3; }));
    Macro::documentWillClose(doc);
    EXPECT_FALSE(m.timerRunning());
    EXPECT_EQ(m.PD, nullptr);
    ASSERT_TRUE(ticksOfTheIntervalPassed(10));
    // Each run printed a, slept, printed b; a tick during the sleep would
    // have put two a's in a row.
    const QStringList lines = host.console.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], i % 2 ? QStringLiteral("b ") : QStringLiteral("a ")) << i;
    EXPECT_EQ(lines.size() % 2, 0);
}

TEST(MacroRun, DeletingTheMacroStopsItsTimer)
{
    FakeMacroHost host;
    host.currentDocument();
    auto m = std::make_unique<Macro>(QStringLiteral("t"), QStringLiteral("print t\ntimer 0.01"), 0, 0);
    m->run(host);
    m.reset();
    ASSERT_TRUE(ticksOfTheIntervalPassed(10));
    EXPECT_EQ(host.console, QStringLiteral("t "));
}

TEST(MacroRun, APerlJobThatOutlivesItsTimeOutIsEnded)
{
    FakeMacroHost host;
    host.currentDocument();
    QProcess job;
    // Stands in for a perl command: the job starts when "startperl" is printed.
    host.onOutput = [&](const QString& text) {
        if (text == QLatin1String("startperl ")) {
            job.start(QStringLiteral("/usr/bin/perl"), {QStringLiteral("-e"), QStringLiteral("sleep 30")});
            job.waitForStarted();
            host.GMAP = PerlJobState::Running;
        }
    };
    host.onTerminate = [&] { job.kill(); };
    runMacro(host, QStringLiteral("perltimeout 0.3\nprint startperl\nprint after"));
    EXPECT_EQ(host.console,
              QStringLiteral("startperl \ntimeout on perl execution, you may set the timeout with "
                             "'perltimeout <sec>', default is 10 sec\nafter "));
    EXPECT_EQ(host.terminations, 1);
    EXPECT_EQ(host.GMAP.load(), PerlJobState::Idle);
    EXPECT_TRUE(job.waitForFinished(30000));
}

TEST(MacroRun, APerlJobThatEndsInTimeIsWaitedFor)
{
    FakeMacroHost host;
    host.currentDocument();
    host.onOutput = [&](const QString& text) {
        if (text == QLatin1String("startperl ")) {
            host.GMAP = PerlJobState::Running;
            // The job clears the flag as its last step, through the event loop.
            QTimer::singleShot(100, [&] { host.GMAP = PerlJobState::Idle; });
        }
    };
    EXPECT_EQ(runMacro(host, QStringLiteral("print startperl\nprint after")),
              QStringLiteral("startperl \nafter "));
    EXPECT_EQ(host.terminations, 0);
}

TEST(MacroRun, ACommandNotYetImplementedFailsClearly)
{
    const MacroCommandTable& table = MacroCommandTable::instance();
    const MacroCommandForm* pending = nullptr;
    // Not "new": as the first command of a run it is the run's own new
    // document, never a command of its own.
    for (const MacroCommandForm* f : table.forms())
        if (!f->built && f->guard.admits(f->minimum) && f->name != QLatin1String("new")) {
            pending = f;
            break;
        }
    if (!pending)
        GTEST_SKIP() << "every command is implemented";
    // The fewest arguments that pass the check.
    QStringList tokens{pending->name};
    for (int k = 0; k < pending->minimum; ++k) {
        switch (pending->signature[k].unicode()) {
        case 'a':
            tokens << QStringLiteral("all");
            break;
        case 'b':
            tokens << QStringLiteral("none");
            break;
        case 's':
        case 'u':
            tokens << QStringLiteral("x");
            break;
        default:
            tokens << QStringLiteral("1");
            break;
        }
    }
    FakeMacroHost host;
    host.currentDocument();
    EXPECT_EQ(runMacro(host, tokens.join(QLatin1Char(' ')) + QStringLiteral("\nprint b")),
              QStringLiteral("Command not yet implemented: %1\n").arg(tokens.join(QLatin1Char(' '))));
}

} // namespace

TEST(MacroRun, LongLoopsRunToTheirEnd)
{
    // Ranges are made as they are taken: millions of passes need no list
    // of millions of values. Every pass runs endloop once.
    const struct {
        const char* source;
        long long commands; // commands the runner started
        const char* console;
    } cases[] = {
        {"loop 3000000\nendloop\nprint l", 3000002, "3e+06 "},
        {"loop 1100000..1\nendloop\nprint l", 1100002, "1 "},
        {"loop 0:550000:0.5\nendloop\nprint l", 1100003, "550000 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        FakeMacroHost host;
        host.currentDocument();
        EXPECT_EQ(runMacro(host, QString::fromUtf8(c.source)), QString::fromUtf8(c.console));
        EXPECT_EQ(host.bufferListReloads, c.commands);
    }
}

TEST(MacroStop, ALongRunStopsFromTheEventLoopAndShowsStopMeanwhile)
{
    // The run hands the event loop a turn now and then: a Stop pressed
    // there ends it before its next command, a sleep or a perl wait at once.
    // Neither run would end on its own while the test lasts: only the Stop,
    // pressed at the first turn after "before", ends it.
    const struct {
        const char* source;
    } cases[] = {
        {"print before\nloop 1000000000\nsetvar a l*2\nendloop\nprint done"},
        {"print before\nsleep 86400\nprint done"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        FakeMacroHost host;
        host.currentDocument();
        QObject context;
        QString titleWhileRunning;
        host.onOutput = [&](const QString& text) {
            if (text == QLatin1String("before "))
                QTimer::singleShot(0, &context, [&host, &titleWhileRunning] {
                    titleWhileRunning = host.executeTitle;
                    Macro::requestStop();
                });
        };
        const QString console = runMacro(host, QString::fromUtf8(c.source));
        EXPECT_FALSE(console.contains(QStringLiteral("done"))) << console.toStdString();
        EXPECT_TRUE(console.endsWith(QStringLiteral("Macro stopped\n"))) << console.toStdString();
        EXPECT_TRUE(host.lastStopped);
        EXPECT_EQ(host.lastFailures, 0) << "a stop is no failure";
        EXPECT_EQ(titleWhileRunning, QStringLiteral("Stop"));
        EXPECT_EQ(host.executeTitle, QStringLiteral("Execute"));
        EXPECT_LT(host.manager.GV.value(QStringLiteral("a")), 2.0 * 999999999);
    }
}

TEST(MacroStop, AStartDuringARunBeepsAndIsNotReplayedAfterIt)
{
    FakeMacroHost host;
    host.currentDocument();
    ScriptedAlerts alerts;
    Macro m(QStringLiteral("long"), QStringLiteral("print start\nloop 1000000000\nendloop"), 0, 0);
    // The second press of Execute, then Stop, at the run's first turn of the
    // event loop; the loop would not end on its own while the test lasts.
    QObject context;
    host.onOutput = [&](const QString& text) {
        if (text != QLatin1String("start "))
            return;
        QTimer::singleShot(0, &context, [&] { m.run(host); });
        QTimer::singleShot(0, &context, [] { Macro::requestStop(); });
    };
    m.run(host);
    EXPECT_TRUE(m.stopped());
    // Whatever was pending has been handled; nothing starts another run.
    ASSERT_TRUE(postedEventsHandled());
    EXPECT_EQ(host.console, QStringLiteral("start \nMacro stopped\n"));
    EXPECT_EQ(alerts.beeps(), 1);
    // A stop asked for with no run going is not kept for the next run.
    Macro::requestStop();
    EXPECT_EQ(runMacro(host, QStringLiteral("loop 2\nendloop\nprint l")),
              QStringLiteral("start \nMacro stopped\n1 "));
}

TEST(MacroRun, KeptExpressionsSeeEveryChangeOfTheirVariables)
{
    // Expressions are compiled once and kept across passes; what they read
    // must be as fresh as if each pass compiled them again.
    const struct {
        const char* source;
        const char* console;
    } cases[] = {
        // a variable made inside the loop: undefined at the first pass
        {"loop 3\nif l > 0\nprint k\nendif\nsetvar k l*10\nendloop", "0 \n10 "},
        // changed by a command between passes, read by the same text
        {"setvar a 1\nloop 3\nsetvar a a*2\nprint a\nendloop", "2 \n4 \n8 "},
        // a run variable overwritten by setvar is the run's again at the next evaluation
        {"loop 2\nsetvar l 100\nprint l\nendloop", "0 \n1 "},
        // nested loops (the inner one replaces the outer state)
        {"loop 2\nprint l\nloop 3..4\nprint l*2\nendloop\nendloop", "0 \n6 \n8 "},
        // dataloop values, and the buffer's point variables afterwards
        {"dataloop 0\nprint l lx+ly lxe\nendloop\nprint lx", "0 0 0 \n1 11 0 \n2 22 0 \n2 "},
        // nb follows buffers made during the loop
        {"loop 2\nnewbuffer\nprint nb\nendloop", "2 \n3 "},
        // a value through %g, with six digits
        {"loop 0.1:0.25:0.05\nprint l*100\nendloop", "10 \n15 \n20 \n25 "},
        // yes and no are 1 and 0 each time
        {"loop 2\nprint yes l no\nendloop", "1 0 0 \n1 1 0 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        FakeMacroHost host;
        host.currentDocument({3});
        EXPECT_EQ(runMacro(host, QString::fromUtf8(c.source)), QString::fromUtf8(c.console));
    }
}

TEST(MacroRun, KeptExpressionsFollowVariablesChangedOutsideTheRun)
{
    FakeMacroHost host;
    host.currentDocument();
    Macro m(QStringLiteral("again"), QStringLiteral("print k*2 l"), 0, 0);
    host.manager.GV.insert(QStringLiteral("k"), 1);
    m.run(host);
    host.manager.GV.insert(QStringLiteral("k"), 5);
    m.run(host);
    // Removed: the text fails as an undefined name, as it always did.
    host.manager.GV.remove(QStringLiteral("k"));
    m.run(host);
    EXPECT_EQ(host.console, QStringLiteral("2 0 \n10 0 \nk*2 0 "));
    // The run variables stay what the run wrote, in GV too.
    host.manager.GV.insert(QStringLiteral("l"), 42);
    m.run(host);
    EXPECT_EQ(host.manager.GV.value(QStringLiteral("l")), 0.0);
}

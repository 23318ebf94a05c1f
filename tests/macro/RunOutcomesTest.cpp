// What a run counts as its failures: the outcomes its commands received and
// the errors it wrote, each command once; never an alert that something else
// showed meanwhile. What the commands received reaches the host, which
// presents it; the run itself shows nothing.

#include "MacroFakes.h"

#include "platform/Alert.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTimer>

#include <gtest/gtest.h>

TEST(RunOutcomes, FailuresAreTheOutcomesReceivedAndTheErrorsWritten)
{
    const struct {
        const char* what;
        const char* source;
        int failures;
        const char* presented; // the title the host was handed; null: nothing
        int beeps;
    } cases[] = {
        {"done", "fg 1 0 1 11 'x'\nprint after", 0, nullptr, 0},
        {"a failure with its alert", "fg 1 0 1 100000000 'x'\nprint after", 1, "Too Many Points", 0},
        {"an expression that does not parse", "fg 1 0 1 11 'x+'\nprint after", 1, "Expression Error", 0},
        {"an expression of calc that does not parse", "fg 1 0 1 11 'x'\ncalc 2 'y*nosuchname' 0", 1,
         "Expression Error", 0},
        {"a missing file: an error line, no alert", "import missing-for-outcomes.txt 0\nprint after", 1,
         nullptr, 0},
        {"a refusal beeps and counts nothing", "fg 1 1 0 5 'x'\nprint after", 0, nullptr, 1},
        {"an alert and an error line of one command count once", "binaryimport short-outcomes.bin 0 0 0 2", 1,
         "Binary Import Error", 0},
    };
    QDir::setCurrent(TestSupport::scratchDir());
    TestSupport::writeScratch(QStringLiteral("short-outcomes.bin"), "1234");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeMacroHost host;
        host.currentDocument();
        ScriptedAlerts alerts;
        runMacro(host, QString::fromLatin1(c.source));
        EXPECT_EQ(host.lastFailures, c.failures) << host.console.toStdString();
        EXPECT_FALSE(host.lastStopped);
        if (c.presented) {
            ASSERT_EQ(host.presented.size(), 1u);
            EXPECT_EQ(host.presented[0].title(), QLatin1String(c.presented));
            // The host decides how: this one shows the alert.
            ASSERT_EQ(alerts.requests().size(), 1u);
            EXPECT_EQ(alerts.requests()[0].title, QLatin1String(c.presented));
        } else {
            EXPECT_TRUE(host.presented.empty());
        }
        EXPECT_EQ(alerts.beeps(), c.beeps);
    }
}

// An alert with one button that the run did not cause (another window, a
// timer, while the run sleeps) is no failure of the run.
TEST(RunOutcomes, AnAlertShownMeanwhileIsNoFailureOfTheRun)
{
    FakeMacroHost host;
    host.currentDocument();
    ScriptedAlerts alerts;
    QTimer::singleShot(0, [] { Alert::run(QStringLiteral("Elsewhere"), QStringLiteral("not the run's")); });
    EXPECT_TRUE(runMacro(host, QStringLiteral("sleep 0.2\nprint after")).startsWith(QStringLiteral("after")));
    ASSERT_EQ(alerts.requests().size(), 1u);
    EXPECT_EQ(host.lastFailures, 0);
    EXPECT_FALSE(host.lastStopped);
}

// Cancel in ask or input ends the run without an error: cancelled, and no
// failure counted.
TEST(RunOutcomes, ACancelledQuestionEndsTheRunAsCancelled)
{
    const struct {
        const char* what;
        const char* source;
        bool cancelInput;
    } cases[] = {
        {"ask", "ask 'go on?'\nprint never", false},
        {"input", "input 'value?'\nprint never", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeMacroHost host;
        host.currentDocument();
        ScriptedAlerts alerts{1};
        if (c.cancelInput)
            alerts.cancelInput();
        Macro m(QStringLiteral("test"), QString::fromLatin1(c.source), 0, 0);
        m.run(host);
        EXPECT_EQ(host.console, QString());
        EXPECT_TRUE(m.stopped());
        EXPECT_TRUE(m.cancelled());
        EXPECT_EQ(m.failures, 0);
    }
}

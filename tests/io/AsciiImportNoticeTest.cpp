// What an import reads past is told, not hidden: lines that begin like data
// and give no point, counted with the number of the first, and a separator
// that no line held. Comment, header and blank lines are not counted, and a
// clean file tells nothing.

#include "io/AsciiImport.h"

#include "model/DataBuffer.h"
#include "model/VexaDocument.h"
#include "platform/Alert.h"
#include "platform/ParallelRanges.h"
#include "support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Options = ASCIIImport::ImportOptions;
using LeftOut = ImportOutcome::LeftOut;

using TestSupport::writeScratch;

struct NoticeCase {
    const char* what;
    std::string text;
    void (*tweak)(Options&);
    Outcome::Kind kind;
    std::vector<double> firstY; // y values of the first buffer
    LeftOut leftOut;
    const char* unseenSeparator; // empty: every line read held it, or none was set
};

void PrintTo(const NoticeCase& c, std::ostream* os)
{
    *os << c.what;
}

void defaults(Options&)
{
}

using K = Outcome::Kind;
using R = ImportOutcome::LeftOutReason;

// clang-format off
const NoticeCase kCases[] = {
    {"a clean file", "x y\n1 2\n3 4\n", defaults, K::Done, {2, 4}, {}, ""},
    {"one value per line", "1\n2\n3\n", defaults, K::Done, {1, 2, 3}, {}, ""},
    {"comments, headers and blank lines", "# run 7\nunit: K\n\n  \n1 2\n% note\n3 4\n",
     [](Options& o) { o.commentText = QStringLiteral("#"); }, K::Done, {2, 4}, {}, ""},
    // a header with a unit is no data line; the data lines with units are
    {"units after the numbers", "# Temperatur \xC2\xB0" "C\n1 2\n2 20,5 \xC2\xB0" "C\n3 3.2 \xC2\xB5s\n4 5 \xCE\xA9\n",
     defaults, K::Done, {2}, {3, 3, R::NotPlainAscii}, ""},
    {"nothing but units", "20,5 \xC2\xB0" "C\n3.2 \xC2\xB5s\n5 \xCE\xA9\n",
     defaults, K::Empty, {}, {3, 1, R::NotPlainAscii}, ""},
    // a tab-separated file read with the semicolon of the last CSV
    {"tabs with a semicolon set", "1\t10\n2\t20\n3\t30\n",
     [](Options& o) { o.separator = QStringLiteral(";"); }, K::Done, {1, 2, 3}, {}, ";"},
    {"tabs with tabs set", "1\t10\n2\t20\n3\t30\n",
     [](Options& o) { o.separator = QStringLiteral("\t"); }, K::Done, {10, 20, 30}, {}, ""},
    // one value where the others gave columns goes to no buffer
    {"a row of one value among pairs", "1 2\n3\n4 5\n6\n", defaults, K::Done, {2, 5}, {2, 2, R::TooFewValues}, ""},
    {"rows too short for the x column", "1 2 3\n4 5\n6 7 8\n",
     [](Options& o) { o.xColumn = 3; }, K::Done, {1, 6}, {1, 2, R::TooFewValues}, ""},
    // (a line that starts with the separator is no numeric line at all)
    {"an empty x field", "2;1\n3;\n5;4\n;7;8\n",
     [](Options& o) { o.separator = QStringLiteral(";"); o.xColumn = 2; }, K::Done, {2, 5},
     {1, 2, R::EmptyValue}, ""},
    {"error mode counts", "1 2 0.1\n6\n1 2 3 4 5\n4 5\n",
     [](Options& o) { o.mode = ASCIIImport::ErrorMode; }, K::Done, {2, 5},
     {2, 2, R::TooFewValues | R::TooManyValues}, ""},
    // the line is not plain ASCII as a whole, whatever the comment cuts
    {"a unit in a comment", "1 2\n3 4 # 20 \xC2\xB0" "C\n",
     [](Options& o) { o.commentText = QStringLiteral("#"); }, K::Done, {2}, {1, 2, R::NotPlainAscii}, ""},
    {"a comment line with a unit", "1 2\n# 20 \xC2\xB0" "C\n3 4\n",
     [](Options& o) { o.commentText = QStringLiteral("#"); }, K::Done, {2, 4}, {}, ""},
    {"ignored lines with a unit", "1 2\n3 4 skip \xC2\xB0" "C\n",
     [](Options& o) { o.ignoreText = QStringLiteral("skip"); }, K::Done, {2}, {}, ""},
    {"a date line with a unit", "2011-03-04 12:00:00 5\n2011-03-04 13:00:00 6 \xC2\xB0" "C\n",
     defaults, K::Done, {5}, {1, 2, R::NotPlainAscii}, ""},
    {"lines by CR LF", "x\r\n1 2\r\n3\xC2\xB0\r\n\r\n5 6\r\n7\r\n", defaults, K::Done, {2, 6},
     {2, 3, R::NotPlainAscii | R::TooFewValues}, ""},
    {"lines by lone CRs", "1 2\r3 \xC2\xB0\r5 6\r", defaults, K::Done, {2, 6}, {1, 2, R::NotPlainAscii}, ""},
};
// clang-format on

class ImportNotices : public ::testing::TestWithParam<NoticeCase> { };

TEST_P(ImportNotices, CountWhatWasLeftOut)
{
    const NoticeCase& c = GetParam();
    TestSupport::PinnedTimeZone zone;
    ScriptedAlerts alerts;
    Options o;
    o.path = writeScratch(QStringLiteral("notice.txt"), c.text);
    c.tweak(o);
    for (const size_t threads : {size_t(0), size_t(1)}) {
        SCOPED_TRACE(threads == 1 ? "one thread" : "all threads");
        std::optional<ParallelRanges::ThreadLimit> limit;
        if (threads == 1)
            limit.emplace(1);
        VexaDocument d;
        const ImportOutcome outcome = ASCIIImport::importFile(d, o);
        EXPECT_EQ(outcome.kind(), c.kind) << outcome.message().toStdString();
        if (!c.firstY.empty()) {
            ASSERT_FALSE(d.DB.empty());
            EXPECT_EQ(d.DB[0]->Y.vector(), c.firstY);
        }
        EXPECT_EQ(outcome.leftOut.lines, c.leftOut.lines);
        EXPECT_EQ(outcome.leftOut.firstLine, c.leftOut.firstLine);
        EXPECT_EQ(outcome.leftOut.reasons, c.leftOut.reasons);
        EXPECT_EQ(outcome.unseenSeparator, QString::fromUtf8(c.unseenSeparator));
        // Told in passing: no alert, and a clean import says nothing.
        EXPECT_TRUE(alerts.requests().empty());
        EXPECT_EQ(outcome.notices().isEmpty(), c.leftOut.lines == 0 && !*c.unseenSeparator);
    }
}

INSTANTIATE_TEST_SUITE_P(Ascii, ImportNotices, ::testing::ValuesIn(kCases));

TEST(ImportNotices, SayHowManyWhereAndWhy)
{
    ImportOutcome o;
    o.name = QStringLiteral("units.txt");
    EXPECT_TRUE(o.notices().isEmpty());
    o.leftOut = {3, 2, ImportOutcome::NotPlainAscii};
    EXPECT_EQ(o.notices(),
              QStringList{QStringLiteral("3 lines of \"units.txt\" were left out (the first is line 2): "
                                         "characters outside plain ASCII")});
    o.leftOut = {1, 7, ImportOutcome::TooFewValues | ImportOutcome::EmptyValue};
    o.unseenSeparator = QStringLiteral("\t");
    o.name.clear();
    EXPECT_EQ(o.notices(),
              (QStringList{
                  QStringLiteral("1 line was left out (line 7): too few values, an empty x or y field"),
                  QStringLiteral("No line holds the separator \"\\t\": each line was read as one field")}));
}

// A line left out far into a large file is numbered right, whether the
// file is read on one thread or on all, by the quick or the careful reader.
TEST(ImportNotices, NumberTheFirstLineFarIntoALargeFile)
{
    std::string text;
    const int lines = 400'000;
    for (int i = 0; i < lines; ++i) {
        text += std::to_string(i) + ' ' + std::to_string(i % 97) + '\n';
        if (i == 300'000)
            text += "17\n"; // line i + 2
        if (i == 350'000)
            text += "5 6 \xC2\xB0"
                    "C\n";
    }
    Options o;
    o.noTime = true;
    o.path = writeScratch(QStringLiteral("large-notice.txt"), text);
    for (const size_t threads : {size_t(0), size_t(1)}) {
        std::optional<ParallelRanges::ThreadLimit> limit;
        if (threads == 1)
            limit.emplace(1);
        VexaDocument d;
        const ImportOutcome outcome = ASCIIImport::importFile(d, o);
        ASSERT_TRUE(outcome.ok());
        EXPECT_EQ(outcome.leftOut.lines, 2u);
        EXPECT_EQ(outcome.leftOut.firstLine, 300'002u);
        EXPECT_EQ(outcome.leftOut.reasons,
                  unsigned(ImportOutcome::NotPlainAscii | ImportOutcome::TooFewValues));
        ASSERT_EQ(d.DB.size(), 1u);
        EXPECT_EQ(d.DB[0]->nop(), lines);
    }
}

} // namespace

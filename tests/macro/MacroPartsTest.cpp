// The pieces under a run: the command table, argument sets, the format
// filler, the token listing and the tokeniser script, and the archive.

#include "MacroFakes.h"

#include "macro/MacroFormat.h"
#include "macro/MacroTokeniser.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using Section = MacroCommandTable::Section;

// --- the command table ---------------------------------------------------------------

TEST(MacroCommandTable, HoldsEveryFormInItsFamilysPlace)
{
    const MacroCommandTable& t = MacroCommandTable::instance();
    // Forms per section; the sizes add up to 260.
    const std::pair<Section, int> sizes[] = {
        {Section::Scaling, 4},      {Section::Buffers, 15},          {Section::DataPoints, 7},
        {Section::ControlFlow, 10}, {Section::Interaction, 8},       {Section::DataOperations, 28},
        {Section::Page, 18},        {Section::BufferStyle, 45},      {Section::Axes, 57},
        {Section::Legend, 12},      {Section::TextsAndGraphics, 23}, {Section::Files, 21},
        {Section::Subviews, 4},     {Section::Miscellany, 8},
    };
    for (const auto& [section, size] : sizes)
        EXPECT_EQ(t.sectionSize(section), size) << int(section);
    // Forms come section by section: index 26 = 4+15+7 opens ControlFlow with "if", 36 opens
    // Interaction with "ask", 192 opens Legend with "setlegend", and 259 is the last form.
    const auto forms = t.forms();
    ASSERT_EQ(forms.size(), 260u);
    EXPECT_EQ(forms[0]->name, QStringLiteral("range"));
    EXPECT_EQ(forms[26]->name, QStringLiteral("if"));
    EXPECT_EQ(forms[36]->name, QStringLiteral("ask"));
    EXPECT_EQ(forms[192]->name, QStringLiteral("setlegend"));
    EXPECT_EQ(forms[259]->name, QStringLiteral("quitapp"));
    // Each form must fit the argument slots, need no more arguments than its signature has, use
    // only the letters s, u, d, i, a, b, r, and have a body.
    for (const MacroCommandForm* f : forms) {
        EXPECT_LE(f->signature.size(), Macro::SlotCount) << f->name.toStdString();
        EXPECT_LE(f->minimum, f->signature.size()) << f->name.toStdString();
        for (QChar c : f->signature)
            EXPECT_TRUE(QStringLiteral("sudiabr").contains(c)) << f->name.toStdString();
        EXPECT_TRUE(f->body) << f->name.toStdString();
    }
    // Two-form colour words choose by the argument count.
    const auto& bcolor = t.formsNamed(QStringLiteral("BColor"));
    ASSERT_EQ(bcolor.size(), 2u);
    EXPECT_TRUE(bcolor[0]->guard.admits(5));
    EXPECT_FALSE(bcolor[0]->guard.admits(3));
    EXPECT_TRUE(bcolor[1]->guard.admits(2));
    EXPECT_FALSE(bcolor[1]->guard.admits(1));
    EXPECT_TRUE(t.formsNamed(QStringLiteral("nosuchword")).empty());
}

// --- argument sets --------------------------------------------------------------------------

struct SetCase {
    char letter;
    const char* token;
    const char* members; // comma-separated, as stored
};

// Lets gtest show a case as its letter and token instead of raw bytes.
void PrintTo(const SetCase& c, std::ostream* os)
{
    *os << c.letter << ' ' << c.token;
}

class ArgumentSets : public testing::TestWithParam<SetCase> { };

TEST_P(ArgumentSets, AreBuiltInTheirOrder)
{
    FakeMacroHost host;
    // Four buffers of one point each; buffer 1 is hidden, and selected row 9 matches no buffer, so
    // "selected" yields only 2.
    VexaDocument* doc = host.currentDocument({1, 1, 1, 1});
    doc->DB[1]->setShow(false);
    host.manager.selectedRows = {2, 9};
    Macro m;
    m.M = &host;
    m.PD = doc;
    // A one-letter signature with minimum 1, so chk reads exactly the one token after the command
    // name.
    const QString signature(QLatin1Char(GetParam().letter));
    ASSERT_TRUE(
        m.chk(QStringLiteral("x"), signature, 1, {QStringLiteral("x"), QString::fromUtf8(GetParam().token)}));
    // Axis sets land in A, buffer sets in B; a range is checked separately below.
    QStringList got = GetParam().letter == 'a' ? m.A : m.B;
    if (GetParam().letter == 'r') {
        // A range is made as it is taken; its first values, as the loop
        // takes them.
        got.clear();
        // A copy, so m.R itself is not consumed; six digits and 'g' 6 give the text a loop would
        // print.
        MacroLoopValues values = m.R;
        values.setSixDigits(true);
        for (double v : values.peek(100))
            got << QString::number(v, 'g', 6);
    }
    EXPECT_EQ(got.join(QLatin1Char(',')), QString::fromUtf8(GetParam().members));
    // ERR stays 0 in every case, even where an element of the set is dropped.
    EXPECT_EQ(m.ERR, 0);
}

// Buffer ranges are limited to the buffers that exist: "5..2" gives 3,2 and "2..-5" gives 2,1,0; a
// range "3" means 0,1,2, while "-3", a non-number or a step that never reaches the end gives no
// values.
INSTANTIATE_TEST_SUITE_P(
    Macro, ArgumentSets,
    testing::Values(SetCase{'a', "all", "0,1,2,3"}, SetCase{'a', "x", "0,2"}, SetCase{'a', "Y", "1,3"},
                    SetCase{'a', "Bottom", "0"}, SetCase{'a', "xt", "2"}, SetCase{'a', "left", "1"},
                    SetCase{'a', "y2", "3"}, SetCase{'a', "3", "2"}, SetCase{'a', "5", ""},
                    SetCase{'a', "1+1", "1"}, SetCase{'b', "5..2", "3,2"}, SetCase{'b', "All", "0,1,2,3"},
                    SetCase{'b', "none", ""}, SetCase{'b', "hidden", "1"}, SetCase{'b', "visible", "0,2,3"},
                    SetCase{'b', "selected", "2"}, SetCase{'b', "unselected", "0,1,3"},
                    SetCase{'b', "1,0,9,-1", "1,0"}, SetCase{'b', "2", "2"},
                    SetCase{'b', "-2147483648..2147483647", "0,1,2,3"}, SetCase{'b', "2..-5", "2,1,0"},
                    SetCase{'b', "1,zz,0", "1,0"}, // the bad element is reported, not counted
                    SetCase{'r', "0:1:0.25", "0,0.25,0.5,0.75,1"}, SetCase{'r', "3", "0,1,2"},
                    SetCase{'r', "1,5,2", "1,5,2"}, SetCase{'r', "4..2", "4,3,2"}, SetCase{'r', "abc", ""},
                    SetCase{'r', "1:0:1", ""}, SetCase{'r', "5:1:-1", ""}, SetCase{'r', "1:0:0", ""},
                    SetCase{'r', "-3", ""}));

TEST(MacroArguments, SlotsHoldValuesTruncationsAndGivenFlags)
{
    FakeMacroHost host;
    Macro m;
    m.M = &host;
    m.PD = host.currentDocument();
    // The name matches although its case differs; "diu" reads the first argument as double and
    // int, the second as int, and leaves the third slot ungiven.
    ASSERT_TRUE(m.chk(QStringLiteral("cmd"), QStringLiteral("diu"), 1,
                      {QStringLiteral("CMD"), QStringLiteral("2.7"), QStringLiteral("-3.9")}));
    EXPECT_EQ(m.OK, 1);
    // Ints are truncated toward zero: 2.7 gives 2 and -3.9 gives -3; O marks which slots were
    // given, so O[2] is 0.
    EXPECT_DOUBLE_EQ(m.D[0], 2.7);
    EXPECT_EQ(m.I[0], 2);
    EXPECT_EQ(m.I[1], -3);
    EXPECT_EQ(m.O[1], 1);
    EXPECT_EQ(m.O[2], 0);
    EXPECT_EQ(m.S.size(), 2);
    // SS holds the argument texts without the command name.
    EXPECT_EQ(m.SS, (QStringList{QStringLiteral("2.7"), QStringLiteral("-3.9")}));
    EXPECT_EQ(Macro::truncated(NAN), 0);
    // truncated maps NaN to 0 and clamps 1e300 to INT_MAX.
    EXPECT_EQ(Macro::truncated(1e300), INT_MAX);

    // Another name leaves the slots alone.
    EXPECT_FALSE(
        m.chk(QStringLiteral("other"), QStringLiteral("d"), 1, {QStringLiteral("cmd"), QStringLiteral("1")}));
    EXPECT_DOUBLE_EQ(m.D[0], 2.7);
}

TEST(MacroArguments, ColoursStayValidInBothModes)
{
    Macro m;
    EXPECT_EQ(m.getColor(1, 0, 0), QColor::fromRgbF(1, 0, 0));
    // Out-of-range parts are clamped: 2 gives 1 and -1 gives 0.
    EXPECT_EQ(m.getColor(2, -1, 0.5, 0.5), QColor::fromRgbF(1, 0, 0.5, 0.5));
    m.colormode = 1;
    // In colormode 1, the parts (0, 1, 1) give pure red; even a NaN part still yields a valid
    // colour.
    const QColor c = m.getColor(0, 1, 1);
    EXPECT_TRUE(c.isValid());
    EXPECT_EQ(c.toRgb(), QColor(255, 0, 0));
    EXPECT_TRUE(m.getColor(3, 2, NAN).isValid());
}

// --- format ------------------------------------------------------------------------------------

struct FormatCase {
    const char* format;
    const char* text; // nullptr: refused
};

class FormatFill : public testing::TestWithParam<FormatCase> { };

TEST_P(FormatFill, AcceptsOnlyFloatingConversions)
{
    // Ten values, the most a format may consume.
    const double values[10] = {1, 2, 3.14159, 4, 5, 6, 7, 8, 9, 10};
    const auto got = MacroFormat::fill(QString::fromUtf8(GetParam().format), values, 10).first;
    if (GetParam().text)
        EXPECT_EQ(got.value_or(QStringLiteral("<refused>")), QString::fromUtf8(GetParam().text));
    else
        EXPECT_FALSE(got.has_value()) << got->toStdString();
}

// Ten %G use up all ten values, 1, 2, 3.14159, 4 to 10; an eleventh conversion, integer, string,
// %n, star width or precision, L length, a lone trailing % and huge widths or precisions are
// refused, while the l length is accepted.
INSTANTIATE_TEST_SUITE_P(
    Macro, FormatFill,
    testing::Values(FormatCase{"%g and %g", "1 and 2"},
                    FormatCase{"%%%+08.3f|%-5g|%e", "%+001.000|2    |3.141590e+00"},
                    FormatCase{"%a", "0x1p+0"}, FormatCase{"%G%G%G%G%G%G%G%G%G%G", "123.1415945678910"},
                    FormatCase{"%g%g%g%g%g%g%g%g%g%g%g", nullptr}, FormatCase{"%d", nullptr},
                    FormatCase{"%s", nullptr}, FormatCase{"%n", nullptr}, FormatCase{"%*g", nullptr},
                    FormatCase{"%.*g", nullptr}, FormatCase{"%lf|%5.1lg", "1.000000|    2"},
                    FormatCase{"%Lg", nullptr}, FormatCase{"%lld", nullptr}, FormatCase{"50%", nullptr},
                    FormatCase{"plain", "plain"}, FormatCase{"", ""}, FormatCase{"100%%", "100%"},
                    FormatCase{"%99999g", nullptr}, FormatCase{"%.2000f", nullptr},
                    FormatCase{"\xc3\xa4 %.1f", "\xc3\xa4 1.0"}));

// --- token listing --------------------------------------------------------------------------------

struct ListingCase {
    const char* output;
    int commands; // -1: refused
};

class Listing : public testing::TestWithParam<ListingCase> { };

TEST_P(Listing, IsCheckedWholeBeforeUse)
{
    TokenListing listing;
    QString reason;
    // The path given is the only inline-perl file name the listing may name on its first line.
    const bool ok = TokenListing::parse(QByteArray(GetParam().output), QStringLiteral("/tmp/ours.pl"),
                                        listing, &reason);
    if (GetParam().commands < 0) {
        EXPECT_FALSE(ok);
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_TRUE(listing.commands.isEmpty());
    } else {
        ASSERT_TRUE(ok) << reason.toStdString();
        EXPECT_EQ(listing.commands.size(), GetParam().commands);
    }
}

// As these cases use it, a listing is the inline-perl path line, a command count, one token count
// per command, then the tokens; a zero-token command is not counted, and a missing final newline,
// a foreign path, a padded count or a count too large is refused whole.
INSTANTIATE_TEST_SUITE_P(
    Macro, Listing,
    testing::Values(ListingCase{"", -1}, ListingCase{"\n", -1}, ListingCase{"\n0\n", 0},
                    ListingCase{"\n2\n1\n", -1}, ListingCase{"\n1\n2\nprint\n", -1},
                    ListingCase{"\n1\n-1\n", -1}, ListingCase{"\n1\nx\n", -1},
                    ListingCase{"\n99999999999\n", -1}, ListingCase{"\n 1\n1\na\n", -1},
                    ListingCase{"/etc/passwd\n0\n", -1}, ListingCase{"/tmp/ours.pl\n0\n", 0},
                    ListingCase{"\n2\n1\n0\nprint\n", 1}, ListingCase{"\n2\n2\n1\nprint\na\nendif\n", 2},
                    ListingCase{"\n2\n2\n1\nprint\na\nendif", -1}, ListingCase{"\n1\n2\nprint\n\n", 1}));

TEST(MacroTokeniser, SplitsLinesIntoTokens)
{
    const QString source
        = QString::fromUtf8("print 'hello world' it's\r\n# comment\n\n   # indented comment\n"
                            "\tloop   3 \nprint '' 'a'b' 'open end\n\xc3\xa4\xc3\xb6 \xc3\xa9t\n");
    MacroTokeniser t;
    // A quoted token may hold spaces; '' gives an empty token, 'a'b' gives a'b, and an unclosed
    // quote runs to the line's end; comment and blank lines give no command.
    const bool ok = t.run(source);
    ASSERT_TRUE(ok) << t.reason().toStdString();
    const QList<QStringList> expected = {
        {QStringLiteral("print"), QStringLiteral("hello world"), QStringLiteral("it's")},
        {QStringLiteral("loop"), QStringLiteral("3")},
        {QStringLiteral("print"), QString(), QStringLiteral("a'b"), QStringLiteral("open end")},
        {QString::fromUtf8("\xc3\xa4\xc3\xb6"), QString::fromUtf8("\xc3\xa9t")},
    };
    EXPECT_EQ(t.listing().commands.toList(), expected);
    EXPECT_TRUE(t.listing().inlinePerl.isEmpty());
}

// Lines end at a line feed, a carriage return or both, as each editor
// writes them; the import of data files reads them alike.
TEST(MacroTokeniser, EveryKindOfLineEndEndsALine)
{
    const QList<QStringList> expected = {{"print", "a"}, {"loop", "3"}, {"print", "b"}, {"endloop"}};
    const QByteArray inlinePerl = "my $x = 1;\nmy $y = 2;\n";
    for (const char* end : {"\n", "\r\n", "\r"}) {
        // Percent-encoding makes the control characters readable in the trace.
        SCOPED_TRACE(QByteArray(end).toPercentEncoding().toStdString());
        const QString e = QString::fromLatin1(end);
        // The lines between <perl> and </perl> go to the inline-perl file with line-feed endings,
        // not into the commands.
        const QString source = "print a" + e + "# note" + e + "loop 3" + e + "<perl>" + e + "my $x = 1;" + e
            + "my $y = 2;" + e + "</perl>" + e + "print b" + e + e + "endloop";
        MacroTokeniser t;
        ASSERT_TRUE(t.run(source)) << t.reason().toStdString();
        EXPECT_EQ(t.listing().commands.toList(), expected);
        QFile file(t.listing().inlinePerl);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), inlinePerl);
    }
    // Mixed in one file.
    MacroTokeniser t;
    ASSERT_TRUE(t.run(QStringLiteral("print a\rloop 3\r\nprint b\nendloop")));
    EXPECT_EQ(t.listing().commands.toList(), expected);
}

// Tokenising a long macro takes memory within a small multiple of its size
// (it took some fifty times its size, as one text object per token). The
// child process runs with little more address space than it has, and the
// tokeniser it starts inherits the limit.
TEST(MacroTokeniser, ALongMacroTakesMemoryWithinASmallMultipleOfItsSize)
{
    if (TestSupport::addressSanitizer)
        GTEST_SKIP() << "address-space limits do not work under AddressSanitizer";
    const auto tokeniseWithLittleMemory = [] {
        const QByteArray line = "addvalue 1 2\n";
        // Lines of 13 bytes repeated to about 12 MiB: (12<<20)/13 commands.
        const QString source = QString::fromLatin1(line.repeated((12 << 20) / line.size()));
        long pages = 0;
        // The first field of statm is the process's total size in pages.
        std::ifstream("/proc/self/statm") >> pages;
        // The limit is the current size plus six times the 12 MiB source.
        const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + 6 * (rlim_t(12) << 20);
        const rlimit rl{limit, limit};
        // This runs in the death-test child only, so the limit does not reach the other tests.
        setrlimit(RLIMIT_AS, &rl);
        bool ok = false;
        {
            MacroTokeniser t;
            ok = t.run(source) && t.listing().commands.size() == (12 << 20) / line.size()
                && t.listing().commands.at(7) == QStringList{"addvalue", "1", "2"};
        } // its temporary files go with it: _Exit removes nothing
        // _Exit skips destructors and exit handlers; the exit code alone carries the result to
        // EXPECT_EXIT.
        std::_Exit(ok ? 0 : 1);
    };
    // The threadsafe style starts the child anew rather than forking a process that may have
    // threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(tokeniseWithLittleMemory(), ::testing::ExitedWithCode(0), "");
}

TEST(MacroTokeniser, WritesInlinePerlToItsOwnFileAndRemovesItAfterwards)
{
    QString path;
    {
        MacroTokeniser t;
        ASSERT_TRUE(t.run(QStringLiteral("print a\n<perl>\nmy $x = 'q';\n</perl>\nprint b\n")));
        EXPECT_EQ(t.listing().commands.size(), 2);
        path = t.listing().inlinePerl;
        ASSERT_EQ(path, t.inlinePerlPath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("my $x = 'q';\n"));
        // The inline-perl file must be readable by neither group nor others.
        EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::ReadGroup),
                  QFile::Permissions());
    }
    // Once the tokeniser is destroyed, its inline-perl file is gone.
    EXPECT_FALSE(QFileInfo::exists(path));
}

// A launch starts the tokeniser on its macro file before the program is
// ready to run it. The run takes that listing only while the macro's text is
// still the one tokenised (a file or macro changed meanwhile is tokenised
// anew), and the early tokeniser's files go with the run either way.
TEST(MacroTokeniser, AListingStartedAheadServesOnlyTheTextItWasMadeFrom)
{
    struct Case {
        const char* inFile;
        const char* atRun;
        const char* printed;
    };
    // Text unchanged, text replaced, and text extended at run time; only the first may use the
    // early listing.
    for (const Case& c : {Case{"print a\n", "print a\n", "a "}, Case{"print a\n", "print b\n", "b "},
                          Case{"print a\n", "print a\nprint c\n", "a \nc "}}) {
        SCOPED_TRACE(c.atRun);
        const QString path = QDir(TestSupport::scratchDir()).filePath(QStringLiteral("ahead.mac"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.inFile);
        file.close();
        std::unique_ptr<MacroTokeniser> ahead = Macro::tokeniseFileAhead(path);
        ASSERT_TRUE(ahead);
        const QString aheadFile = ahead->inlinePerlPath();
        ASSERT_TRUE(QFileInfo::exists(aheadFile));

        FakeMacroHost host;
        host.currentDocument();
        Macro m(QStringLiteral("t"), QString::fromLatin1(c.atRun), 0, 0);
        // The macro takes ownership of the early tokeniser, so its files end with the run.
        m.giveTokeniserAhead(std::move(ahead));
        m.run(host);
        EXPECT_EQ(host.console, QString::fromLatin1(c.printed));
        EXPECT_EQ(m.failures, 0);
        EXPECT_FALSE(QFileInfo::exists(aheadFile));
    }
    // No early tokeniser is made for a file that does not exist.
    EXPECT_FALSE(
        Macro::tokeniseFileAhead(QDir(TestSupport::scratchDir()).filePath(QStringLiteral("none.mac"))));
}

// A token of sixteen megabytes is taken; one byte more and the macro runs
// nothing, with one error that says why.
TEST(MacroTokeniser, ATokenPastTheLimitRunsNothingAndSaysSo)
{
    for (qsizetype extra : {0, 1}) {
        const QByteArray token(TokenListing::maxTokenBytes + extra, 'x');
        TokenListing listing;
        QString reason;
        bool tooLong = false;
        // One command of two tokens, print and the long token.
        const bool ok
            = TokenListing::parse("\n1\n2\nprint\n" + token + "\n", QString(), listing, &reason, &tooLong);
        EXPECT_EQ(ok, extra == 0) << reason.toStdString();
        EXPECT_EQ(tooLong, extra == 1);
        EXPECT_EQ(listing.commands.size(), extra == 0 ? 1 : 0);
    }

    FakeMacroHost host;
    // The print before the long token does not run either: a token past the limit refuses the
    // whole listing.
    runMacro(host,
             QStringLiteral("print a\nsetstring s ")
                 + QString(TokenListing::maxTokenBytes + 1, QLatin1Char('x')));
    EXPECT_EQ(host.console,
              QStringLiteral("Token too long: a token of the macro holds more than 16777216 bytes\n"));
    EXPECT_EQ(host.errors.size(), 1);
}

// Each script gets a new numbered file name; TearDown clears the script set by a test so it is not
// left in place for later ones.
class BrokenTokeniser : public testing::Test {
protected:
    QString script(const char* body)
    {
        const QString path
            = QDir(TestSupport::scratchDir()).filePath(QStringLiteral("broken%1.pl").arg(++count_));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body);
        return path;
    }
    void TearDown() override { Macro::setTokeniserScript(QString()); }
    int count_ = 0;
};

TEST_F(BrokenTokeniser, AMalformedListingRunsNothing)
{
    // A count that disagrees with the tokens, a correct listing with exit status 2, and no output
    // with exit status 0: each must run nothing.
    for (const char* body : {"print \"\\n3\\n1\\n\";", "print \"\\n1\\n1\\nprint\\n\"; exit 2;", "exit 0;"}) {
        FakeMacroHost host;
        Macro::setTokeniserScript(script(body));
        runMacro(host, QStringLiteral("print a"));
        EXPECT_TRUE(host.console.startsWith(QStringLiteral("Malformed token listing: ")))
            << host.console.toStdString();
        EXPECT_EQ(host.errors.size(), 1);
        // Not even the new document a run without one would make is made.
        EXPECT_EQ(host.newDocuments, 0);
    }
}

TEST_F(BrokenTokeniser, TheRunRemovesOnlyItsOwnFiles)
{
    const QString victim = QDir(TestSupport::scratchDir()).filePath(QStringLiteral("keep.txt"));
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    FakeMacroHost host;
    host.currentDocument();
    // The listing names an existing file as its inline-perl file; since that path is not the run's
    // own, it must be refused and the file kept.
    Macro::setTokeniserScript(
        script(QStringLiteral("print \"%1\\n1\\n2\\nprint\\nx\\n\";").arg(victim).toUtf8()));
    Macro m(QStringLiteral("t"), QStringLiteral("print x"), 0, 0);
    m.run(host);
    EXPECT_TRUE(QFileInfo::exists(victim));
    EXPECT_TRUE(host.console.startsWith(QStringLiteral("Malformed token listing: ")));
}

TEST_F(BrokenTokeniser, AMissingScriptIsReportedAsAnException)
{
    FakeMacroHost host;
    host.currentDocument();
    Macro::setTokeniserScript(QStringLiteral("/nonexistent/parsemacro.pl"));
    runMacro(host, QStringLiteral("print a"));
    // Perl starts and fails on the script: a listing failure, nothing runs.
    EXPECT_EQ(host.errors.size(), 1);
    EXPECT_FALSE(host.console.contains(QStringLiteral("a ")));
}

// --- archive ------------------------------------------------------------------------------------------

TEST(MacroArchive, KeepsNameSourceShortcutAndType)
{
    Macro a(QStringLiteral("Fit"), QStringLiteral("print 1\n"), 'g', MacroTypePerlFilter);
    Macro b(QString::fromUtf8("\xc3\xbc"), QString(), 0, MacroTypeLanguage);
    b.colormode = 1;
    KeyedArchiver coder;
    // The second macro has colormode 1, which reads back as 0: only name, source, shortcut and
    // type are kept.
    coder.encodeArrayOfObjects(QStringLiteral("root"), std::vector<const ArchivableObject*>{&a, &b});
    KeyedUnarchiver decoder(coder.encodedData());
    // Macro's class must be registered with the decoder before the array is decoded.
    Macro::registerArchiveClass(decoder);
    const auto list = decoder.decodeArrayOfObjects<Macro>(QStringLiteral("root"));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->name, a.name);
    EXPECT_EQ(list[0]->src, a.src);
    EXPECT_EQ(list[0]->shortcut, 'g');
    EXPECT_EQ(list[0]->type, MacroTypePerlFilter);
    EXPECT_EQ(list[1]->name, b.name);
    EXPECT_EQ(list[1]->colormode, 0);
}

} // namespace

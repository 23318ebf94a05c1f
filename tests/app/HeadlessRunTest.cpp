// The built program run as a child process without a display: hidden runs
// that quit when their options are done, with the exit status telling
// whether the options worked.

#include "platform/PropertyList.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QThread>

#include <gtest/gtest.h>
#include <poppler-qt6.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/types.h>

namespace {

// build/.../tests/test_app -> build/.../src/app/vexa
QString programPath()
{
    // Builds the path from the test binary's own folder and makes it absolute, so the child can be
    // started whatever the test's working directory is; SetUp checks this same path before any
    // run.
    return QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/../src/app/vexa"))
        .absoluteFilePath();
}

using TestSupport::ChildRun;

// Every child run in this file goes through here. The display and the program default to an empty
// string and the built binary; only the resources test passes another program, a copied binary, to
// see which resource folders that copy reads.
ChildRun runProgram(const QStringList& arguments, const QString& workingDirectory,
                    const QString& display = QString(), const QString& program = programPath())
{
    return TestSupport::runChild(program, arguments, workingDirectory, display);
}

// Writes the bytes under the scratch folder and truncates any earlier file of that name. Returns
// an empty string when the file cannot be opened or the write comes up short, which callers turn
// into an assertion. A name with a folder in it, such as failures/short.bin, needs that folder
// made first, because QFile does not create it.
QString scratchFile(const QString& name, const QByteArray& bytes)
{
    const QString path = TestSupport::scratchDir() + QLatin1Char('/') + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}

// Fixture for every test below. Each test starts the real program as a child, so a missing build
// would otherwise show up only as confusing exit codes.
class HeadlessRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no case runs against a
        // binary that is absent or not executable.
        if (!QFileInfo(programPath()).isExecutable())
            GTEST_FAIL() << "the program is not built: " << programPath().toStdString();
    }
};

} // namespace

TEST_F(HeadlessRun, OptionsEndWithAStatusThatTellsWhetherTheyWorked)
{
    // Scratch files for the cases below: run.txt has three rows of three columns, run.mac holds
    // one newbuffer, fails.mac has a valid line followed by an unknown command, and bom.mac puts
    // the UTF-8 byte-order mark before its command.
    const QString data = scratchFile(QStringLiteral("run.txt"), "1 10 100\n2 20 200\n3 30 300\n");
    const QString macro = scratchFile(QStringLiteral("run.mac"), "newbuffer\n");
    const QString failing = scratchFile(QStringLiteral("fails.mac"), "newbuffer\nfoo 1\n");
    const QString bom = scratchFile(QStringLiteral("bom.mac"), "\xEF\xBB\xBFnewbuffer\n");
    // This file is never written, so an -i or -m that names it must fail with exit code 1.
    const QString missing = TestSupport::scratchDir() + QStringLiteral("/missing.txt");
    // Each case gives the arguments, an optional display variable, the exit code and a stderr
    // fragment. The "-h YES" in the import case shows that yes is also accepted in capitals.
    const struct {
        const char* what;
        QStringList arguments;
        QString display; // a display variable that leads nowhere
        int exitCode;
        const char* message; // expected on standard error; null: no message of ours
    } cases[] = {
        {"hidden, quits", {"-h", "yes", "-q", "yes"}, {}, 0, nullptr},
        {"imports", {"-i", data, "-h", "YES", "-q", "yes"}, {}, 0, nullptr},
        {"import fails", {"-i", missing, "-h", "yes", "-q", "yes"}, {}, 1, "vexa: cannot import"},
        {"macro", {"-m", macro, "-h", "yes", "-q", "yes"}, {}, 0, nullptr},
        {"macro with a byte-order mark", {"-m", bom, "-h", "yes", "-q", "yes"}, {}, 0, nullptr},
        {"macro fails", {"-m", failing, "-h", "yes", "-q", "yes"}, {}, 1, "Unkown command: foo 1"},
        {"macro missing",
         {"-m", missing, "-h", "yes", "-q", "yes"},
         {},
         1,
         "vexa: cannot read the macro file"},
        {"no display, not hidden", {"-f", "x", "-m", macro, "-q", "yes"}, {}, 0, nullptr},
        {"hidden needs no working display", {"-h", "yes", "-q", "yes"}, QStringLiteral(":97"), 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case runs in the scratch folder; on failure the child's stderr is printed beside
        // the assertion.
        const ChildRun r = runProgram(c.arguments, TestSupport::scratchDir(), c.display);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        // With no expected message, stderr may still hold other text, but none of the program's
        // own "vexa:" lines.
        if (c.message)
            EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
        else
            EXPECT_FALSE(r.err.contains(QStringLiteral("vexa:"))) << r.err.toStdString();
    }
}

// An import that left lines out says so on standard error, and the run
// still succeeds: the import did what it was set to do.
TEST_F(HeadlessRun, AnImportTellsWhatItLeftOutOnStandardErrorAndSucceeds)
{
    ASSERT_FALSE(scratchFile(QStringLiteral("units.txt"),
                             "# Temperatur \xC2\xB0"
                             "C\n1 2\n2 20,5 \xC2\xB0"
                             "C\n3 3.2 \xC2\xB5s\n")
                     .isEmpty());
    // The file is tab-separated, so importing it with ';' as the separator finds the separator on
    // no line, which gives the tabs notice below.
    ASSERT_FALSE(scratchFile(QStringLiteral("tabs.txt"), "1\t10\n2\t20\n").isEmpty());
    ASSERT_FALSE(scratchFile(QStringLiteral("clean.txt"), "1 2\n3 4\n").isEmpty());
    // The macro imports the three files in turn. clean.txt adds no notice, so stderr should hold
    // the units notice plus the tabs notice and nothing more.
    const QString macro
        = scratchFile(QStringLiteral("notices.mac"),
                      "import units.txt 0\nimport tabs.txt 0 ';'\nimport clean.txt 0\nprint done\n");
    const QString units
        = QStringLiteral("vexa: 2 lines of \"units.txt\" were left out (the first is line 3): "
                         "characters outside plain ASCII\n");
    const QString tabs = QStringLiteral(
        "vexa: No line of \"tabs.txt\" holds the separator \";\": each line was read as one field\n");
    const struct {
        const char* what;
        QStringList arguments;
        QString err;
        QString out;
    } cases[] = {
        {"-i", {"-i", "units.txt", "-h", "yes", "-q", "yes"}, units, ""},
        {"-i, clean", {"-i", "clean.txt", "-h", "yes", "-q", "yes"}, "", ""},
        {"macro", {"-m", macro, "-h", "yes", "-q", "yes"}, units + tabs, "done \n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ChildRun r = runProgram(c.arguments, TestSupport::scratchDir());
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        // The contains check makes sure the expected notices appear, and the count check beside it
        // makes sure no other "vexa: " line came with them. In the clean case the expected text is
        // empty, which every string contains, so only the count of zero is really tested.
        EXPECT_TRUE(r.err.contains(c.err)) << r.err.toStdString();
        EXPECT_EQ(r.err.count(QStringLiteral("vexa: ")), c.err.count(QStringLiteral("vexa: ")))
            << r.err.toStdString();
        // print writes its words followed by a space and a newline, hence "done \n"; the imports
        // alone print nothing on stdout.
        EXPECT_EQ(r.out, c.out);
    }
}

// A batch that converts several documents goes on after close: the next
// open gives it a document again. A failed open ends it.
TEST_F(HeadlessRun, ABatchGoesOnAfterCloseAndStopsAtAFailedOpen)
{
    // An own folder, so the relative names in the macros (a.vexa, b.pdf and the rest) resolve
    // inside it through the child's working directory.
    const QString dir = TestSupport::scratchDir() + QStringLiteral("/batch-close");
    ASSERT_TRUE(QDir().mkpath(dir));
    // Makes the two documents the batch opens: a.vexa from fg with 'x' and b.vexa from fg with
    // 'x*x'. Each is saved and closed, and new gives the macro a document again after the first
    // close.
    const QString make = scratchFile(QStringLiteral("make-docs.mac"),
                                     "fg 1 0 1 11 'x'\nsaveas a.vexa\nclose\nnew\nfg 1 0 1 11 'x*x'\n"
                                     "saveas b.vexa\nclose\nprint made\n");
    const ChildRun made = runProgram({"-m", make, "-h", "yes", "-q", "yes"}, dir);
    ASSERT_TRUE(made.finished);
    // This run must succeed before the batch is tried; the assertion stops the test if the
    // documents were not made.
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    EXPECT_EQ(made.out, QStringLiteral("made \n"));

    const QByteArray batch
        = "open a.vexa\nsavepdf a.pdf\nclose\nopen b.vexa\nsavepdf b.pdf\nclose\nprint done\n";
    const QString both = scratchFile(QStringLiteral("batch.mac"), batch);
    // The same batch runs twice: once ended by -q yes, once by its own quitapp.
    for (const bool quits : {true, false}) {
        SCOPED_TRACE(quits ? "with -q yes" : "without -q");
        // The PDFs are removed first, so the size checks below can only pass on files this
        // iteration wrote.
        QFile::remove(dir + QStringLiteral("/a.pdf"));
        QFile::remove(dir + QStringLiteral("/b.pdf"));
        // Without -q the run would stay: its last command quits instead.
        const QString macro
            = quits ? both : scratchFile(QStringLiteral("batch-quits.mac"), batch + "quitapp\n");
        const QStringList arguments = quits ? QStringList{"-m", macro, "-h", "yes", "-q", "yes"}
                                            : QStringList{"-m", macro, "-h", "yes"};
        const ChildRun r = runProgram(arguments, dir);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, QStringLiteral("done \n"));
        EXPECT_GT(QFileInfo(dir + QStringLiteral("/a.pdf")).size(), 0);
        EXPECT_GT(QFileInfo(dir + QStringLiteral("/b.pdf")).size(), 0);
    }

    // A command that needs a document after close ends the run.
    const QString needs
        = scratchFile(QStringLiteral("needs.mac"), "close\nprint ok\nnewbuffer\nprint never\n");
    // After close, print needs no document and runs, but newbuffer does need one. That stops the
    // macro with an error and exit code 1, so "print never" is not reached and stdout holds only
    // "ok \n".
    const ChildRun n = runProgram({"-m", needs, "-h", "yes", "-q", "yes"}, dir);
    ASSERT_TRUE(n.finished);
    EXPECT_EQ(n.exitCode, 1);
    EXPECT_EQ(n.out, QStringLiteral("ok \n"));
    EXPECT_TRUE(n.err.contains(QStringLiteral("No document for: newbuffer"))) << n.err.toStdString();
    EXPECT_TRUE(n.err.contains(QStringLiteral("stopped with an error"))) << n.err.toStdString();

    QFile::remove(dir + QStringLiteral("/a.pdf"));
    QFile::remove(dir + QStringLiteral("/b.pdf"));
    // Removing b.vexa makes the batch's second open fail. This is an ASSERT because the rest of
    // the case depends on it.
    ASSERT_TRUE(QFile::remove(dir + QStringLiteral("/b.vexa")));
    // Unlike a failing command, a failed open stops the macro. a.pdf is written and b.pdf never
    // is, and "print done" never runs, so stdout stays empty.
    const ChildRun missing = runProgram({"-m", both, "-h", "yes", "-q", "yes"}, dir);
    ASSERT_TRUE(missing.finished);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_GT(QFileInfo(dir + QStringLiteral("/a.pdf")).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/b.pdf")));
    EXPECT_EQ(missing.out, QString());
    EXPECT_TRUE(
        missing.err.contains(QStringLiteral("vexa: the macro file %1 stopped with an error").arg(both)))
        << missing.err.toStdString();
}

// A command that fails is reported and the run goes on; the run still ends
// with a non-zero status, saying how many commands failed.
TEST_F(HeadlessRun, FailuresAreReportedTheRunGoesOnAndTheStatusTellsOfThem)
{
    // Each case macro is one or two commands followed by "print after", run in this folder, where
    // nofolder and missing.txt do not exist.
    const QString dir = TestSupport::scratchDir() + QStringLiteral("/failures");
    ASSERT_TRUE(QDir().mkpath(dir));
    // Four bytes, too few for the binaryimport case to read.
    ASSERT_FALSE(scratchFile(QStringLiteral("failures/short.bin"), "1234").isEmpty());
    const struct {
        const char* what;
        const char* commands;
        const char* reported; // on standard error
    } cases[] = {
        {"import of a missing file", "import missing.txt 0", "Import failed"},
        {"export into a missing folder", "fg 1 0 1 11 'x'\nexport nofolder/x.txt 0 0", "Export failed"},
        {"picture into a missing folder", "fg 1 0 1 11 'x'\nsavepng nofolder/x.png", "Export failed"},
        {"binary file too short", "binaryimport short.bin 0 0 0 2", "file is to small"},
        {"too many points", "fg 1 0 1 100000000 'x'", "at most 50000000"},
        {"function that does not exist", "fg 1 0 20 401 'exp(-x/8)'", "syntax error"},
        {"undefined name in calc", "fg 1 0 1 11 'x'\ncalc 2 'y*nosuchname' 0",
         "Undefined variable: nosuchname"},
        {"calc of no column", "fg 1 0 1 11 'x'\ncalc 5 'y*2' 0", "Invalid target (5 is none of 1 to 4)"},
        {"perl that dies", "<perl>\ndie \"broken\\n\";\n</perl>\nperlimport short.bin", "exit code:"},
        {"perl ended after its time-out", "perltimeout 0.5\n<perl>\nsleep 20;\n</perl>\nperlimport short.bin",
         "timeout on perl execution"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The running n names the macro files f0.mac, f1.mac and so on, so each case has its own
        // file and the summary line can be matched against that file's path.
        const QString macro = scratchFile(QStringLiteral("failures/f%1.mac").arg(n++),
                                          QByteArray(c.commands) + "\nprint after\n");
        const ChildRun r = runProgram({"-m", macro, "-h", "yes", "-q", "yes"}, dir);
        ASSERT_TRUE(r.finished);
        // Exit code 1 together with "after" on stdout shows both halves of the rule: the failing
        // command was counted, yet the macro went on to its end. "stopped" must not appear, since
        // nothing ended the run early.
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, QStringLiteral("after \n"));
        EXPECT_TRUE(r.err.contains(QLatin1String(c.reported))) << r.err.toStdString();
        EXPECT_TRUE(
            r.err.contains(QStringLiteral("vexa: the macro file %1 finished with 1 failure\n").arg(macro)))
            << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("stopped"))) << r.err.toStdString();
    }

    // Each failed command counts once.
    const QString two = scratchFile(QStringLiteral("failures/two.mac"),
                                    "import missing.txt 0\nimport missing.txt 0\nprint after\n");
    // Two failures of the same command in one run are counted separately, giving "2 failures" in
    // the plural.
    const ChildRun r = runProgram({"-m", two, "-h", "yes", "-q", "yes"}, dir);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("finished with 2 failures"))) << r.err.toStdString();
}

// What each kind of outcome does to the status of a run nobody watches: a
// failure, or a document opened with a part left out and its warning, fails
// the run; a notice told in passing (lines an import left out) does not; a
// question nobody can answer (input) cancels the run, which fails it too,
// while ask goes on with its first button.
TEST_F(HeadlessRun, EachKindOfOutcomeGivesTheRunItsStatus)
{
    const QString dir = TestSupport::scratchDir() + QStringLiteral("/outcomes");
    ASSERT_TRUE(QDir().mkpath(dir));
    // Its second line has non-ASCII bytes, so the import leaves out 1 line and says so. That
    // notice leaves the exit code at 0.
    ASSERT_FALSE(scratchFile(QStringLiteral("outcomes/units.txt"),
                             "1 2\n2 20,5 \xC2\xB0"
                             "C\n")
                     .isEmpty());
    // A document of two buffers with a third that is no buffer: the two are
    // read, the third is left out with a warning.
    QFile fixture(QStringLiteral(VEXA_FIXTURES "/documents/xml-31.vexa"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    // The fixture is a property list; the first member of what read returns is the parsed root,
    // empty when parsing fails.
    std::optional<PropertyList::Value> root = PropertyList::read(fixture.readAll()).first;
    ASSERT_TRUE(root && root->asDict());
    // $objects is the flat object table, and $top maps names to uids in it. The uid under "buffer"
    // picks the list object whose "objects" array holds the buffers.
    PropertyList::Array& objects = *root->asDict()->find(QStringLiteral("$objects"))->asArray();
    const PropertyList::Dict& top = *root->asDict()->find(QStringLiteral("$top"))->asDict();
    const std::uint32_t list = top.find(QStringLiteral("buffer"))->asUid().value_or(0);
    // Appends a plain string to the table. Its uid is its index, the new last one: a table of 40
    // objects before the push gives uid 40.
    objects.push_back(PropertyList::Value::fromString(QStringLiteral("not a buffer")));
    const std::uint32_t text = std::uint32_t(objects.size() - 1);
    // Adds that uid to the buffer list, so on open the list names a third member that is a string,
    // not a buffer.
    objects[list]
        .asDict()
        ->find(QStringLiteral("objects"))
        ->asArray()
        ->push_back(PropertyList::Value::fromUid(text));
    // The edited tree is written back as outcomes/damaged.vexa for the open case.
    ASSERT_FALSE(scratchFile(QStringLiteral("outcomes/damaged.vexa"), PropertyList::write(*root)).isEmpty());

    // A null err means stderr is not checked. In the input case stdout stays empty, because the
    // cancelled run never reaches its print.
    const struct {
        const char* what;
        const char* commands;
        int exitCode;
        const char* out;
        const char* err; // on standard error
    } cases[] = {
        {"done", "print after", 0, "after \n", nullptr},
        {"a failure", "import missing.txt 0\nprint after", 1, "after \n", "finished with 1 failure"},
        {"a document opened with a part left out", "open damaged.vexa\nprint after", 1, "after \n",
         "File Open Warning: A buffer was damaged and left out"},
        {"a notice of lines left out", "import units.txt 0\nprint after", 0, "after \n",
         "1 line of \"units.txt\" was left out"},
        {"an input nobody answers", "input 'value?'\nprint never", 1, "", "was cancelled before its end"},
        {"ask goes on", "ask 'go on?'\nprint after", 0, "after \n", "Macro stopped!: go on?"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString macro
            = scratchFile(QStringLiteral("outcomes/o%1.mac").arg(n++), QByteArray(c.commands) + "\n");
        const ChildRun r = runProgram({"-m", macro, "-h", "yes", "-q", "yes"}, dir);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_EQ(r.out, QLatin1String(c.out));
        if (c.err) {
            EXPECT_TRUE(r.err.contains(QLatin1String(c.err))) << r.err.toStdString();
        }
        // A run with exit code 0 must not carry the macro-file summary line, which the failing and
        // stopped macros above write.
        if (c.exitCode == 0) {
            EXPECT_FALSE(r.err.contains(QStringLiteral("vexa: the macro file"))) << r.err.toStdString();
        }
    }
}

TEST_F(HeadlessRun, VersionAndTheExampleWithoutOptions)
{
    const ChildRun version = runProgram({QStringLiteral("--version")}, TestSupport::scratchDir());
    ASSERT_TRUE(version.finished);
    EXPECT_EQ(version.exitCode, 0);
    // --version writes its line to stdout and exits with 0.
    EXPECT_TRUE(version.out.startsWith(QStringLiteral("Vexa "))) << version.out.toStdString();

    // Asked for with --example (as make run does), or without options at
    // all, and without a screen, the example graph becomes files.
    const QString asked = TestSupport::scratchDir() + QStringLiteral("/example-asked");
    ASSERT_TRUE(QDir().mkpath(asked));
    // The example is written under out/ in the working directory, so each of the two runs gets its
    // own empty folder.
    const ChildRun exampleAsked = runProgram({QStringLiteral("--example")}, asked);
    ASSERT_TRUE(exampleAsked.finished);
    EXPECT_EQ(exampleAsked.exitCode, 0) << exampleAsked.err.toStdString();
    EXPECT_GT(QFileInfo(asked + QStringLiteral("/out/example.pdf")).size(), 0);
    EXPECT_GT(QFileInfo(asked + QStringLiteral("/out/example.png")).size(), 0);

    const QString dir = TestSupport::scratchDir() + QStringLiteral("/example");
    ASSERT_TRUE(QDir().mkpath(dir));
    // An empty argument list must give the same two files as --example.
    const ChildRun example = runProgram({}, dir);
    ASSERT_TRUE(example.finished);
    EXPECT_EQ(example.exitCode, 0) << example.err.toStdString();
    EXPECT_GT(QFileInfo(dir + QStringLiteral("/out/example.pdf")).size(), 0);
    EXPECT_GT(QFileInfo(dir + QStringLiteral("/out/example.png")).size(), 0);

    // Its title and note are text in the PDF, the title above the top axis
    // and its numbers although the graph was never on a screen.
    const auto pdf = Poppler::Document::load(dir + QStringLiteral("/out/example.pdf"));
    ASSERT_TRUE(pdf);
    const auto page = pdf->page(0);
    ASSERT_TRUE(page);
    QRectF title, note, topAxis;
    // Picks one word from each text: "Damped" from the title, "crest" from the note and "(ms)"
    // from the top axis label. A word met twice keeps its last box.
    for (const auto& word : page->textList()) {
        if (word->text() == QLatin1String("Damped"))
            title = word->boundingBox();
        else if (word->text() == QLatin1String("crest"))
            note = word->boundingBox();
        else if (word->text() == QLatin1String("(ms)"))
            topAxis = word->boundingBox();
    }
    ASSERT_FALSE(title.isEmpty());
    ASSERT_FALSE(topAxis.isEmpty());
    EXPECT_FALSE(note.isEmpty());
    // Poppler's boxes have y growing down the page, so a title bottom at or above the axis label's
    // top puts the title higher on the page.
    EXPECT_LE(title.bottom(), topAxis.top());
}

TEST_F(HeadlessRun, TheExampleMacroBuildsItsGraph)
{
    // The example macro ships in the resources tree, two levels above the fixtures folder.
    const QString example = QStringLiteral(VEXA_FIXTURES "/../../resources/examples/build-graph.mac");
    ASSERT_TRUE(QFileInfo(example).isFile()) << example.toStdString();
    const ChildRun r = runProgram({"-m", example, "-h", "yes", "-q", "yes"}, TestSupport::scratchDir());
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The macro prints its own summary lines. Matching them exactly checks the computed point
    // count and amplitude, not only that the run worked.
    EXPECT_EQ(r.out, QStringLiteral("damped oscillation: 41 points, last amplitude 0.082 \nbuffers 2 \n"));
}

TEST_F(HeadlessRun, TheBatchExampleImportsStylesAndExportsItsGraph)
{
    // The example as shipped, its data named with -f, its pictures in the
    // working folder.
    const QString examples = QStringLiteral(VEXA_FIXTURES "/../../resources/examples");
    const QString folder = TestSupport::scratchDir() + QStringLiteral("/batch");
    ASSERT_TRUE(QDir().mkpath(folder));
    // -f points at the examples folder, where the macro's data files are; the PNG and the PDF land
    // in the working folder.
    const ChildRun r = runProgram(
        {"-m", examples + QStringLiteral("/batch-plot.mac"), "-f", examples, "-h", "yes", "-q", "yes"},
        folder);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("wrote oscillation.pdf and oscillation.png \n"));

    // The window size of the macro, at 144 dots per inch.
    const QImage png(folder + QStringLiteral("/oscillation.png"));
    // At 144 dots per inch each point becomes two pixels, so 1600 by 1120 pixels means a window of
    // 800 by 560 points.
    EXPECT_EQ(png.size(), QSize(1600, 1120));
    // The PDF carries its text in embedded fonts.
    const QString pdf = folder + QStringLiteral("/oscillation.pdf");
    // Every line pdfFonts gives back must end in " yes", the mark this check takes as an embedded
    // font.
    const QStringList fonts = TestSupport::pdfFonts(pdf);
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString& font : fonts)
        EXPECT_TRUE(font.endsWith(QStringLiteral(" yes"))) << font.toStdString();
    // pdftotext with "-" as its output writes the text to standard output, which is searched for
    // the axis titles and legend entries.
    const QString text = TestSupport::popplerTool("pdftotext", {pdf, QStringLiteral("-")});
    for (const char* word : {"time (s)", "amplitude (V)", "measured", "fitted model"})
        EXPECT_TRUE(text.contains(QLatin1String(word))) << word << "\n" << text.toStdString();
}

TEST_F(HeadlessRun, ConsoleMessagesGoToStandardOutputAndErrorsToStandardError)
{
    // setvar with "1+" is a syntax error that stops the macro, so "print never" is not reached and
    // the exit code is non-zero.
    const QString macro
        = scratchFile(QStringLiteral("split.mac"), "print one\nprint two 1+1\nsetvar x 1+\nprint never\n");
    const ChildRun r = runProgram({"-m", macro, "-h", "yes", "-q", "yes"}, TestSupport::scratchDir());
    ASSERT_TRUE(r.finished);
    EXPECT_NE(r.exitCode, 0);
    // One console line per line, each on the stream of its kind.
    EXPECT_EQ(r.out, QStringLiteral("one \ntwo 2 \n"));
    // Splitting on newlines makes the contains checks below match whole lines, not fragments.
    const QStringList errors = r.err.split(QLatin1Char('\n'));
    EXPECT_TRUE(errors.contains(QStringLiteral("syntax error in 1+"))) << r.err.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("vexa: the macro file %1 stopped with an error").arg(macro)))
        << r.err.toStdString();
    // "one" belongs only on stdout; finding it in stderr would mean console lines went to both
    // streams.
    EXPECT_FALSE(r.err.contains(QStringLiteral("one"))) << r.err.toStdString();
}

TEST_F(HeadlessRun, ResourcesComeFromTheInstallFolderOrTheSourceTreeOnly)
{
    // A tokeniser that leaves a mark and turns every macro into one print.
    auto plantScript = [](const QString& folder, const QString& word, const QString& mark) {
        // The planted parsemacro.pl creates the mark file, then prints a fixed token list ending
        // in print and the word. Any macro it parses therefore prints that word instead of its own
        // text.
        QDir().mkpath(folder + QStringLiteral("/perl"));
        QFile f(folder + QStringLiteral("/perl/parsemacro.pl"));
        if (!f.open(QIODevice::WriteOnly))
            return false;
        // arg(mark, word) fills %1 with the mark path and %2 with the word.
        f.write(QStringLiteral("open(my $m, '>', '%1'); close($m);\n"
                               "print \"\\n1\\n2\\nprint\\n%2\\n\";\n")
                    .arg(mark, word)
                    .toUtf8());
        return true;
    };
    auto copyProgram = [](const QString& folder) {
        QDir().mkpath(folder);
        const QString copy = folder + QStringLiteral("/vexa");
        // QFile::copy does not overwrite an existing file, so a leftover copy gives an empty
        // string and the assertion at the call fails.
        return QFile::copy(programPath(), copy) ? copy : QString();
    };
    const QString base = TestSupport::scratchDir() + QStringLiteral("/planted");
    const QString macro = scratchFile(QStringLiteral("plain.mac"), "print plain\n");

    // A copy deep in a folder whose ancestors, and the working directory,
    // hold resources folders of somebody else's making.
    const QString copy = copyProgram(base + QStringLiteral("/a/b/c"));
    ASSERT_FALSE(copy.isEmpty());
    const QString mark = base + QStringLiteral("/ran");
    // Resources are planted at the base, in each ancestor of the copy, in the working folder and
    // in share/vexa next to two ancestors. The copy's own folder is c, not bin, and the test
    // expects every one of these to be ignored.
    for (const char* folder : {"/resources", "/a/resources", "/a/b/resources", "/a/b/c/resources",
                               "/work/resources", "/a/b/share/vexa", "/a/share/vexa"})
        ASSERT_TRUE(plantScript(base + QLatin1String(folder), QStringLiteral("planted"), mark));
    const ChildRun r
        = runProgram({"-m", macro, "-h", "yes", "-q", "yes"}, base + QStringLiteral("/work"), {}, copy);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("plain \n"));
    EXPECT_FALSE(QFileInfo::exists(mark));

    // Installed as <prefix>/bin/vexa, the program reads <prefix>/share/vexa.
    const QString installed = copyProgram(base + QStringLiteral("/prefix/bin"));
    ASSERT_FALSE(installed.isEmpty());
    const QString installMark = base + QStringLiteral("/installed-ran");
    ASSERT_TRUE(
        plantScript(base + QStringLiteral("/prefix/share/vexa"), QStringLiteral("installed"), installMark));
    // This copy sits in a bin folder. "installed" on stdout plus the mark file show that the
    // script under prefix/share/vexa did the parsing.
    const ChildRun i = runProgram({"-m", macro, "-h", "yes", "-q", "yes"}, base, {}, installed);
    ASSERT_TRUE(i.finished);
    EXPECT_EQ(i.exitCode, 0) << i.err.toStdString();
    EXPECT_EQ(i.out, QStringLiteral("installed \n"));
    EXPECT_TRUE(QFileInfo::exists(installMark));
}

TEST_F(HeadlessRun, HelpMistakesAndFilesWithoutAScreen)
{
    // Help exits with 0, usage mistakes with 2 and files that need a screen with 1. A null err
    // requires stderr to be completely empty.
    const struct {
        const char* what;
        QStringList arguments;
        int exitCode;
        const char* out; // start of standard output; null: nothing asked of it
        const char* err; // part of standard error; null: empty
    } cases[] = {
        {"help", {"--help"}, 0, "Usage: vexa [options] [file ...]", nullptr},
        {"help wins over the rest", {"-m", "x.mac", "--help"}, 0, "Usage: vexa", nullptr},
        {"unknown option", {"--frobnicate"}, 2, nullptr, "vexa: unknown option --frobnicate"},
        {"option without value", {"-m"}, 2, nullptr, "vexa: the option -m needs a value"},
        {"files without a screen", {"some.vexa"}, 1, nullptr, "vexa: no display to open the files on"},
        {"files with a hidden run that quits",
         {"-h", "yes", "-q", "yes", "some.vexa"},
         1,
         nullptr,
         "vexa: no display to open the files on"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ChildRun r = runProgram(c.arguments, TestSupport::scratchDir());
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        if (c.out) {
            EXPECT_TRUE(r.out.startsWith(QLatin1String(c.out))) << r.out.toStdString();
        }
        if (c.err) {
            EXPECT_TRUE(r.err.contains(QLatin1String(c.err))) << r.err.toStdString();
        } else {
            EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        }
    }
}

// Saves and exports into a pipe nobody reads fail at once, saying so, and
// the run goes on; the open of such a pipe would otherwise wait for ever.
TEST_F(HeadlessRun, WritesIntoAPipeNobodyReadsFailAndTheRunGoesOn)
{
    const QString dir = TestSupport::scratchDir() + QStringLiteral("/fifo");
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString pipe = dir + QStringLiteral("/pipe");
    // mkfifo fails when the path already exists, so any pipe already there is removed first.
    QFile::remove(pipe);
    // The FIFO has no reader for the whole test; each write must notice this and fail instead of
    // waiting in open.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const struct {
        const char* what;
        const char* command;
        const char* reported;
    } cases[] = {
        {"saveas", "saveas pipe", "Save failed"},
        {"savepdf", "savepdf pipe", "Export failed"},
        {"savepng", "savepng pipe", "Export failed"},
        {"export", "export pipe 0 0", "Export failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString macro = scratchFile(QStringLiteral("fifo-%1.mac").arg(QLatin1String(c.what)),
                                          "fg 1 0 1 11 'x'\n" + QByteArray(c.command) + "\nprint after\n");
        const ChildRun r = runProgram({"-m", macro, "-h", "yes", "-q", "yes"}, dir);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, QStringLiteral("after \n"));
        EXPECT_TRUE(r.err.contains(QLatin1String(c.reported))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("nobody reads from the pipe"))) << r.err.toStdString();
        // The pipe must still exist and not be a regular file: the failed write left it in place.
        EXPECT_TRUE(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile());
    }
}

// A run that quits when done runs the macro's timer to its end first; a
// timer without an end cannot be waited for, which is said, and a failure.
TEST_F(HeadlessRun, ATimerRunsToItsEndBeforeTheRunQuits)
{
    // In the first case the macro's own run prints "run 1", then each of the five timed runs
    // prints its count, six lines in all. stoptimer at count 3 leaves four lines. A timer without
    // a count gives only the first line and a failure. The last case expects failures counted per
    // timed run.
    const struct {
        const char* what;
        const char* macro;
        int exitCode;
        const char* out;
        const char* err; // part of standard error; null: no message of ours
    } cases[] = {
        {"five timed runs", "print 'run' timercount\ntimer 0.05 5\n", 0,
         "run 1 \nrun 1 \nrun 2 \nrun 3 \nrun 4 \nrun 5 \n", nullptr},
        {"stopped by the macro",
         "print 'run' timercount\ntimer 0.05 5\nif timercount == 3\nstoptimer\nendif\n", 0,
         "run 1 \nrun 1 \nrun 2 \nrun 3 \n", nullptr},
        {"no end", "print 'run' timercount\ntimer 0.05\n", 1, "run 1 \n", "started a timer without an end"},
        {"timed runs that fail", "print 'run' timercount\ntimer 0.05 2\nif timercount > 0\nfoo\nendif\n", 1,
         "run 1 \nrun 1 \nrun 2 \n", "failed in 2 of its timed runs"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString macro = scratchFile(QStringLiteral("timer%1.mac").arg(n++), c.macro);
        const ChildRun r = runProgram({"-m", macro, "-h", "yes", "-q", "yes"}, TestSupport::scratchDir());
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_EQ(r.out, QLatin1String(c.out));
        if (c.err)
            EXPECT_TRUE(r.err.contains(QLatin1String(c.err))) << r.err.toStdString();
        else
            EXPECT_FALSE(r.err.contains(QStringLiteral("vexa:"))) << r.err.toStdString();
    }
}

// Ended by a signal in the middle of a macro, the program leaves none of its
// temporary files behind (the macro's source and inline perl files exist for
// the whole run) and ends as the signal ends a program.
TEST_F(HeadlessRun, TerminationSignalsRemoveTheTemporaryFiles)
{
    // sleep 60 keeps the macro busy long enough for the signal to arrive mid-run.
    const QString macro = scratchFile(QStringLiteral("sleeps.mac"), "print started\nsleep 60\n");
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        const QString temp = TestSupport::scratchDir() + QStringLiteral("/signal-%1").arg(signal);
        ASSERT_TRUE(QDir().mkpath(temp));
        // An own TMPDIR per signal means only this run's temporary files are counted, and a
        // separate XDG config folder keeps the run's configuration apart from the user's.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), temp);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), temp + QStringLiteral("/config"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(temp);
        p.start(programPath(), {"-m", macro, "-h", "yes", "-q", "yes"});
        ASSERT_TRUE(p.waitForStarted(10000));
        // The run has begun once its source file is there.
        bool running = false;
        // Polls up to 400 times at 50 ms each, about 20 seconds, until a vexa2_ file appears in
        // the private TMPDIR.
        for (int i = 0; i < 400 && !running; ++i) {
            p.waitForReadyRead(50);
            running = !QDir(temp).entryList({"vexa2_*"}, QDir::Files).isEmpty();
        }
        ASSERT_TRUE(running);
        ::kill(pid_t(p.processId()), signal);
        ASSERT_TRUE(p.waitForFinished(20000));
        // QProcess reports CrashExit for a child ended by a signal, which is how the program must
        // end after removing its files.
        EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(QDir(temp).entryList({"vexa2_*"}, QDir::Files), QStringList());
    }
}

namespace {

// Whether the process has ended: gone, or a zombie nobody reaped yet.
bool ended(qint64 pid)
{
    // /proc/<pid>/stat is gone once the process has been reaped, and that counts as ended.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    // The command name sits in parentheses and may itself hold spaces or parentheses, so the state
    // letter is looked for after the last ')'. For "1234 (perl) S 1", close is 10 and mid(12, 1)
    // is "S", so the process still runs.
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) == "Z";
}

} // namespace

// Perl ends with the program, however the program ends: a filter that
// loops for ever does not run on without its parent after a kill -9 or a
// kill -TERM of the program.
TEST_F(HeadlessRun, APerlFilterEndsWithTheProgram)
{
    // SIGKILL cannot be handled by the program, so that case checks that perl ends even when the
    // program runs none of its own code on the way out.
    for (const int signal : {SIGKILL, SIGTERM}) {
        SCOPED_TRACE(signal);
        const QString folder = TestSupport::scratchDir() + QStringLiteral("/perl-orphan-%1").arg(signal);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString pidFile = folder + QStringLiteral("/perl.pid");
        // perltimeout 600 keeps the time-out from ending the filter during the test. The inline
        // script writes its own pid ($$) to the file named by VEXA_TEST_PID_FILE, then loops for
        // ever.
        const QString macro
            = scratchFile(QStringLiteral("loops-%1.mac").arg(signal),
                          "perltimeout 600\nperlfilter all\n<perl>\n"
                          "open(my $f, '>', $ENV{VEXA_TEST_PID_FILE}) or die; print $f $$; close $f;\n"
                          "1 while 1;\n</perl>\n");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/config"));
        env.insert(QStringLiteral("VEXA_TEST_PID_FILE"), pidFile);
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(folder);
        p.start(programPath(), {"-m", macro, "-h", "yes", "-q", "yes"});
        ASSERT_TRUE(p.waitForStarted(10000));
        qint64 perl = 0;
        // Polls up to 600 times at 50 ms each, about 30 seconds, until the pid file holds a
        // positive number; toLongLong gives 0 for an empty or partly written file, so polling goes
        // on.
        for (int i = 0; i < 600 && perl <= 0; ++i) {
            p.waitForReadyRead(50);
            QFile f(pidFile);
            if (f.open(QIODevice::ReadOnly))
                perl = f.readAll().trimmed().toLongLong();
        }
        ASSERT_GT(perl, 0) << p.readAllStandardError().toStdString();
        // Perl must be alive before the kill, or the later check would prove nothing.
        EXPECT_FALSE(ended(perl));
        ::kill(pid_t(p.processId()), signal);
        ASSERT_TRUE(p.waitForFinished(20000));
        bool gone = false;
        // Once the program has finished, perl gets up to 200 times 50 ms, about 10 seconds, to
        // end.
        for (int i = 0; i < 200 && !gone; ++i) {
            gone = ended(perl);
            if (!gone)
                QThread::msleep(50);
        }
        // A perl that still runs is killed here so it does not outlive the test; the expectation
        // below still fails.
        if (!gone)
            ::kill(pid_t(perl), SIGKILL);
        EXPECT_TRUE(gone) << "perl " << perl << " runs on";
    }
}

// File, import, export and sub-view commands, run as macros through the
// real tokeniser on a scripted host; every file is really written and read.

#include "MacroFakes.h"

#include "io/DocumentArchive.h"
#include "io/MySQLQuery.h"
#include "io/PictureExport.h"
#include "platform/Alert.h"
#include "support/ChildProcess.h"
#include "support/LockedFolder.h"
#include "support/TestSupport.h"
#include "view/Subviews.h"
#include "view/VexaView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The fake host with views for its documents, sub-views, document files and
// a record of what the Channel Access and MySQL commands asked for.
class FilesHost : public FakeMacroHost {
public:
    // Owns every VexaView made for the host's documents, including those the reader builds for
    // stored sub-views. Each document's PV is a raw pointer into this vector, so the views live as
    // long as the host does.
    std::vector<std::unique_ptr<VexaView>> views;
    // Each entry is a short text built by one server override, so a test can compare the whole
    // sequence with a single list.
    QStringList requests; // in the order asked
    // When false, every server override returns the empty outcome from answer(), which lets a test
    // drive the failure path without a server.
    bool serverAnswers = true;
    // Only the most recent query is kept; each importMySQL call overwrites it.
    MySQLQuery lastQuery;
    int closes = 0;

    // A current document of two buffers (x = i, y = 10 i; 3 and 4 points)
    // drawn in a 400 by 300 view.
    VexaDocument* drawnDocument()
    {
        // Made current as both PD and MPD, with buffers of 3 and 4 points, so for example
        // DB[1]->y(3) is 30.
        VexaDocument* d = currentDocument({3, 4});
        // Without a view the picture commands would have nothing to draw; the 400 by 300 size is
        // what the export tests check against.
        attachView(*d);
        return d;
    }
    void attachView(VexaDocument& d)
    {
        // The view goes into the vector before its pointer is handed to the document, so the host
        // owns it from the start.
        views.push_back(std::make_unique<VexaView>(QSizeF(400, 300), &manager));
        views.back()->setVexaDocument(&d);
        // frameOf casts PV back to VexaView, so PV must point at a VexaView for that helper to
        // work.
        d.PV = views.back().get();
    }

    void setCurrentDoc(VexaDocument* document, VexaDocument* main) override
    {
        // Only records the pair; the sub-view and open tests read PD and MPD afterwards to see
        // where the run went.
        manager.PD = document;
        manager.MPD = main;
    }
    OpenedDocument openDocument(const QString& path) override
    {
        // Unlike addDocument, this document is default-constructed, so its manager is set by hand
        // before the reader sees it.
        auto d = std::make_unique<VexaDocument>();
        d->M = &manager;
        // Receives the views the reader builds for sub-views stored in the file.
        DocumentArchive::SubviewViews subviews;
        // As the controller does: what the reader came to goes back to the
        // run, which presents a refused file as its alert.
        const Outcome read = DocumentArchive::readFromFile(*d, path, subviews);
        // On a refused read nothing is kept: the document is destroyed with d, and the outcome
        // carries the reason back to the run, which then stops.
        if (!read.ok())
            return {nullptr, read};
        // The sub-view views move into the host so they outlive this call.
        for (auto& v : subviews)
            views.push_back(std::move(v));
        // The document is stored before attachView, so the pointer given to the view stays valid.
        documents.push_back(std::move(d));
        attachView(*documents.back());
        return {documents.back().get(), read};
    }
    void performClose(VexaDocument* document) override
    {
        // Counts first, then notifies Macro. The document stays in documents, so pointers a test
        // holds remain valid after a close.
        ++closes;
        Macro::documentWillClose(document);
    }
    VexaDocument* addSubview(VexaDocument& main, const QRectF& frame) override
    {
        // The sub-document starts bare. Subviews::attach takes ownership of it and returns its
        // view, which the host keeps like any other view.
        auto sub = std::make_unique<VexaDocument>();
        VexaDocument* d = sub.get();
        views.push_back(Subviews::attach(main, std::move(sub), frame));
        return d;
    }
    void removeSubview(VexaDocument& main, VexaDocument* subview) override
    {
        // Macro is told while the sub-document still exists; erasing its unique_ptr from SPD
        // destroys it.
        Macro::documentWillClose(subview);
        // A linear search that removes only the first match. A document not found in SPD leaves
        // SPD unchanged, and its view stays in views.
        for (auto it = main.SPD.begin(); it != main.SPD.end(); ++it)
            if (it->get() == subview) {
                main.SPD.erase(it);
                break;
            }
    }

    // arg on a double uses QString's default formatting, so 2.5 is recorded as "timeout 2.5".
    void epicsTimeout(double seconds) override { requests << QStringLiteral("timeout %1").arg(seconds); }
    void epicsAddrList(const QString& list) override { requests << QStringLiteral("addrlist ") + list; }
    // A server that does not answer: the failure as the controller would
    // hand it back (its alert is no part of these tests).
    Outcome answer() const
    {
        // The failure carries a text, standing for what the controller would pass back.
        return serverAnswers ? Outcome::done() : Outcome::empty(QStringLiteral("no answer"));
    }
    Outcome epicsMaxArray(const QString& bytes) override
    {
        // The request is recorded before answering, so even a failed call shows that it was made.
        requests << QStringLiteral("maxarray ") + bytes;
        return answer();
    }
    Outcome epicsSetVar(const QString& name, const QString& variable) override
    {
        requests << QStringLiteral("setvar %1 %2").arg(name, variable);
        return answer();
    }
    Outcome importEPICS(VexaDocument&, const QString& x, const QString& y) override
    {
        // An absent second name arrives as an empty string, giving "epics pv:x|".
        requests << QStringLiteral("epics %1|%2").arg(x, y);
        return answer();
    }
    Outcome importMySQL(VexaDocument&, const MySQLQuery& query) override
    {
        // The whole query is copied, so the test can check each field after the run.
        lastQuery = query;
        requests << QStringLiteral("mysql");
        return answer();
    }
};

QString scratch(const QString& name)
{
    // Joins with '/' and does not check that the file exists.
    return TestSupport::scratchDir() + QLatin1Char('/') + name;
}

QString writeScratch(const QString& name, const QByteArray& bytes)
{
    // Truncate makes a second write replace earlier content. The function returns an empty string
    // on an open failure or a short write, which is why callers assert a non-empty result.
    QFile f(scratch(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return QString();
    return f.fileName();
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A missing file and an empty file both give an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The run's console after the source ran, with "$dir" standing for the
// scratch folder.
QString run(FilesHost& host, const QString& source)
{
    QString text = source;
    // Every occurrence is replaced before tokenising.
    text.replace(QLatin1String("$dir"), TestSupport::scratchDir());
    // runMacro returns the whole console, including text from earlier runs on the same host. That
    // is why looping tests clear host.console before each run.
    return runMacro(host, text);
}

// --- pictures ----------------------------------------------------------------------------

TEST(FileCommands, PicturesAreWrittenAtTheirResolution)
{
    FilesHost host;
    host.drawnDocument();
    // Every command is expected to be silent; any failure would put text on the console.
    EXPECT_EQ(run(host,
                  QStringLiteral("atext bottom seconds\natext left volts\n"
                                 "savepng '$dir/a.png'\nsavepng '$dir/b.png' 300\n"
                                 "savejpg '$dir/c.jpg'\nsavejpg '$dir/d.jpg' 144\n"
                                 "savepdf '$dir/e.pdf'\nsaveeps '$dir/f.eps'")),
              QString());
    // The commands given without a resolution argument are expected at 72 dpi.
    const struct {
        const char* file;
        int dpi;
    } bitmaps[] = {{"a.png", 72}, {"b.png", 300}, {"c.jpg", 72}, {"d.jpg", 144}};
    for (const auto& b : bitmaps) {
        SCOPED_TRACE(b.file);
        const QImage image(scratch(QLatin1String(b.file)));
        ASSERT_FALSE(image.isNull());
        // The size is compared with PictureExport::imageSize rather than a fixed number, so the
        // test follows that function's rounding.
        EXPECT_EQ(image.size(), PictureExport::imageSize(QSizeF(400, 300), b.dpi));
        // Dots per metre times 0.0254 gives dpi: 300 dpi is about 11811 dots per metre, and 11811
        // × 0.0254 ≈ 300.0. The tolerance of 1 covers rounding to whole dots per metre.
        EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, b.dpi, 1.0);
    }
    // The PDF: one page of the view's size, its texts in embedded fonts.
    const QString pdf = scratch(QStringLiteral("e.pdf"));
    EXPECT_TRUE(readAll(pdf).startsWith("%PDF-"));
    // simplified() collapses runs of blanks, so the padded pdfinfo columns can be matched as
    // "Pages: 1 ".
    const QString info = TestSupport::popplerTool("pdfinfo", {pdf}).simplified();
    EXPECT_TRUE(info.contains(QStringLiteral("Pages: 1 "))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Page size: 400 x 300 pts"))) << info.toStdString();
    const QStringList fonts = TestSupport::pdfFonts(pdf);
    ASSERT_FALSE(fonts.isEmpty());
    // Every font row must end in " yes"; an empty list would pass the loop, which is why the
    // assertion above comes first.
    for (const QString& font : fonts)
        EXPECT_TRUE(font.endsWith(QStringLiteral(" yes"))) << font.toStdString();
    const QString text = TestSupport::popplerTool("pdftotext", {pdf, QStringLiteral("-")});
    // The axis texts set at the start of the run must come back as extractable text.
    for (const char* word : {"seconds", "volts", "0.8"})
        EXPECT_TRUE(text.contains(QLatin1String(word))) << word << "\n" << text.toStdString();
    // The EPS: the same graph in a box of its size, with its fonts.
    const QByteArray eps = readAll(scratch(QStringLiteral("f.eps")));
    EXPECT_TRUE(eps.startsWith("%!PS-Adobe")) << eps.left(40).constData();
    // The bounding box must match the view's 400 by 300 size.
    EXPECT_TRUE(eps.contains("%%BoundingBox: 0 0 400 300"));
    EXPECT_TRUE(eps.contains("%%BeginResource: font")) << eps.left(2000).constData();
}

TEST(FileCommands, AFailedExportIsAFailureKeepsTheOlderFileAndTheRunGoesOn)
{
    FilesHost host;
    host.drawnDocument();
    // The file holds plain bytes, not an image, so it reveals whether a failed savepng replaced
    // it.
    const QString kept = writeScratch(QStringLiteral("kept.png"), "older picture");
    // Covers a resolution of 0, a missing folder, a folder given as the target, and an export
    // aimed at a folder.
    const struct {
        const char* source;
        const char* path; // a file that must be as it was
    } cases[] = {
        {"savepng '$dir/kept.png' 0", "kept.png"},
        {"savepdf '$dir/no/such/folder/x.pdf'", nullptr},
        {"savejpg '$dir'", nullptr},
        {"export '$dir' 0 0", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        host.console.clear();
        // The trailing print shows whether the run went on after the failure.
        const QString console = run(host, QLatin1String(c.source) + QStringLiteral("\nprint after"));
        EXPECT_TRUE(console.startsWith(QStringLiteral("Export failed ("))) << console.toStdString();
        // The expected "\nafter " ends the error message with a newline and shows that print ran,
        // writing "after ".
        EXPECT_TRUE(console.endsWith(QStringLiteral("\nafter "))) << console.toStdString();
        EXPECT_EQ(host.lastFailures, 1);
        EXPECT_FALSE(host.lastStopped);
        if (c.path) {
            // Only the savepng case names a file that existed before.
            EXPECT_EQ(readAll(scratch(QLatin1String(c.path))), QByteArray("older picture"));
        }
    }
    EXPECT_FALSE(kept.isEmpty());
}

// Nothing can be made in the folder: each save and export says why, counts
// as a failure of the run, and leaves the file it would have replaced as it
// was, with nothing beside it.
TEST(FileCommands, AnUnwritableFolderKeepsItsFilesAndFailsTheCommand)
{
    FilesHost host;
    host.drawnDocument();
    const QString folder = scratch(QStringLiteral("locked"));
    const struct {
        const char* command;
        const char* file;
        const char* console;
    } cases[] = {
        {"saveas", "doc.vexa", "Save failed ("},   {"savepng", "pic.png", "Export failed ("},
        {"savejpg", "pic.jpg", "Export failed ("}, {"savepdf", "pic.pdf", "Export failed ("},
        {"saveeps", "pic.eps", "Export failed ("}, {"export", "data.txt", "Export failed ("},
    };
    QStringList files;
    // mkpath also succeeds when the folder already exists.
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const auto& c : cases) {
        // Each file holds its own name as its bytes, so comparing readAll(path) with c.file shows
        // it is unchanged.
        ASSERT_FALSE(writeScratch(QStringLiteral("locked/") + QLatin1String(c.file), c.file).isEmpty());
        files << QLatin1String(c.file);
    }
    // Sorted to match entryList's order by QDir::Name in the check below.
    files.sort();
    // The lock is taken after the files are written and is held for every case; the assertion
    // stops the test if it did not take effect.
    TestSupport::LockedFolder lock(folder);
    ASSERT_TRUE(lock.locked());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        host.console.clear();
        const QString path = folder + QLatin1Char('/') + QLatin1String(c.file);
        const QString console
            = run(host,
                  QStringLiteral("%1 '%2'%3\nprint after")
                      .arg(QLatin1String(c.command), path, QLatin1String(*c.command == 'e' ? " 0 0" : "")));
        EXPECT_TRUE(console.startsWith(QLatin1String(c.console))) << console.toStdString();
        EXPECT_TRUE(console.contains(path)) << console.toStdString();
        EXPECT_TRUE(console.endsWith(QStringLiteral("\nafter "))) << console.toStdString();
        EXPECT_EQ(host.lastFailures, 1);
        EXPECT_EQ(readAll(path), QByteArray(c.file));
        // Hidden and System are included, so any leftover file beside the originals would make the
        // listing differ.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), files);
    }
}

// --- ASCII export ------------------------------------------------------------------------

TEST(FileCommands, ExportWritesTheLastBufferOfTheSet)
{
    FilesHost host;
    VexaDocument* d = host.drawnDocument();
    // The errors are set on the first point of the 4-point buffer. The first exported line then
    // shows them only when that buffer is written with errors.
    d->DB[1]->setXDoubleErrorAt(0, 0.5);
    d->DB[1]->setYDoubleErrorAt(0, 0.25);
    // The expected lines show how each case resolves. Set "0,1" writes buffer 1 (the last of the
    // set): 4 lines, with errors. Mode 4 with set "1" writes the same buffer. Set "0" writes
    // buffer 0: 3 lines, without errors.
    const struct {
        const char* source;
        const char* firstLine;
        int lines;
    } cases[] = {
        {"export '$dir/x.txt' 0 0,1", "0\t0\t0.5\t0.25", 4},
        {"export '$dir/x.txt' 4 1", "0\t0\t0.5\t0.25", 4}, // an unknown mode is mode 0
        {"export '$dir/x.txt' 0 0", "0\t0", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(run(host, QLatin1String(c.source)), QString());
        // trimmed() drops the final newline, so the split count equals the number of rows.
        const QList<QByteArray> lines = readAll(scratch(QStringLiteral("x.txt"))).trimmed().split('\n');
        EXPECT_EQ(lines.size(), c.lines);
        // value(0) gives an empty array instead of failing if the file is empty.
        EXPECT_EQ(lines.value(0), QByteArray(c.firstLine));
    }
}

// --- document files ------------------------------------------------------------------------

TEST(FileCommands, SaveasWritesADocumentThatOpensEqual)
{
    FilesHost host;
    VexaDocument* d = host.drawnDocument();
    // Both values move away from the defaults, so equality after reopening shows they were saved.
    d->page.marginleft = 123;
    d->axes[AxisY1].axistext = QStringLiteral("volts");
    EXPECT_EQ(
        run(host, QStringLiteral("saveas '$dir/doc.vexa'\nopen '$dir/doc.vexa'\nsetcomment 0 reopened")),
        QString());
    // Two documents: the drawn one plus the one openDocument stored.
    ASSERT_EQ(host.documents.size(), 2u);
    VexaDocument* opened = host.documents.back().get();
    EXPECT_EQ(host.manager.PD, opened);
    EXPECT_EQ(host.manager.MPD, opened);
    // The rest of the run acted on the opened document.
    EXPECT_EQ(opened->DB[0]->comment, QStringLiteral("reopened"));
    // The saved original must not receive the comment made after the open.
    EXPECT_NE(d->DB[0]->comment, QStringLiteral("reopened"));
    EXPECT_EQ(opened->page, d->page);
    EXPECT_EQ(opened->axes, d->axes);
    ASSERT_EQ(opened->bufferCount(), 2);
    EXPECT_EQ(opened->DB[1]->nop(), 4);
    // y(3) is 30 because the buffers are built with y = 10 i.
    EXPECT_EQ(opened->DB[1]->y(3), 30.0);
}

// A failed open ends the run (what follows would act on the wrong
// document); a failed save or print is reported and the run goes on.
TEST(FileCommands, AFailedOpenEndsTheRunAFailedSaveOrPrintDoesNot)
{
    const struct {
        const char* source;
        const char* console; // the start of the console
        bool stops;
    } cases[] = {
        // The reader's alert has said why; the console stays quiet.
        {"open '$dir/missing.vexa'\nprint after", "", true},
        {"save\nprint after", "Save failed (the document has no file yet", false},
        {"saveas '$dir/no/such/folder/x.vexa'\nprint after", "Save failed (", false},
        {"printdoc\nprint after", "Print failed (", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        // A fresh host per case keeps the console, the failure count and the stopped flag to that
        // case alone.
        FilesHost host;
        host.drawnDocument();
        // The run's alerts go through the platform's Alert, so each case scripts them.
        ScriptedAlerts alerts;
        const QString console = run(host, QLatin1String(c.source));
        // An empty expected text means the console must stay empty.
        if (*c.console) {
            EXPECT_TRUE(console.startsWith(QLatin1String(c.console))) << console.toStdString();
        } else {
            EXPECT_EQ(console, QString());
        }
        // "after" appears exactly when the run did not stop.
        EXPECT_EQ(console.contains(QStringLiteral("after")), !c.stops);
        EXPECT_EQ(host.lastStopped, c.stops);
        EXPECT_EQ(host.lastFailures, 1);
    }
}

TEST(FileCommands, NewAndCloseMoveTheRun)
{
    FilesHost host;
    VexaDocument* first = host.drawnDocument();
    // The first newbuffer goes to the drawn document, giving it 3 buffers; after new, the last two
    // go to the new current document.
    EXPECT_EQ(run(host, QStringLiteral("newbuffer\nnew\nnewbuffer\nnewbuffer")), QString());
    ASSERT_EQ(host.newDocuments, 1);
    EXPECT_EQ(first->bufferCount(), 3);
    EXPECT_EQ(host.manager.PD->bufferCount(), 2);

    // After close the run goes on without a document: an open or a new
    // gives it one; a command that needs one ends it.
    EXPECT_EQ(run(host, QStringLiteral("close\nprint after\nnew\nnewbuffer")), QStringLiteral("after "));
    EXPECT_EQ(host.closes, 1);
    EXPECT_EQ(host.newDocuments, 2);
    EXPECT_EQ(host.manager.PD->bufferCount(), 1);
    EXPECT_FALSE(host.lastStopped);
    // Cleared so the expected text below is only this run's output.
    host.console.clear();
    EXPECT_EQ(run(host, QStringLiteral("close\nnewbuffer\nprint never")),
              QStringLiteral("No document for: newbuffer\n"));
    EXPECT_TRUE(host.lastStopped);
}

// --- imports -------------------------------------------------------------------------------

TEST(FileCommands, ImportReadsWithTheCommandsSettings)
{
    // A comment line, a line with a trailing word and a line with a trailing remark, separated by
    // ';'.
    const QByteArray text = "# comment line\n"
                            "1;10;100\n"
                            "2;20;200 skip\n"
                            "3;30;300 // tail\n";
    const QString path = writeScratch(QStringLiteral("data.txt"), text);
    const QString plain = writeScratch(QStringLiteral("plain.txt"), "1 10 0.5 0.25\n2 20 0.5 0.25\n");
    ASSERT_FALSE(path.isEmpty());
    ASSERT_FALSE(plain.isEmpty());
    const struct {
        const char* arguments;
        const char* buffers; // per buffer: its points "x:y" joined by blanks, buffers by " | "
    } cases[] = {
        {"'$dir/plain.txt' 0", "1:10 2:20 | 1:0.5 2:0.5 | 1:0.25 2:0.25"},
        {"'$dir/plain.txt' 1", "1:10 2:20"},
        {"'$dir/plain.txt' 2", ""},
        {"'$dir/data.txt' 0 ';' 2 0 c 'skip' '//'", "10:1 30:3 | 10:100 30:300"},
        {"'$dir/data.txt' 0 ';' 1 1", "0:1 1:2 2:3 | 0:10 1:20 2:30 | 0:100 1:200 2:300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        FilesHost host;
        VexaDocument* d = host.drawnDocument();
        // Clearing the buffers leaves only what the import added, so an empty expected text means
        // nothing was read.
        d->DB.clear();
        EXPECT_EQ(run(host, QStringLiteral("import ") + QLatin1String(c.arguments)), QString());
        QStringList buffers;
        for (const auto& b : d->DB) {
            QStringList points;
            for (int i = 0; i < b->nop(); ++i)
                points << QStringLiteral("%1:%2").arg(b->x(i)).arg(b->y(i));
            buffers << points.join(QLatin1Char(' '));
        }
        EXPECT_EQ(buffers.join(QStringLiteral(" | ")), QLatin1String(c.buffers));
    }
}

// Lines the import leaves out are told in passing: no alert, no failure of
// the run, and nothing at all for a clean file.
TEST(FileCommands, ImportTellsWhatItLeftOut)
{
    ASSERT_FALSE(writeScratch(QStringLiteral("units.txt"),
                              "1 2\n2 20,5 \xC2\xB0"
                              "C\n3 4\n")
                     .isEmpty());
    // The file is separated by tabs while the command asks for ';'.
    ASSERT_FALSE(writeScratch(QStringLiteral("tabs.txt"), "1\t10\n2\t20\n").isEmpty());
    // A file whose only non-numeric line is a header must produce no notice.
    ASSERT_FALSE(writeScratch(QStringLiteral("clean.txt"), "x y\n1 2\n3 4\n").isEmpty());
    const struct {
        const char* source;
        const char* notice; // empty: none
    } cases[] = {
        {"import '$dir/units.txt' 0",
         "1 line of \"units.txt\" was left out (line 2): characters outside plain ASCII"},
        {"import '$dir/tabs.txt' 0 ';'",
         "No line of \"tabs.txt\" holds the separator \";\": each line was read as one field"},
        {"import '$dir/clean.txt' 0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        FilesHost host;
        host.drawnDocument();
        ScriptedAlerts alerts;
        EXPECT_EQ(run(host, QLatin1String(c.source) + QStringLiteral("\nprint after")),
                  QStringLiteral("after "));
        EXPECT_EQ(host.lastFailures, 0);
        EXPECT_TRUE(alerts.requests().empty());
        // The whole notice list is compared, so it must hold exactly one notice or none.
        EXPECT_EQ(host.notices, *c.notice ? QStringList{QString::fromUtf8(c.notice)} : QStringList());
    }
}

TEST(FileCommands, ImportsThatReadNothingAreFailuresAndTheRunGoesOn)
{
    // A file with no numbers, which should make the import fail like a missing one.
    const QString empty = writeScratch(QStringLiteral("empty.txt"), "no numbers here\n");
    const QString bytes = writeScratch(QStringLiteral("seven.bin"), "1234567");
    ASSERT_FALSE(empty.isEmpty());
    ASSERT_FALSE(bytes.isEmpty());
    for (const char* source : {"import '$dir/missing.txt' 0", "import '$dir/empty.txt' 0",
                               "binaryimport '$dir/missing.bin' 0 0 0 2"}) {
        SCOPED_TRACE(source);
        FilesHost host;
        VexaDocument* d = host.drawnDocument();
        ScriptedAlerts alerts;
        const QString console = run(host, QLatin1String(source) + QStringLiteral("\nprint after"));
        EXPECT_TRUE(console.startsWith(QStringLiteral("Import failed"))) << console.toStdString();
        EXPECT_TRUE(console.endsWith(QStringLiteral("\nafter "))) << console.toStdString();
        EXPECT_EQ(host.lastFailures, 1);
        // A failed import adds no buffer; the document keeps its two.
        EXPECT_EQ(d->bufferCount(), 2);
    }
}

TEST(FileCommands, BinaryImportTakesOnlyKnownLayouts)
{
    QByteArray bytes;
    // Six doubles in the machine's byte order, 48 bytes, stored as three (x, y) pairs.
    for (double v : {1.0, 10.0, 2.0, 20.0, 3.0, 30.0})
        bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
    ASSERT_FALSE(writeScratch(QStringLiteral("pairs.bin"), bytes).isEmpty());
    const struct {
        const char* arguments;
        int newBuffers;
    } cases[] = {
        {"0 0 0 2 'from a file'", 1},
        {"0 1 0 3", 2}, // three whole columns of two numbers each
        {"4 0 0 2", 0},
        {"0 2 0 2", 0},
        {"0 0 2 2", 0},
        {"0 0 0 0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        FilesHost host;
        VexaDocument* d = host.drawnDocument();
        EXPECT_EQ(run(host, QStringLiteral("binaryimport '$dir/pairs.bin' ") + QLatin1String(c.arguments)),
                  QString());
        ASSERT_EQ(d->bufferCount(), 2 + c.newBuffers);
        // Only the first case names a comment, and it makes one buffer of the three pairs.
        if (c.newBuffers && QByteArray(c.arguments).contains("from")) {
            EXPECT_EQ(d->DB[2]->nop(), 3);
            // y(2) is 30, the y of the third pair.
            EXPECT_EQ(d->DB[2]->y(2), 30.0);
            EXPECT_EQ(d->DB[2]->comment, QStringLiteral("from a file"));
        }
    }
}

TEST(FileCommands, ServerCommandsPassTheirArguments)
{
    FilesHost host;
    host.drawnDocument();
    EXPECT_EQ(run(host,
                  QStringLiteral("epicstimeout 2.5\nepicsaddrlist '10.0.0.1 10.0.0.2'\n"
                                 "epicsmaxarray 100000\nepicssetvar v 'pv:one'\n"
                                 "epicsimport pv:x\nepicsimport pv:x pv:y\n"
                                 "mysqlimport db.example data reader secret 3300+6 'select x, y from t'")),
              QString());
    // The requests come in command order; the single-name epicsimport passes an empty y.
    EXPECT_EQ(host.requests,
              (QStringList{"timeout 2.5", "addrlist 10.0.0.1 10.0.0.2", "maxarray 100000", "setvar v pv:one",
                           "epics pv:x|", "epics pv:x|pv:y", "mysql"}));
    EXPECT_EQ(host.lastQuery.host, QStringLiteral("db.example"));
    EXPECT_EQ(host.lastQuery.db, QStringLiteral("data"));
    EXPECT_EQ(host.lastQuery.user, QStringLiteral("reader"));
    EXPECT_EQ(host.lastQuery.passwd, QStringLiteral("secret"));
    // The port argument is evaluated, so 3300+6 gives 3306.
    EXPECT_EQ(host.lastQuery.port, 3306);
    EXPECT_EQ(host.lastQuery.sql, QStringLiteral("select x, y from t"));

    // From here on every server override returns a failure.
    host.serverAnswers = false;
    for (const char* source : {"epicsimport pv:x", "epicssetvar v pv", "epicsmaxarray lots",
                               "mysqlimport h d u p 3306 'select 1'"}) {
        SCOPED_TRACE(source);
        host.console.clear();
        const QString console = run(host, QLatin1String(source) + QStringLiteral("\nprint after"));
        EXPECT_TRUE(console.endsWith(QStringLiteral("\nafter "))) << console.toStdString();
        EXPECT_EQ(host.lastFailures, 1);
        // A failure from a server counts against the run but does not stop it.
        EXPECT_FALSE(host.lastStopped);
    }

    // No message shows the password: not that of a failed import, nor
    // that of a command with a wrong number of arguments.
    for (const char* source : {"mysqlimport 127.0.0.1 vexatest vexa s3cr3t 46097 'select 1'",
                               "MySQLImport 127.0.0.1 vexatest vexa s3cr3t 46097 'select 1' extra"}) {
        SCOPED_TRACE(source);
        host.console.clear();
        host.errors.clear();
        run(host, QLatin1String(source));
        // Exactly one error text per run; the check expects the password masked by eight asterisks
        // in it.
        ASSERT_EQ(host.errors.size(), 1);
        EXPECT_FALSE(host.console.contains(QStringLiteral("s3cr3t"))) << host.console.toStdString();
        EXPECT_TRUE(host.errors[0].contains(QStringLiteral("vexatest vexa ******** 46097")))
            << host.errors[0].toStdString();
    }
}

// --- sub-views ------------------------------------------------------------------------------

QRectF frameOf(const VexaDocument* d)
{
    // Valid only for documents whose PV points at a VexaView.
    return static_cast<VexaView*>(d->PV)->frame();
}

TEST(FileCommands, SubviewsAreMadeSizedSwitchedAndDeleted)
{
    FilesHost host;
    VexaDocument* main = host.drawnDocument();
    // Arguments are width, height, x, y, so "200 150 50 60" gives the frame (50, 60, 200, 150).
    // "subview 5 100 0 0" makes no sub-view, so each newbuffer goes to the newest sub-view: the
    // first gets 1 buffer, the second 2.
    EXPECT_EQ(run(host,
                  QStringLiteral("subview 200 150 50 60\nnewbuffer\nsubview 5 100 0 0\n"
                                 "subview 100 80 10 20\nnewbuffer\nnewbuffer")),
              QString());
    ASSERT_EQ(main->SPD.size(), 2u);
    VexaDocument* first = main->SPD[0].get();
    VexaDocument* second = main->SPD[1].get();
    EXPECT_EQ(frameOf(first), QRectF(50, 60, 200, 150));
    EXPECT_EQ(frameOf(second), QRectF(10, 20, 100, 80));
    EXPECT_TRUE(first->subview);
    EXPECT_EQ(first->MPD, main);
    EXPECT_EQ(first->bufferCount(), 1);
    EXPECT_EQ(second->bufferCount(), 2);
    EXPECT_EQ(main->bufferCount(), 2);
    // The run ends on the second sub-view, with main still the main document.
    EXPECT_EQ(host.manager.PD, second);
    EXPECT_EQ(host.manager.MPD, main);

    // Index 0 is the main document and 1 onward follow SPD order. The "changeview 3" case expects
    // the current document to stay the first sub-view, set by the case before it.
    const struct {
        const char* source;
        VexaDocument* target; // gets the buffer the source ends with
    } switches[] = {
        {"changeview 1", first},
        {"changeview 3", first}, // out of range: stays where it was
        {"changeview 0", main},
        {"changeview 2", second},
    };
    for (const auto& s : switches) {
        SCOPED_TRACE(s.source);
        const int before = s.target->bufferCount();
        EXPECT_EQ(run(host, QLatin1String(s.source) + QStringLiteral("\nnewbuffer")), QString());
        EXPECT_EQ(s.target->bufferCount(), before + 1);
        EXPECT_EQ(host.manager.PD, s.target);
    }

    // sizeview acts on a sub-view only, with sizes above 5 and a place in
    // the main view.
    for (const char* source : {"sizeview 120 90 5 6", "sizeview 5 90 1 1", "sizeview 120 90 -1 0"})
        EXPECT_EQ(run(host, QLatin1String(source)), QString());
    EXPECT_EQ(frameOf(second), QRectF(5, 6, 120, 90));
    // On the main document sizeview leaves the frame at the origin with the view's size.
    EXPECT_EQ(run(host, QStringLiteral("changeview 0\nsizeview 120 90 5 6")), QString());
    EXPECT_EQ(frameOf(main), QRectF(0, 0, 400, 300));

    // Deleting the current sub-view moves the run to the main document.
    const int mainBuffers = main->bufferCount();
    // Deleting the current sub-view moves the run to the main document, so newbuffer lands there.
    EXPECT_EQ(run(host, QStringLiteral("changeview 2\ndeleteview 2\nnewbuffer")), QString());
    ASSERT_EQ(main->SPD.size(), 1u);
    EXPECT_EQ(main->SPD[0].get(), first);
    EXPECT_EQ(main->bufferCount(), mainBuffers + 1);
    // An index past the end is a no-op; ALL removes the remaining sub-view, and the run is again
    // on main.
    EXPECT_EQ(run(host, QStringLiteral("deleteview 5\nchangeview 1\ndeleteview ALL\nnewbuffer")), QString());
    EXPECT_TRUE(main->SPD.empty());
    EXPECT_EQ(main->bufferCount(), mainBuffers + 2);
    EXPECT_EQ(host.manager.PD, main);
    // The lowercase form with no sub-views left must still run quietly.
    EXPECT_EQ(run(host, QStringLiteral("deleteview all")), QString());
}

TEST(FileCommands, ASubviewCommandOnASubviewMakesItsSiblingInTheMainDocument)
{
    FilesHost host;
    VexaDocument* main = host.drawnDocument();
    // The second subview command is given while the first sub-view is current, yet both end up in
    // main's SPD. The 100000-wide one is refused, so the count stays at 2.
    EXPECT_EQ(run(host,
                  QStringLiteral("subview 100 100 0 0\nsubview 80 80 10 10\n"
                                 "subview 100000 80 0 0")),
              QString());
    ASSERT_EQ(main->SPD.size(), 2u);
    EXPECT_TRUE(main->SPD[1]->SPD.empty());
    EXPECT_TRUE(main->SPD[0]->SPD.empty());
}

} // namespace

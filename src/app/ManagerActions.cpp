// The menu actions of the controller that exist so far: document files,
// imports, exports, printing, scaling. Each acts on the current document
// and beeps without one.

#include "app/Manager.h"

#include "app/AlertQuestions.h"
#include "app/DocumentWindowQt.h"
#include "app/PanelAccessories.h"
#include "app/Printing.h"
#include "io/ASCIIExportFile.h"
#include "io/AsciiImport.h"
#include "io/BinaryImport.h"
#include "io/DocumentArchive.h"
#include "io/PictureExport.h"
#include "model/VexaDocument.h"
#include "platform/UserDefaults.h"
#include "view/GraphWidget.h"
#include "view/VexaView.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>

#include <functional>

namespace {

const QString documentSuffix = QStringLiteral("vexa");

} // namespace

// --- document files ------------------------------------------------------------------------------

void Manager::openDocumentFile()
{
    FilePanels::Request r;
    r.kind = FilePanels::Request::Open;
    r.title = QStringLiteral("Open");
    r.directory = filePanels_.directory();
    r.suffix = documentSuffix;
    r.multiple = true;
    // A refused file has been reported by the reader; the others still open.
    for (const QString& path : filePanels_.ask(r))
        if (openDocumentAtPath(path))
            noteRecentFile(path);
}

// Records the window's position and graph size beside the document when it has a window, and
// writes no frame otherwise. The window's file path, edited flag and the recent-file list change
// only after the write succeeds, so a failed save leaves the document marked edited and returns
// the writer's own outcome.
Outcome Manager::writeDocument(VexaDocument& document, const QString& path)
{
    DocumentWindowQt* w = windowOf(&document);
    DocumentArchive::WindowFrame frame;
    if (w) {
        frame.x = w->x();
        frame.y = w->y();
        frame.contentWidth = w->graphWidget().width();
        frame.contentHeight = w->graphWidget().height();
    }
    if (Outcome written = DocumentArchive::writeToFile(document, path, w ? &frame : nullptr); !written.ok())
        return written;
    if (w) {
        w->setFilePath(path);
        w->setDocumentEdited(false);
    }
    noteRecentFile(path);
    // The saved path becomes the remembered "document" entry only when the current document is
    // this one, or has this one as its MPD, and is not a subview; saving another document leaves
    // the entry alone.
    if (current.document && (current.document == &document || current.document->MPD == &document)
        && !current.document->subview)
        SV.insert(QStringLiteral("document"), path);
    return Outcome::done();
}

// The panel starts at the document's own file when it has one, else in the panel's last directory;
// a cancelled panel yields an empty string, which every caller treats as cancel.
QString Manager::askDocumentPath(VexaDocument& document)
{
    FilePanels::Request r;
    r.kind = FilePanels::Request::Save;
    r.title = QStringLiteral("Save As");
    const QString file = filePathOf(&document);
    r.directory = file.isEmpty() ? filePanels_.directory() : file;
    r.suffix = documentSuffix;
    const QStringList paths = filePanels_.ask(r);
    return paths.isEmpty() ? QString() : paths.front();
}

namespace {

// Maps a document to its MPD when it has one, so saving through a document with an MPD writes that
// MPD; a document without one maps to itself and null stays null.
VexaDocument* mainDocumentOf(VexaDocument* document)
{
    return document && document->MPD ? document->MPD : document;
}

} // namespace

// A document that has never been saved has no path, so Save falls through to the Save As panel;
// the result is the negation of what Alert::show returns for the write outcome.
bool Manager::saveDocument()
{
    if (!current.main) {
        Alert::beep();
        return false;
    }
    const QString path = filePathOf(current.main);
    if (path.isEmpty())
        return saveDocumentAs();
    return !Alert::show(writeDocument(*current.main, path));
}

bool Manager::saveDocumentAs()
{
    if (!current.main) {
        Alert::beep();
        return false;
    }
    const QString path = askDocumentPath(*current.main);
    // current.main is read again after the panel returns; if it is null by then, nothing is
    // written.
    if (path.isEmpty() || !current.main)
        return false;
    return !Alert::show(writeDocument(*current.main, path));
}

// Unlike the menu action, this takes any document and reports through an Outcome instead of
// beeping.
Outcome Manager::saveDocument(VexaDocument* document)
{
    VexaDocument* main = mainDocumentOf(document);
    if (!main)
        return Outcome::failed(QStringLiteral("there is no document"));
    QString path = filePathOf(main);
    if (path.isEmpty()) {
        path = askDocumentPath(*main);
        // With windows shown an empty path means the user cancelled; without them no panel could
        // be answered, so the caller is told to give a path to saveas instead.
        if (path.isEmpty())
            return windowsShown() ? Outcome::cancelled()
                                  : Outcome::failed(QStringLiteral(
                                      "the document has no file yet; save it with saveas and a path"));
    }
    return saveDocumentAs(main, path);
}

// Writes straight to the given path with no panel, after the same mapping to the main document as
// saveDocument.
Outcome Manager::saveDocumentAs(VexaDocument* document, const QString& path)
{
    VexaDocument* main = mainDocumentOf(document);
    if (!main)
        return Outcome::failed(QStringLiteral("there is no document"));
    return writeDocument(*main, path);
}

void Manager::closeDocument()
{
    // Closes the window of current.document, which may differ from current.main, the document that
    // saving and printing use.
    if (DocumentWindowQt* w = windowOf(current.document))
        w->close();
    else
        Alert::beep();
}

void Manager::printDocument()
{
    DocumentWindowQt* w = windowOf(current.main);
    if (!w) {
        Alert::beep();
        return;
    }
    QString why;
    // A missing printing facility is reported with the reason Printing::get filled in, and no
    // print panel opens.
    if (!Printing::get(why)) {
        Alert::run(QStringLiteral("Vexa"), Printing::unavailableMessage(why));
        return;
    }
    w->printShowingPrintPanel(true);
}

Outcome Manager::printDocument(VexaDocument* document)
{
    DocumentWindowQt* w = windowOf(document);
    if (!w)
        return Outcome::failed(QStringLiteral("the document has no window"));
    // Nobody could answer a print panel: the default printer it is.
    QString why;
    const Printing* printing = Printing::get(why);
    if (!printing)
        return Outcome::failed(Printing::unavailableMessage(why));
    // The print panel is shown only when windows are; without them the default printer is required
    // up front, since nothing else could choose one.
    const bool ask = windowsShown();
    if (!ask && !printing->hasDefaultPrinter())
        return Outcome::failed(QStringLiteral("no printer is available"));
    bool cancelled = false;
    // A successful print returns an empty Outcome; otherwise the cancelled flag set by the window
    // separates a cancelled panel from a printer that failed to open.
    if (w->printShowingPrintPanel(ask, &cancelled))
        return {};
    if (cancelled)
        return Outcome::cancelled();
    return Outcome::failed(QStringLiteral("the printer could not be opened"));
}

// --- imports ---------------------------------------------------------------------------------------

namespace {

// The files an import reads, asked for in an open panel; none (after a beep) when there
// is no document to import into.
QStringList askImportFiles(Manager& m, const QString& title, const QString& directory, QWidget* accessory)
{
    if (!m.current.document) {
        Alert::beep();
        return {};
    }
    FilePanels::Request r;
    r.kind = FilePanels::Request::Open;
    r.title = title;
    r.directory = directory;
    r.multiple = true;
    r.accessory = accessory;
    // Goes through the filePanels() accessor because this helper is not a member of Manager.
    return m.filePanels().ask(r);
}

} // namespace

void Manager::importFile()
{
    const QStringList paths = askImportFiles(*this, QStringLiteral("Import ASCII"), filePanels_.directory(),
                                             panelAccessories().importAccView);
    if (!paths.isEmpty()) {
        // Only the first file's folder is remembered, so the next panel opens where this selection
        // was made.
        filePanels_.rememberFolderOf(paths.front());
        // The import reports what it cannot read; a file without numbers
        // adds nothing.
        for (const QString& path : paths)
            if (current.document)
                tellImport(*current.document,
                           ASCIIImport::importFile(*current.document, panelAccessories().asciiOptions(path)));
    }
    // Also after Cancel: the panel opens next time as it was left.
    if (current.document)
        panelAccessories().storeAscii(UserDefaults::standard());
}

void Manager::tellImport(VexaDocument& document, const ImportOutcome& outcome)
{
    // The outcome is shown first, then each notice it carries is posted to the document that
    // received the import.
    Alert::show(outcome);
    for (const QString& text : outcome.notices())
        notice(&document, text);
}

void Manager::binaryImport()
{
    const QStringList paths = askImportFiles(*this, QStringLiteral("Binary Import"), filePanels_.directory(),
                                             panelAccessories().binAccView);
    if (!paths.isEmpty()) {
        filePanels_.rememberFolderOf(paths.front());
        // Settings are read once before the loop, so every selected file is read with the same
        // type, mode, swap and columns.
        const PanelAccessories::BinarySettings b = panelAccessories().binarySettings();
        for (const QString& path : paths)
            if (current.document)
                Alert::show(BinaryImport::binaryImport(*current.document, path, b.type, b.mode, b.swap,
                                                       b.columns, QString(), QString(),
                                                       AlertQuestions::instance()));
    }
    // Stored even after Cancel, like the ASCII settings, as long as a document exists.
    if (current.document)
        panelAccessories().storeBinary(UserDefaults::standard());
}

// --- exports ----------------------------------------------------------------------------------------

void Manager::exportASCII()
{
    if (!noSelectWarn()) {
        // Without a document noSelectWarn has beeped already.
        if (current.document)
            Alert::beep();
        return;
    }
    FilePanels::Request r;
    r.kind = FilePanels::Request::Save;
    r.title = QStringLiteral("Export ASCII");
    // No suffix is set, so the chosen path is used as typed.
    r.directory = filePanels_.directory();
    const QStringList paths = filePanels_.ask(r);
    // The current document is checked again after the panel, and only the first chosen path is
    // exported.
    if (paths.isEmpty() || !current.document)
        return;
    Alert::show(ASCIIExportFile::exportASCII(*current.document, paths.front()));
}

namespace {

enum class PictureKind { PDF, EPS, JPG, PNG };

void exportPicture(Manager& m, PictureKind kind)
{
    if (!m.current.main) {
        Alert::beep();
        return;
    }
    // Indexed by the PictureKind value, so the rows must stay in the enum's order.
    static const struct {
        const char* title;
        const char* suffix;
    } panels[] = {
        {"Save document as PDF", "pdf"},
        {"Save document as EPS", "eps"},
        {"Save document as JPG", "jpg"},
        {"Save document as PNG", "png"},
    };
    const auto& p = panels[int(kind)];
    FilePanels::Request r;
    r.kind = FilePanels::Request::Save;
    r.title = QLatin1String(p.title);
    r.suffix = QLatin1String(p.suffix);
    // Only the bitmap formats get the resolution accessory; the vector formats take no resolution.
    const bool bitmap = kind == PictureKind::JPG || kind == PictureKind::PNG;
    if (bitmap)
        r.accessory = m.panelAccessories().resolutionAccView;
    const QStringList paths = m.filePanels().ask(r);
    if (paths.isEmpty() || !m.current.main)
        return;
    VexaDocument& d = *m.current.main;
    Outcome saved;
    switch (kind) {
    case PictureKind::PDF:
        saved = PictureExport::savePDF(d, paths.front());
        break;
    case PictureKind::EPS:
        saved = PictureExport::saveEPS(d, paths.front());
        break;
    case PictureKind::JPG:
        // The resolution is read after the panel closes, so it reflects what the user set in the
        // accessory.
        saved = PictureExport::saveJPG(d, paths.front(), m.panelAccessories().resolutionDpi());
        break;
    case PictureKind::PNG:
        saved = PictureExport::savePNG(d, paths.front(), m.panelAccessories().resolutionDpi());
        break;
    }
    Alert::show(saved);
}

} // namespace

void Manager::savePDF()
{
    exportPicture(*this, PictureKind::PDF);
}

void Manager::saveEPS()
{
    exportPicture(*this, PictureKind::EPS);
}

void Manager::saveJPG()
{
    exportPicture(*this, PictureKind::JPG);
}

void Manager::savePNG()
{
    exportPicture(*this, PictureKind::PNG);
}

// --- scaling ---------------------------------------------------------------------------------------------

void Manager::rescale(VexaDocument* /*sender*/)
{
    if (!current.document) {
        Alert::beep();
        return;
    }
    // The document is replotted after rescaling, whereas upscale and downscale below do not call
    // replot here.
    current.document->rescale(true, axis12());
    current.document->replot();
}

void Manager::upscale()
{
    if (!current.document) {
        Alert::beep();
        return;
    }
    // Uses the same 10.0 and ZoomXY as downscale, plus a trailing true that downscale does not
    // pass.
    current.document->upscale(10.0, ZoomXY, axis12(), true);
}

void Manager::downscale()
{
    if (!current.document) {
        Alert::beep();
        return;
    }
    current.document->downscale(10.0, ZoomXY, axis12());
}

#include "app/ClipboardActions.h"

#include "app/Manager.h"

#include "app/DocumentWindowQt.h"
#include "io/AsciiImport.h"
#include "io/CommaUse.h"
#include "io/PictureExport.h"
#include "model/DataBuffer.h"
#include "model/UndoableEdits.h"
#include "model/VexaDocument.h"
#include "platform/Alert.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/Picture.h"
#include "platform/UserDefaults.h"
#include "view/Graphic.h"
#include "view/VexaView.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImageWriter>
#include <QMimeData>

#include <tuple>

namespace {

const QString pdfType = QStringLiteral("application/pdf");
const QString tiffType = QStringLiteral("image/tiff");
const QString pngType = QStringLiteral("image/png");

QClipboard* clipboard()
{
    return QGuiApplication::clipboard();
}

void pasteError(const QString& message)
{
    Alert::run(QStringLiteral("Paste Error"), message, {QStringLiteral("Ok")});
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly))
        return {};
    QImageWriter writer(&buffer, format);
    return writer.write(image) ? bytes : QByteArray();
}

QByteArray archivedGraphic(const Graphic& graphic)
{
    KeyedArchiver coder;
    coder.encodeObject(QStringLiteral("root"), graphic);
    return coder.encodedData();
}

// The graphic of an archive of one graphic; nothing, with the reason, for
// bytes that hold none.
std::unique_ptr<Graphic> graphicFromArchive(const QByteArray& bytes, QString* why)
{
    KeyedUnarchiver coder(bytes);
    QString damage;
    Graphic::Record::registerClass(coder, [&damage](const QString& reason, bool) { damage = reason; });
    const auto record = coder.decodeObject<Graphic::Record>(QStringLiteral("root"));
    std::unique_ptr<Graphic> graphic = record ? record->take() : nullptr;
    if (!coder.ok() || !graphic) {
        *why = !coder.ok()      ? coder.errorString()
            : !damage.isEmpty() ? damage
                                : QStringLiteral("no graphic in the data");
        return nullptr;
    }
    return graphic;
}

// A pasted picture as a new graphic of the document, the current one:
// centred in the view, placed and sized as a picture dropped there.
void pastePicture(VexaDocument& d, Picture picture)
{
    auto* view = dynamic_cast<VexaView*>(d.PV);
    const QSizeF size = view ? view->boundsSize() : QSizeF();
    if (!view || !view->addPicture(std::move(picture), QPointF(size.width() / 2, size.height() / 2)))
        pasteError(QStringLiteral("The pasted picture has no size"));
}

} // namespace

QString ClipboardActions::bufferMimeType()
{
    return QStringLiteral("application/x-vexa-buffer");
}

QString ClipboardActions::graphicMimeType()
{
    return QStringLiteral("application/x-vexa-graphic");
}

// --- copy and cut ---------------------------------------------------------------------------------

void ClipboardActions::copy()
{
    if (!m_.current.document) {
        Alert::beep();
        return;
    }

    // From the inspector window: the buffers selected in its list.
    if (QApplication::activeWindow() == m_.inspectorWindow()) {
        std::vector<const DataBuffer*> buffers;
        for (int row : m_.selectedBuffers())
            buffers.push_back(m_.current.document->DB[std::size_t(row)].get());
        if (buffers.empty())
            return;
        auto* data = new QMimeData;
        data->setData(bufferMimeType(), DataBuffer::archivedBuffers(buffers));
        clipboard()->setMimeData(data);
        return;
    }

    // The current graphic, for documents of ours, with a PDF of the graph
    // for other programs.
    if (auto* graphic = dynamic_cast<Graphic*>(m_.current.graphic)) {
        pasteOffset_ = 0;
        const QByteArray pdf = graphPDF().first;
        auto* data = new QMimeData;
        data->setData(graphicMimeType(), archivedGraphic(*graphic));
        if (!pdf.isEmpty())
            data->setData(pdfType, pdf);
        clipboard()->setMimeData(data);
        return;
    }

    // The whole graph as a picture: a PDF page for programs that keep
    // vectors, bitmaps for the others.
    auto [pdf, outcome] = graphPDF();
    auto* view = pdf.isEmpty() ? nullptr : dynamic_cast<VexaView*>(m_.current.main->PV);
    QImage picture;
    if (view)
        std::tie(picture, outcome) = PictureExport::image(*view, 72, false);
    if (picture.isNull()) {
        Alert::run(QStringLiteral("Copy Error"), outcome.message(), {QStringLiteral("Ok")});
        return;
    }
    auto* data = new QMimeData;
    data->setData(pdfType, pdf);
    data->setData(tiffType, encoded(picture, "tiff"));
    data->setData(pngType, encoded(picture, "png"));
    clipboard()->setMimeData(data);
}

std::pair<QByteArray, Outcome> ClipboardActions::graphPDF() const
{
    auto* view = m_.current.main ? dynamic_cast<VexaView*>(m_.current.main->PV) : nullptr;
    if (!view)
        return {QByteArray(), Outcome::failed(QStringLiteral("the graph has no view to copy"))};
    return PictureExport::pdfData(*view);
}

void ClipboardActions::cut()
{
    auto* graphic = m_.current.document ? dynamic_cast<Graphic*>(m_.current.graphic) : nullptr;
    if (!graphic) {
        Alert::beep();
        return;
    }
    pasteOffset_ = 0;
    auto* data = new QMimeData;
    data->setData(graphicMimeType(), archivedGraphic(*graphic));
    clipboard()->setMimeData(data);
    // Taking it out lets the controller go of it and replots.
    const GraphicItem* cutOut = graphic;
    UndoableEdits::removeGraphics(
        *m_.current.document, [cutOut](const GraphicItem& g) { return &g == cutOut; }, UndoStep::Cut);
}

// --- paste --------------------------------------------------------------------------------------------

namespace {

// Text is imported as an ASCII file would be: numbers picked out of each
// line, x in the first column, dates recognised.
//
// Commas are decimal commas when the user's import settings say commas do not
// separate, or when the text leaves no doubt (a spreadsheet's columns of a
// decimal-comma desktop); otherwise they stand between numbers, as the
// import's default has it. Either way the user is told how they were read:
// the two readings give different numbers from the same text.
void pasteText(MacroHost& host, VexaDocument& document, const QString& text)
{
    ASCIIImport::ImportOptions options;
    options.source = QStringLiteral("Pasteboard");
    const UserDefaults& store = UserDefaults::standard();
    const QString commaSetting = QStringLiteral("ImportCommaSep");
    const bool commasMaySeparate = !store.contains(commaSetting) || store.boolForKey(commaSetting);
    const CommaUse commas = commaUseOf(text);
    const bool decimalCommas
        = commas == CommaUse::Decimal || (commas == CommaUse::Separator && !commasMaySeparate);
    options.commaSeparates = !decimalCommas;
    const ImportOutcome outcome = ASCIIImport::importText(document, text, options);
    if (outcome.ok() && commas != CommaUse::None)
        host.notice(&document,
                    decimalCommas ? QStringLiteral("Commas in the pasted text were read as decimal commas: "
                                                   "\"2,5\" is 2.5")
                                  : QStringLiteral("Commas in the pasted text were read between numbers: "
                                                   "\"2,5\" is 2 and 5"));
    for (const QString& notice : outcome.notices())
        host.notice(&document, notice);
    if (outcome.ok() || Alert::show(outcome))
        return;
    if (outcome.message().startsWith(QStringLiteral("No numbers")))
        pasteError(QStringLiteral("The pasted text holds no numbers"));
    else if (text.contains(QChar(0)))
        pasteError(QStringLiteral("The pasted text is not plain text"));
}

} // namespace

void ClipboardActions::paste()
{
    if (!m_.current.document) {
        Alert::beep();
        return;
    }
    const QMimeData* data = clipboard()->mimeData();
    if (!data)
        return;
    VexaDocument& d = *m_.current.document;

    if (data->hasText()) {
        const auto before = UndoableEdits::buffersOf(d);
        pasteText(m_, d, data->text());
        if (UndoableEdits::buffersOf(d) != before) {
            UndoableEdits::beginStep(d, UndoStep::Paste);
            UndoableEdits::tookInBuffers(d, before);
            UndoableEdits::endStep(d);
        }
        return;
    }
    if (data->hasFormat(graphicMimeType())) {
        QString why;
        std::unique_ptr<Graphic> graphic = graphicFromArchive(data->data(graphicMimeType()), &why);
        if (!graphic) {
            pasteError(QStringLiteral("The pasted graphic could not be read: %1").arg(why));
            return;
        }
        graphic->setup(&m_, &d);
        // Each paste lands 20 points further along, measured in view points
        // whatever the graphic is anchored to.
        const int mode = graphic->posmode;
        double x1, y1, x2, y2;
        graphic->getPoints(x1, y1, x2, y2);
        graphic->posmode = 0;
        graphic->setPoints(x1, y1, x2, y2);
        pasteOffset_ += 20;
        graphic->setPoints(x1 + pasteOffset_, y1 + pasteOffset_, x2 + pasteOffset_, y2 + pasteOffset_);
        graphic->getPoints(x1, y1, x2, y2);
        graphic->posmode = mode;
        graphic->setPoints(x1, y1, x2, y2);
        GraphicItem* pasted = graphic.get();
        const auto before = UndoableEdits::graphicsOf(d);
        d.G.push_back(std::move(graphic));
        UndoableEdits::beginStep(d, UndoStep::Paste);
        UndoableEdits::tookInGraphics(d, before);
        UndoableEdits::endStep(d);
        m_.setCurrentGraphic(pasted);
        d.replot();
        return;
    }
    if (data->hasFormat(bufferMimeType())) {
        auto [buffers, outcome] = DataBuffer::buffersFromArchive(data->data(bufferMimeType()));
        if (!buffers) {
            pasteError(QStringLiteral("The pasted buffers could not be read: %1").arg(outcome.message()));
            return;
        }
        const auto before = UndoableEdits::buffersOf(d);
        UndoableEdits::beginStep(d, UndoStep::Paste);
        d.appendBuffers(std::move(*buffers), AxisPair(m_.axis12()), VexaDocument::Redraw::Later);
        UndoableEdits::tookInBuffers(d, before);
        UndoableEdits::endStep(d);
        d.replot();
        return;
    }
    for (const QString& type : {pdfType, tiffType, pngType}) {
        if (!data->hasFormat(type))
            continue;
        Outcome outcome;
        std::optional<Picture> picture = Picture::fromData(data->data(type), &outcome);
        if (!picture) {
            pasteError(QStringLiteral("The pasted picture could not be read: %1").arg(outcome.message()));
            return;
        }
        const auto before = UndoableEdits::graphicsOf(d);
        pastePicture(d, std::move(*picture));
        if (UndoableEdits::graphicsOf(d) != before) {
            UndoableEdits::beginStep(d, UndoStep::Paste);
            UndoableEdits::tookInGraphics(d, before);
            UndoableEdits::endStep(d);
        }
        return;
    }
}

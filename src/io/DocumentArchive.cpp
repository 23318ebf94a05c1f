#include "io/DocumentArchive.h"

#include "expression/ExpressionMath.h"
#include "io/ArchiveReader.h"
#include "io/ItemArchive.h"
#include "io/StyleGroupArchive.h"
#include "model/DataBuffer.h"
#include "model/VexaDocument.h"
#include "platform/AtomicFile.h"
#include "platform/BinaryArchive.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/RegularFile.h"
#include "platform/Version.h"
#include "view/Subviews.h"
#include "view/VexaView.h"

#include <QFile>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <new>
#include <utility>

namespace DocumentArchive {

QString fileOpenError()
{
    return QStringLiteral("File Open Error");
}

QString fileSaveError()
{
    return QStringLiteral("File Save Error");
}

namespace {

const char* const sectionNames[] = {"Layout", "Data", "Range", "Colors", "Fonts", "Fit", "TG"};

QString notAVexaFile()
{
    return QStringLiteral("This is not a valid Vexa file");
}

QString tooLargeToOpen()
{
    return QStringLiteral("The file is damaged or too large to open.");
}

// A file refused for its size or its number of elements rather than for
// damage: the message says which limit it passed.
QString pastTheLimits(const KeyedUnarchiver& coder)
{
    return QStringLiteral("The file is too large or holds too much to open. %1").arg(coder.errorString());
}

// The elements of an XML property list as its reader counts them: one per
// start tag (the plist element adds one, which errs on the safe side).
qint64 startTags(const QByteArray& xml)
{
    qint64 n = 0;
    const char* p = xml.constData();
    const char* const end = p + xml.size();
    while ((p = static_cast<const char*>(std::memchr(p, '<', std::size_t(end - p)))) && ++p < end)
        n += *p != '/' && *p != '?' && *p != '!';
    return n;
}

Outcome refuse(const QString& message)
{
    return Outcome::failed(message, fileOpenError());
}

QString subviewClassName()
{
    return QStringLiteral("VexaDocument");
}

// A sub-view whose frame is not a proper rectangle could neither be drawn nor
// read back.
bool usableFrame(double x, double y, double w, double h)
{
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0;
}

// --- the settings a load may change ---------------------------------------------

template <class... Member> void copyMembers(VexaDocument& to, const VexaDocument& from, Member... member)
{
    ((to.*member = from.*member), ...);
}

// Every field the reader writes, lists aside: a load works on a copy and hands
// these back only when the whole archive decoded.
void copySettings(VexaDocument& to, const VexaDocument& from)
{
    using D = VexaDocument;
    copyMembers(to, from, &D::verno, &D::winx, &D::winy, &D::winw, &D::winh, &D::resizewin);
    copyMembers(to, from, &D::xmin1, &D::xmax1, &D::ymin1, &D::ymax1, &D::xmin2, &D::xmax2, &D::ymin2,
                &D::ymax2);
    copyMembers(to, from, &D::page, &D::legend, &D::axes, &D::alabelindex);
}

// --- sub-view records ---------------------------------------------------------------

// A sub-view document as an object of its main document's file.
class SubviewRecord : public ArchivableObject {
public:
    const VexaDocument* source = nullptr; // writing
    const WindowFrame* window = nullptr;
    std::unique_ptr<VexaDocument> decoded; // reading
    bool taken = false;

    QString className() const override { return subviewClassName(); }
    void encodeWithCoder(KeyedArchiver& coder) const override
    {
        if (source)
            saveToCoder(*source, coder, window);
    }
};

// --- text boxes and graphics ---------------------------------------------------------

void encodeTextBoxes(KeyedArchiver& c, const VexaDocument& d)
{
    c.encodeArrayOfObjects(key("text"), ItemArchive::records<VexaTextView>(d.T));
}

void encodeGraphics(KeyedArchiver& c, const VexaDocument& d)
{
    c.encodeArrayOfObjects(key("graphic"), ItemArchive::records<Graphic>(d.G));
}

// A damaged record, or an element that is none, is left out and noted; the
// rest of the document opens. A list without a single record is damage.
template <class T, class Item>
std::vector<std::unique_ptr<Item>> decodeItems(Reader& r, const char* word, const char* what)
{
    const QString k = key(word);
    ItemArchive::ListReading reading = ItemArchive::ListReading::Absent;
    auto out = ItemArchive::decode<T, Item>(r.c, k, r.skippedItems, reading);
    if (reading == ItemArchive::ListReading::NoRecords
        || (reading == ItemArchive::ListReading::Absent && r.c.ok() && r.holdsOther(k)))
        r.wrong(k, what);
    return out;
}

std::vector<std::unique_ptr<TextBoxItem>> decodeTextBoxes(Reader& r)
{
    return decodeItems<VexaTextView, TextBoxItem>(r, "text", "list of text boxes");
}

std::vector<std::unique_ptr<GraphicItem>> decodeGraphics(Reader& r)
{
    return decodeItems<Graphic, GraphicItem>(r, "graphic", "list of graphics");
}

// --- loading -------------------------------------------------------------------------

// Which lists the archive replaced.
struct Loaded {
    bool buffers = false;
    bool texts = false;
    bool graphics = false;
};

// Reads into d what the sections let in. Writes as it reads: callers hand it
// a document they may throw away.
Loaded load(VexaDocument& d, Reader& r, const LoadSections& in)
{
    Loaded loaded;
    const bool all = in.whole;

    r.integer(key("verno"), d.verno);

    if (all) {
        r.integer(key("winx"), d.winx);
        r.integer(key("winy"), d.winy);
        r.integer(key("winw"), d.winw);
        r.integer(key("winh"), d.winh);
        d.resizewin = 1;
    }

    if ((all || in.data) && r.has(key("buffer"))) {
        d.DB = r.buffers(key("buffer"));
        loaded.buffers = true;
    }

    if (all || in.range) {
        r.number(key("xmin1"), d.xmin1);
        r.number(key("xmax1"), d.xmax1);
        r.number(key("ymin1"), d.ymin1);
        r.number(key("ymax1"), d.ymax1);
        r.number(key("xmin2"), d.xmin2);
        r.number(key("xmax2"), d.xmax2);
        r.number(key("ymin2"), d.ymin2);
        r.number(key("ymax2"), d.ymax2);
    }

    if (all || in.textsAndGraphics) {
        if (r.has(key("text"))) {
            d.T = decodeTextBoxes(r);
            loaded.texts = true;
        }
        if (r.has(key("graphic"))) {
            d.G = decodeGraphics(r);
            loaded.graphics = true;
        }
    }

    const Sections sections{all || in.layout, all || in.layout || in.fonts, all || in.layout || in.colors};
    decode(r, d.page, sections, d.verno);
    decode(r, d.legend, sections, d.verno);
    for (int i = 0; i < 4; ++i) {
        decode(r, d.axes[std::size_t(i)], i, d.verno, sections);
        if (sections.layout)
            d.alabelindex[std::size_t(i)] = QStringList();
    }
    return loaded;
}

// A load prepared on a copy of the document's settings.
struct Staged {
    std::unique_ptr<VexaDocument> copy;
    LoadSections sections;
    Loaded loaded;
};

// Copies the target's settings, so that a refused file leaves the target's
// own; reading waits for read().
Staged prepare(const VexaDocument& target, const LoadSections& sections)
{
    Staged s;
    s.copy = std::make_unique<VexaDocument>(target.M, target.defaults);
    copySettings(*s.copy, target);
    s.sections = sections;
    return s;
}

void read(Staged& s, Reader& r)
{
    s.loaded = load(*s.copy, r, s.sections);
}

void commit(VexaDocument& target, Staged& s)
{
    VexaDocument& from = *s.copy;
    copySettings(target, from);
    if (s.loaded.buffers) {
        target.DB = std::move(from.DB);
        if (target.current < 0 || target.current >= int(target.DB.size()))
            target.current = 0;
    }
    if (s.loaded.texts) {
        target.T = std::move(from.T);
        if (s.sections.textsAndGraphics && !s.sections.whole)
            for (const auto& box : target.T)
                if (box)
                    box->setNeedsDisplay();
    }
    if (s.loaded.graphics)
        target.G = std::move(from.G);
    if (s.loaded.texts || s.loaded.graphics)
        ItemArchive::attach(target, target.M);
}

std::unique_ptr<VexaDocument> makeSubview(Reader& r, const VexaDocument& main)
{
    auto doc = std::make_unique<VexaDocument>(main.M, main.defaults);
    doc->setDefaults();
    load(*doc, r, LoadSections::wholeDocument());
    return doc;
}

struct PendingSubview {
    std::unique_ptr<VexaDocument> doc;
    QRectF frame;
};

// The numbers j of the "subview"j keys present, below count, ascending. Only
// keys that exist are visited, so a huge count costs nothing.
std::vector<int> subviewNumbers(KeyedUnarchiver& c, int count)
{
    std::vector<int> out;
    const QString prefix = QStringLiteral("subview");
    for (const QString& k : c.allKeys()) {
        if (!k.startsWith(prefix) || k.size() == prefix.size() || k.size() > prefix.size() + 9)
            continue;
        bool digits = true;
        for (qsizetype i = prefix.size(); i < k.size() && digits; ++i)
            digits = k[i] >= QLatin1Char('0') && k[i] <= QLatin1Char('9');
        if (!digits)
            continue;
        const int j = k.mid(prefix.size()).toInt();
        if (j < count && key("subview", j) == k)
            out.push_back(j);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<PendingSubview> decodeSubviews(Reader& r)
{
    std::vector<PendingSubview> out;
    int count = 0;
    if (!r.integer(key("subviews"), count))
        return out;
    for (int j : subviewNumbers(r.c, count)) {
        const QString k = key("subview", j);
        auto record = r.c.decodeObject<SubviewRecord>(k);
        if (!record) {
            if (r.holdsOther(k))
                r.wrong(k, "sub-view document");
            continue;
        }
        if (record->taken) {
            r.c.failWithError(QStringLiteral("The archive is damaged: a sub-view is stored twice."));
            break;
        }
        record->taken = true;
        double x = 0, y = 0, w = 0, h = 0;
        r.number(key("subviewx", j), x);
        r.number(key("subviewy", j), y);
        r.number(key("subvieww", j), w);
        r.number(key("subviewh", j), h);
        if (record->decoded && usableFrame(x, y, w, h))
            out.push_back({std::move(record->decoded), QRectF(x, y, w, h)});
        if (!r.c.ok())
            break;
    }
    return out;
}

// A sub-view as its main document's file would hold it, its frame included:
// two sub-views with the same fingerprint draw the same inset.
QByteArray fingerprint(const VexaDocument& sub, const QRectF& frame)
{
    KeyedArchiver c;
    saveToCoder(sub, c);
    c.encodeDouble(key("subviewx"), frame.x());
    c.encodeDouble(key("subviewy"), frame.y());
    c.encodeDouble(key("subvieww"), frame.width());
    c.encodeDouble(key("subviewh"), frame.height());
    return c.encodedData();
}

// Leaves out the sub-views that the main document already holds as they are:
// loading a file's sub-views a second time must not stack a copy on each.
void dropHeldSubviews(const VexaDocument& main, std::vector<PendingSubview>& pending)
{
    if (main.SPD.empty() || pending.empty())
        return;
    std::vector<QByteArray> held;
    for (const auto& sub : main.SPD)
        if (const auto* view = sub ? dynamic_cast<const VexaView*>(sub->PV) : nullptr)
            held.push_back(fingerprint(*sub, view->frame()));
    std::erase_if(pending, [&held](const PendingSubview& p) {
        return std::find(held.begin(), held.end(), fingerprint(*p.doc, p.frame)) != held.end();
    });
}

void attachSubview(VexaDocument& main, PendingSubview&& pending, SubviewViews& views)
{
    VexaDocument* sub = pending.doc.get();
    views.push_back(Subviews::attach(main, std::move(pending.doc), pending.frame));
    ItemArchive::attach(*sub, main.M);
}

// What a file holds for the reader: the bytes of an XML archive, or the
// property list of a binary archive with its blocks left in the file.
struct FileArchive {
    QByteArray bytes;
    std::unique_ptr<BinaryArchive::Blocks> blocks;
    qint64 fileBytes = 0;
};

Outcome openFile(const QString& path, FileArchive& archive)
{
    // Nothing larger can be a readable archive; a larger file, a FIFO or a
    // device is refused before it is read.
    const qint64 bound = KeyedUnarchiver::standardLimits().maxInputBytes;
    std::shared_ptr<RegularFile::OpenFile> file;
    RegularFile::Contents opened = RegularFile::open(path, bound, file);
    if (opened.outcome != RegularFile::Outcome::Read)
        return refuse(RegularFile::message(opened, path));
    archive.fileBytes = file->size();
    char header[BinaryArchive::headerBytes];
    const qint64 headerSize = std::min<qint64>(file->size(), BinaryArchive::headerBytes);
    QString why;
    if (!file->readAt(0, header, headerSize, &why))
        return refuse(QStringLiteral("%1 could not be read: %2").arg(path, why));
    if (!BinaryArchive::isBinary(header, headerSize)) {
        RegularFile::Contents whole = RegularFile::readAll(*file, bound);
        if (whole.outcome != RegularFile::Outcome::Read)
            return refuse(RegularFile::message(whole, path));
        archive.bytes = std::move(whole.bytes);
        return Outcome::done();
    }
    // Only the property list is read now; the blocks go straight from the
    // file into the buffers' columns as they are decoded.
    const auto layout = BinaryArchive::layoutOf(header, headerSize, file->size(), &why);
    if (!layout)
        return refuse(notAVexaFile());
    archive.bytes = QByteArray(qsizetype(layout->listLength), Qt::Uninitialized);
    if (!file->readAt(layout->listOffset, archive.bytes.data(), layout->listLength, &why))
        return refuse(QStringLiteral("%1 could not be read: %2").arg(path, why));
    archive.blocks = BinaryArchive::blocksInFile(file, *layout);
    return Outcome::done();
}

} // namespace

QString documentType()
{
    return QStringLiteral("VexaDocument");
}

QString sectionTypeName(PartialLoadSection section)
{
    if (section < 0 || section >= int(std::size(sectionNames)))
        return QString();
    return QLatin1String(sectionNames[section]);
}

LoadSections LoadSections::wholeDocument()
{
    LoadSections s;
    s.whole = true;
    return s;
}

LoadSections LoadSections::only(PartialLoadSection section)
{
    LoadSections s;
    switch (section) {
    case SectionLayout:
        s.layout = true;
        break;
    case SectionData:
        s.data = true;
        break;
    case SectionRange:
        s.range = true;
        break;
    case SectionColors:
        s.colors = true;
        break;
    case SectionFonts:
        s.fonts = true;
        break;
    case SectionFit:
        s.fit = true;
        break;
    case SectionTG:
        s.textsAndGraphics = true;
        break;
    }
    return s;
}

LoadSections LoadSections::ofType(const QString& type)
{
    if (type == documentType())
        return wholeDocument();
    for (int i = 0; i < int(std::size(sectionNames)); ++i)
        if (type == QLatin1String(sectionNames[i]))
            return only(PartialLoadSection(i));
    return {};
}

// --- writing ----------------------------------------------------------------------------

namespace {

// The document's own keys, with the buffers given.
void saveKeys(const VexaDocument& d, KeyedArchiver& c, const WindowFrame* window,
              const std::vector<const ArchivableObject*>& buffers)
{
    c.encodeString(key("vexaversion"), QStringLiteral(VEXA_VERSION));
    c.encodeInt(key("verno"), version);

    c.encodeDouble(key("xmin1"), d.xmin1);
    c.encodeDouble(key("xmax1"), d.xmax1);
    c.encodeDouble(key("ymin1"), d.ymin1);
    c.encodeDouble(key("ymax1"), d.ymax1);
    c.encodeDouble(key("xmin2"), d.xmin2);
    c.encodeDouble(key("xmax2"), d.xmax2);
    c.encodeDouble(key("ymin2"), d.ymin2);
    c.encodeDouble(key("ymax2"), d.ymax2);

    const WindowFrame none;
    const WindowFrame& w = window ? *window : none;
    c.encodeInt(key("winx"), ExpressionMath::toInt32(w.x));
    c.encodeInt(key("winy"), ExpressionMath::toInt32(w.y));
    c.encodeInt(key("winw"), ExpressionMath::toInt32(w.contentWidth));
    c.encodeInt(key("winh"), ExpressionMath::toInt32(w.contentHeight));

    c.encodeArrayOfObjects(key("buffer"), buffers);
    encodeTextBoxes(c, d);
    encodeGraphics(c, d);

    encode(c, d.page);
    encode(c, d.legend);
    for (int i = 0; i < 4; ++i)
        encode(c, d.axes[std::size_t(i)], i);
}

} // namespace

void saveToCoder(const VexaDocument& d, KeyedArchiver& c, const WindowFrame* window)
{
    std::vector<const ArchivableObject*> buffers;
    for (const auto& b : d.DB)
        buffers.push_back(b.get());
    saveKeys(d, c, window, buffers);
}

QByteArray keysWithoutPoints(const VexaDocument& d)
{
    // Each buffer stands in by a copy without its columns: the copy costs
    // its texts and style, the columns would cost their every number.
    std::vector<std::unique_ptr<DataBuffer>> stripped;
    std::vector<const ArchivableObject*> buffers;
    for (const auto& b : d.DB) {
        auto s = b->copyWithZone();
        s->X = {};
        s->Y = {};
        s->EX = {};
        s->EY = {};
        buffers.push_back(s.get());
        stripped.push_back(std::move(s));
    }
    KeyedArchiver c;
    saveKeys(d, c, nullptr, buffers);
    return c.encodedData();
}

void encodeWithCoder(const VexaDocument& document, KeyedArchiver& coder, const WindowFrame* window)
{
    saveToCoder(document, coder, window);
}

namespace {

// A document's archive in the binary form, checked to be one this program
// opens again.
struct EncodedDocument {
    std::unique_ptr<KeyedArchiver> coder;
    QByteArray list;
};

// The encoded document, or nothing and why, titled fileSaveError().
std::pair<std::optional<EncodedDocument>, Outcome> encodeDocument(const VexaDocument& d,
                                                                  const WindowFrame* window)
{
    auto refused = [](const QString& why) {
        return std::pair{std::optional<EncodedDocument>(), Outcome::failed(why, fileSaveError())};
    };
    auto c = std::make_unique<KeyedArchiver>(KeyedArchiver::Form::Binary);
    saveToCoder(d, *c, window);

    // Kept alive until the archive is complete: the archiver knows objects
    // by their address.
    std::vector<std::unique_ptr<SubviewRecord>> records;
    if (!d.subview) {
        c->encodeInt(key("subviews"), int(d.SPD.size()));
        for (std::size_t j = 0; j < d.SPD.size(); ++j) {
            const VexaDocument* sub = d.SPD[j].get();
            const auto* view = sub ? dynamic_cast<const VexaView*>(sub->PV) : nullptr;
            if (!view)
                continue;
            const QRectF f = view->frame();
            if (!usableFrame(f.x(), f.y(), f.width(), f.height()))
                continue;
            const int n = int(j);
            c->encodeDouble(key("subviewx", n), f.x());
            c->encodeDouble(key("subviewy", n), f.y());
            c->encodeDouble(key("subvieww", n), f.width());
            c->encodeDouble(key("subviewh", n), f.height());
            auto record = std::make_unique<SubviewRecord>();
            record->source = sub;
            record->window = window;
            c->encodeObject(key("subview", n), record.get());
            records.push_back(std::move(record));
        }
    }
    if (!c->ok())
        return refused(QStringLiteral("The document could not be stored: %1.").arg(c->errorString()));
    QByteArray list = c->propertyList();
    // Nothing is written that could not be opened again.
    const qsizetype largest = KeyedUnarchiver::standardLimits().maxInputBytes;
    const qint64 size = c->encodedSize(list);
    if (size > largest)
        return refused(
            QStringLiteral("The document is too large to be opened again (%1; at most %2 can be read).")
                .arg(RegularFile::sizeText(size), RegularFile::sizeText(largest)));
    const qint64 elements = startTags(list);
    if (elements > KeyedUnarchiver::standardLimits().maxElements)
        return refused(
            QStringLiteral("The document holds too many elements to be opened again (%1; at most %2 "
                           "can be read).")
                .arg(elements)
                .arg(KeyedUnarchiver::standardLimits().maxElements));
    return {EncodedDocument{std::move(c), std::move(list)}, Outcome::done()};
}

} // namespace

std::pair<std::optional<QByteArray>, Outcome>
dataRepresentationOfType(const VexaDocument& d, const QString& type, const WindowFrame* window)
{
    if (type != documentType())
        return {std::nullopt,
                Outcome::failed(QStringLiteral("Documents cannot be stored as \"%1\".").arg(type),
                                fileSaveError())};
    auto [encoded, outcome] = encodeDocument(d, window);
    if (!encoded)
        return {std::nullopt, outcome};
    QByteArray bytes;
    bytes.reserve(qsizetype(encoded->coder->encodedSize(encoded->list)));
    encoded->coder->writeEncodedData(encoded->list, [&bytes](const char* data, qint64 size) {
        bytes.append(data, qsizetype(size));
        return true;
    });
    return {std::move(bytes), Outcome::done()};
}

Outcome writeToFile(const VexaDocument& document, const QString& path, const WindowFrame* window)
{
    auto [encoded, outcome] = encodeDocument(document, window);
    if (!encoded)
        return outcome;
    // The columns go from the buffers to the file, the room for them taken
    // before the first byte (a full disk fails at once, the old file kept).
    AtomicFile file(path);
    const bool written = file.open() && file.reserve(encoded->coder->encodedSize(encoded->list))
        && encoded->coder->writeEncodedData(
            encoded->list, [&file](const char* data, qint64 size) { return file.write(data, size); })
        && file.commit();
    if (!written)
        return Outcome::failed(file.errorString(), fileSaveError());
    return Outcome::done();
}

// --- reading -----------------------------------------------------------------------------

bool loadFromCoder(VexaDocument& document, KeyedUnarchiver& coder, const LoadSections& sections)
{
    // No one to tell of a record left out: a damaged one fails the read.
    DataBuffer::registerArchiveClass(coder);
    Reader r(coder);
    Staged s = prepare(document, sections);
    read(s, r);
    if (!coder.ok())
        return false;
    commit(document, s);
    return true;
}

std::unique_ptr<VexaDocument> initWithCoder(KeyedUnarchiver& coder, const VexaDocument& main)
{
    DataBuffer::registerArchiveClass(coder);
    Reader r(coder);
    auto doc = makeSubview(r, main);
    if (!coder.ok())
        return nullptr;
    return doc;
}

namespace {

Outcome decodeAndCommit(VexaDocument& document, KeyedUnarchiver& coder, const LoadSections& sections,
                        SubviewViews& views)
{
    if (!coder.ok() && coder.exceededLimits())
        return refuse(pastTheLimits(coder));
    if (!coder.ok() || !coder.containsValueForKey(key("verno")))
        return refuse(notAVexaFile());
    Reader r(coder);
    r.registerBuffers();
    coder.registerClass(subviewClassName(), [&](KeyedUnarchiver&) -> std::unique_ptr<ArchivableObject> {
        auto record = std::make_unique<SubviewRecord>();
        record->decoded = makeSubview(r, document);
        return record;
    });

    // Sub-views come with a whole document, and with its texts and graphics:
    // like those, an inset is something placed on the page. The sections of
    // settings and data leave them where they are.
    std::vector<PendingSubview> subviews;
    if (!document.subview && (sections.whole || sections.textsAndGraphics))
        subviews = decodeSubviews(r);

    Staged s = prepare(document, sections);
    if (coder.ok())
        read(s, r);

    if (!coder.ok())
        return refuse(coder.exceededLimits() ? pastTheLimits(coder) : coder.errorString());
    dropHeldSubviews(document, subviews);
    commit(document, s);
    for (PendingSubview& sub : subviews)
        attachSubview(document, std::move(sub), views);
    if (!r.skippedItems.isEmpty())
        return Outcome::notice(ItemArchive::skippedTitle(), ItemArchive::skippedMessage(r.skippedItems));
    return Outcome::done();
}

} // namespace

Outcome loadDataRepresentation(VexaDocument& document, const QByteArray& data, const QString& type,
                               SubviewViews& views)
{
    try {
        KeyedUnarchiver coder(data);
        return decodeAndCommit(document, coder, LoadSections::ofType(type), views);
    } catch (const std::bad_alloc&) {
        // Decoding stays within a budget proportional to the file, so this
        // takes a machine short of memory; the document keeps what it had.
        return refuse(tooLargeToOpen());
    }
}

namespace {

Outcome loadFile(VexaDocument& document, const QString& path, const QString& type, SubviewViews& views)
{
    try {
        FileArchive archive;
        if (Outcome opened = openFile(path, archive); !opened.ok())
            return opened;
        if (!archive.blocks)
            return loadDataRepresentation(document, archive.bytes, type, views);
        KeyedUnarchiver coder(archive.bytes, std::move(archive.blocks), archive.fileBytes,
                              KeyedUnarchiver::standardLimits());
        return decodeAndCommit(document, coder, LoadSections::ofType(type), views);
    } catch (const std::bad_alloc&) {
        return refuse(tooLargeToOpen());
    }
}

} // namespace

Outcome readFromFile(VexaDocument& document, const QString& path, SubviewViews& views)
{
    return loadFile(document, path, documentType(), views);
}

Outcome loadPartialFile(VexaDocument& document, PartialLoadSection section, const QString& path,
                        SubviewViews& views)
{
    const QString type = sectionTypeName(section);
    if (type.isEmpty())
        return Outcome::empty(QStringLiteral("There is no section %1 to load").arg(int(section)));
    return loadFile(document, path, type, views);
}

} // namespace DocumentArchive

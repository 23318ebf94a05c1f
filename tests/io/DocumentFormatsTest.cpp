// Documents stored by every earlier version of the program open exactly as
// they were saved: the files under fixtures/documents hold one document,
// built below, as each form of the file wrote it. Whole and in sections,
// they must give what the document itself gives. And a damaged list of
// buffers, in either form, keeps the good ones and says what it left out.

#include "IoFakes.h"

#include "io/DocumentArchive.h"
#include "model/DataBuffer.h"
#include "model/VexaDocument.h"
#include "platform/Alert.h"
#include "platform/BinaryArchive.h"
#include "platform/Color.h"
#include "platform/Font.h"
#include "platform/KeyedArchiver.h"
#include "platform/PropertyList.h"
#include "view/Graphic.h"
#include "view/VexaTextView.h"
#include "view/VexaView.h"

#include <QDir>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace {

using namespace IoTest;
namespace DA = DocumentArchive;

// Asks for the named face at the given size and, when Font::withName yields no value, takes the
// user font at the same size instead, so building the document never stops for want of a font.
QFont fontOf(const char* name, double size)
{
    return Font::withName(QLatin1String(name), size).value_or(Font::userFont(size));
}

// A main document with everything a file holds: buffers that share their x
// values, one with error columns, styles away from their defaults, a rich
// text box and a plain one, two graphics, ranges, axes and a sub-view with a
// buffer of its own.
struct StoredDocument : ViewedDocument {
    // Fills every part of the document with values away from their defaults, then adds two
    // buffers, two text views, two graphics and one sub-document. Saving this document and
    // comparing bytes covers all of them at once.
    void build()
    {
        // The ranges mix a negative, a fractional, a tiny and a large value, so a stored number
        // that lost its sign or digits would change the saved bytes.
        doc.xmin1 = -2.5;
        doc.xmax1 = 12.25;
        doc.ymin1 = -1e-3;
        doc.ymax1 = 4e5;
        doc.xmin2 = 1;
        doc.xmax2 = 1000;
        doc.page.marginleft = 71.5;
        doc.page.framecolor = Color::rgb(0.2, 0.4, 0.6);
        doc.legend.plotlegend = 1;
        doc.legend.legendx = 120;
        doc.legend.legendfont = fontOf("DejaVu Serif", 13);
        // The non-ASCII character puts the encoding of axis text into the byte comparison.
        doc.axes[0].axistext = QStringLiteral("time (s) \u00b5");
        doc.axes[1].axismode = 1;
        doc.axes[1].gridcolor = Color::rgb(0.9, 0.1, 0.1, 0.5);
        doc.axes[2].alabel = {{QStringLiteral("1"), QStringLiteral("one")}};
        doc.axes[3].numfont = fontOf("DejaVu Sans Mono", 9);

        // Fifty points with x = i*0.5 and y = i*i-3. At i = 3 that is x 1.5 and y 6. The fourth
        // argument is 0.5 for every point, and the open test reads it back as EY[3].
        auto first = std::make_unique<DataBuffer>();
        for (int i = 0; i < 50; ++i)
            first->addDoubleValueError(i * 0.5, i * i - 3.0, 0.01 * i, 0.5);
        first->setComment(QStringLiteral("with errors"));
        first->style.color = Color::rgb(0, 0.5, 1);
        first->style.plotsymbols = 1;
        first->style.symbol = 4;
        first->errorbars.errorbary = 2;
        auto second = std::make_unique<DataBuffer>();
        // This has to run here, while `first` is still held locally; at 86 it is moved into doc.DB
        // and can no longer be reached through `first`.
        second->X = first->X; // one import's buffers share their x values
        std::vector<double> y;
        for (int i = 0; i < 50; ++i)
            y.push_back(i % 7 == 0 ? -0.0 : 1.0 / (i + 1));
        second->Y = y;
        // Y is assigned whole rather than point by point through an add call, so rescale is called
        // once it is set.
        second->rescale();
        second->setSource(QStringLiteral("data.txt"));
        second->style.plotarea = 1;
        second->style.fillcolor = Color::rgb(0.3, 0.3, 0.3, 0.25);
        doc.DB.push_back(std::move(first));
        doc.DB.push_back(std::move(second));

        // The title is the first text view; the open test compares its string against "E = mc2 and
        // red".
        doc.T.push_back(std::make_unique<VexaTextView>(QRectF(0, 0, 10, 15), &manager, &doc));
        auto& title = static_cast<VexaTextView&>(*doc.T.back());
        title.setString(QStringLiteral("E = mc2 and red"), fontOf("DejaVu Sans", 20), Qt::black);
        {
            // In "E = mc2 and red", position 6 is the "2", so 6..7 makes it superscript, and
            // 12..15 covers "red", which turns red. This puts two character formats into the rich
            // text that is saved.
            QTextCursor c(&title.document());
            c.setPosition(6);
            c.setPosition(7, QTextCursor::KeepAnchor);
            QTextCharFormat up;
            up.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
            c.mergeCharFormat(up);
            c.setPosition(12);
            c.setPosition(15, QTextCursor::KeepAnchor);
            QTextCharFormat red;
            red.setForeground(Qt::red);
            c.mergeCharFormat(red);
        }
        // A location and an angle away from zero, so both show up in the saved bytes.
        title.tloc = QPointF(123.5, 234.25);
        title.angle = 30;
        // The second text view is plain: one string, one font and one colour, with no formats
        // merged in.
        doc.T.push_back(std::make_unique<VexaTextView>(QRectF(0, 0, 10, 15), &manager, &doc));
        static_cast<VexaTextView&>(*doc.T.back())
            .setString(QStringLiteral("note"), fontOf("DejaVu Sans", 12), Color::rgb(0, 0.5, 0));

        // The type value feeds into the points, so the two graphics get different coordinates.
        // Only the line gets arrow2.
        for (int type : {GraphicLine, GraphicOval}) {
            auto g = std::make_unique<Graphic>();
            g->setup(&manager, &doc);
            g->type = type;
            g->setPoints(10 * type, 20, 300, 150 + type);
            g->linewidth = 1.5;
            g->color = Color::rgb(0.1, 0.2, 0.3);
            g->arrow2 = type == GraphicLine;
            doc.G.push_back(std::move(g));
        }

        // The sub-document points back to the main document through MPD and to the fake manager
        // through M. Its single buffer holds (1, 2) and (3, -4), and the open test reads -4 back
        // as Y[1].
        auto sub = std::make_unique<VexaDocument>();
        sub->M = &manager;
        sub->subview = 1;
        sub->MPD = &doc;
        sub->newBuffer();
        sub->DB[0]->addDoubleValue(1, 2);
        sub->DB[0]->addDoubleValue(3, -4);
        sub->axes[0].axistext = QStringLiteral("inset");
        // The sub-view is kept in `views`, the same place a load hands sub-view views back to.
        // doc.SPD owns the sub-document, and sub->PV points at this view.
        auto subView = std::make_unique<VexaView>(QSizeF(200, 120), &manager);
        subView->setFrame(QRectF(350, 20, 200, 120));
        subView->setVexaDocument(sub.get());
        sub->PV = subView.get();
        views.push_back(std::move(subView));
        doc.SPD.push_back(std::move(sub));
    }
};

// The window frame passed to every write. The open test expects winx 40 after reading, which is
// this frame's first value.
const DA::WindowFrame window{40, 60, 600, 400};

QString fixtures()
{
    // VEXA_FIXTURES is a path string fixed at build time; the documents sit in a folder under it.
    return QStringLiteral(VEXA_FIXTURES "/documents");
}

// Keeps the document as today's writer stores it, for the files of later
// versions to be tested against: VEXA_WRITE_DOCUMENT_FIXTURE=<name> writes
// fixtures/documents/<name>.vexa.
TEST(DocumentFormatsTest, WriteFixture)
{
    // The variable's value becomes the file name. With no value the test is skipped, so ordinary
    // runs never touch the fixture folder.
    const QByteArray name = qgetenv("VEXA_WRITE_DOCUMENT_FIXTURE");
    if (name.isEmpty())
        GTEST_SKIP() << "set VEXA_WRITE_DOCUMENT_FIXTURE to write a fixture";
    StoredDocument stored;
    stored.build();
    const Outcome written = DA::writeToFile(
        stored.doc, fixtures() + QLatin1Char('/') + QString::fromUtf8(name) + QStringLiteral(".vexa"),
        &window);
    ASSERT_TRUE(written.ok()) << written.message().toStdString();
}

QByteArray saved(const VexaDocument& d)
{
    // The frame is taken from the document's own win fields, so the window position read from a
    // file is part of every byte comparison.
    const DA::WindowFrame frame{double(d.winx), double(d.winy), double(d.winw), double(d.winh)};
    // A failed save records a non-fatal failure and returns empty bytes, so a comparison against
    // another document still runs and fails visibly.
    auto [bytes, outcome] = DA::dataRepresentationOfType(d, DA::documentType(), &frame);
    EXPECT_TRUE(bytes.has_value()) << outcome.message().toStdString();
    return bytes.value_or(QByteArray());
}

// The document as the file holds it: read back from today's writer.
QByteArray reference()
{
    StoredDocument stored;
    stored.build();
    // The expected bytes come from a write followed by a read, not straight from the built
    // document. That way they hold the same state as a document opened from a fixture: whatever
    // the writer leaves out or the reader fills in is the same on both sides.
    const QString path = scratchPath(QStringLiteral("reference.vexa"));
    EXPECT_TRUE(DA::writeToFile(stored.doc, path, &window).ok());
    StoredDocument back;
    EXPECT_TRUE(DA::readFromFile(back.doc, path, back.views).ok());
    return saved(back.doc);
}

QStringList storedFiles()
{
    // Only regular .vexa files, sorted by name; a fixture added through WriteFixture is picked up
    // here without further change.
    return QDir(fixtures()).entryList({QStringLiteral("*.vexa")}, QDir::Files, QDir::Name);
}

// Every form the program ever wrote: the XML property list of version 31,
// the binary archive of version 1.
TEST(DocumentFormatsTest, StoredDocumentsOfEveryFormOpenAsTheyWereSaved)
{
    const QStringList files = storedFiles();
    // Both named forms must be present. The loop below also covers any further fixture in the
    // folder.
    ASSERT_TRUE(files.contains(QStringLiteral("xml-31.vexa"))) << files.join(' ').toStdString();
    ASSERT_TRUE(files.contains(QStringLiteral("binary-1.vexa"))) << files.join(' ').toStdString();
    const QByteArray expected = reference();
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        StoredDocument opened;
        ScriptedAlerts alerts;
        const Outcome read = DA::readFromFile(opened.doc, fixtures() + QLatin1Char('/') + name, opened.views);
        ASSERT_TRUE(read.ok()) << read.message().toStdString();
        // ok() can hold while a warning is carried in the message; an empty message means the read
        // was clean.
        EXPECT_TRUE(read.message().isEmpty()) << read.message().toStdString();
        const VexaDocument& d = opened.doc;
        ASSERT_EQ(d.DB.size(), 2u);
        EXPECT_EQ(d.DB[0]->nop(), 50);
        EXPECT_EQ(d.DB[0]->EY[3], 0.5);
        // -0.0 compares equal to 0.0, so this check alone passes for either; the sign bit checked
        // next tells them apart.
        EXPECT_EQ(d.DB[1]->Y[7], -0.0);
        EXPECT_TRUE(std::signbit(d.DB[1]->Y[7]));
        EXPECT_TRUE(d.DB[1]->X.sharesWith(d.DB[0]->X)); // stored once, read once
        ASSERT_EQ(d.T.size(), 2u);
        EXPECT_EQ(static_cast<VexaTextView&>(*d.T[0]).string(), QStringLiteral("E = mc2 and red"));
        ASSERT_EQ(d.G.size(), 2u);
        ASSERT_EQ(d.SPD.size(), 1u);
        EXPECT_EQ(d.SPD[0]->DB[0]->Y[1], -4);
        EXPECT_EQ(d.winx, 40);
        EXPECT_EQ(saved(d), expected); // and everything else the file holds
    }
}

// Load from Document takes the same from a file of any form.
TEST(DocumentFormatsTest, SectionsOfStoredDocumentsLoadAsFromTheDocument)
{
    StoredDocument stored;
    stored.build();
    const QString current = scratchPath(QStringLiteral("sections.vexa"));
    // The current form is written once, and every fixture and section is compared against a
    // partial load of this one file.
    ASSERT_TRUE(DA::writeToFile(stored.doc, current, &window).ok());
    for (const QString& name : storedFiles()) {
        // The int steps through every enumerator from SectionLayout to SectionTG, and each value
        // is loaded on its own.
        for (int section = DA::SectionLayout; section <= DA::SectionTG; ++section) {
            SCOPED_TRACE(name.toStdString() + " "
                         + DA::sectionTypeName(DA::PartialLoadSection(section)).toStdString());
            StoredDocument fromFixture, fromCurrent;
            const Outcome a = DA::loadPartialFile(fromFixture.doc, DA::PartialLoadSection(section),
                                                  fixtures() + QLatin1Char('/') + name, fromFixture.views);
            const Outcome b = DA::loadPartialFile(fromCurrent.doc, DA::PartialLoadSection(section), current,
                                                  fromCurrent.views);
            ASSERT_TRUE(a.ok()) << a.message().toStdString();
            ASSERT_TRUE(b.ok()) << b.message().toStdString();
            // Only the data section brings buffers and only the text-and-graphics section brings
            // text views; every other section leaves both lists empty.
            EXPECT_EQ(fromFixture.doc.DB.size(), section == DA::SectionData ? 2u : 0u);
            EXPECT_EQ(fromFixture.doc.T.size(), section == DA::SectionTG ? 2u : 0u);
            // The two partial loads must save to the same bytes, whatever form the fixture was
            // written in.
            EXPECT_EQ(saved(fromFixture.doc), saved(fromCurrent.doc));
        }
    }
}

// --- damaged buffer lists ------------------------------------------------------------------

// The property list of a document file of either form, changed by `edit`;
// a binary archive keeps its blocks.
QByteArray withList(const QByteArray& file,
                    const std::function<void(PropertyList::Array& objects, PropertyList::Dict& top)>& edit)
{
    const bool binary = BinaryArchive::isBinary(file.constData(), file.size());
    std::optional<BinaryArchive::Layout> layout;
    QByteArray list = file;
    if (binary) {
        // For a binary file, layoutOf gives where the property list lies inside it; only that
        // slice is parsed and edited.
        layout = BinaryArchive::layoutOf(file.constData(), file.size(), file.size(), nullptr);
        EXPECT_TRUE(layout);
        list = file.mid(layout->listOffset, layout->listLength);
    }
    std::optional<PropertyList::Value> root = PropertyList::read(list).first;
    EXPECT_TRUE(root);
    PropertyList::Dict& envelope = *root->asDict();
    // `$objects` is the flat array every reference indexes into, and `$top` names the document's
    // root entries. The edit receives both.
    edit(*envelope.find(QStringLiteral("$objects"))->asArray(),
         *envelope.find(QStringLiteral("$top"))->asDict());
    list = PropertyList::write(*root);
    if (!binary)
        return list;
    // The new header keeps every field of the old layout except the list's length and where the
    // blocks start.
    BinaryArchive::Layout changed = *layout;
    changed.listLength = list.size();
    // The blocks start at the next multiple of 64 after the header and the list. For example, a
    // header and list of 130 bytes gives (130 + 63) / 64 * 64 = 192.
    changed.blocksOffset = (BinaryArchive::headerBytes + list.size() + 63) / 64 * 64;
    QByteArray out = BinaryArchive::header(changed) + list;
    // Zero bytes fill the gap between the end of the list and the rounded block offset.
    out.resize(changed.blocksOffset, '\0');
    // The original blocks are appended unchanged, so a block's length or offset only changes where
    // the edit rewrote it in the list.
    return out + file.mid(layout->blocksOffset, layout->blocksLength);
}

std::uint32_t uidAt(const PropertyList::Dict& d, const char* k)
{
    // Yields the reference stored under the key, or 0 when that value is no reference.
    return d.find(QLatin1String(k))->asUid().value_or(0);
}

PropertyList::Dict& entry(PropertyList::Array& objects, std::uint32_t uid)
{
    // A reference is an index into `$objects`.
    return *objects[uid].asDict();
}

// The list stored under the key.
PropertyList::Array& listRefs(PropertyList::Array& objects, PropertyList::Dict& top, const char* k)
{
    // The root entry names a record, and that record's "objects" array holds one reference per
    // item of the list.
    return *entry(objects, uidAt(top, k)).find(QStringLiteral("objects"))->asArray();
}

// The list of buffers itself.
PropertyList::Array& bufferRefs(PropertyList::Array& objects, PropertyList::Dict& top)
{
    return listRefs(objects, top, "buffer");
}

// Sets the length of a buffer's column: the data block in the property
// list, or the block beside it.
void cutColumn(PropertyList::Array& objects, PropertyList::Dict& top, int buffer, const char* column,
               int bytes)
{
    // Finds the buffer's record through the buffer list, then the column's block through the
    // column key in that record.
    const std::uint32_t record = bufferRefs(objects, top)[std::size_t(buffer)].asUid().value();
    PropertyList::Value& block = objects[uidAt(entry(objects, record), column)];
    // An XML file keeps the column's bytes inline and they are cut to `bytes`. Otherwise the entry
    // is a dictionary describing a block, and only its "length" field is rewritten.
    if (const QByteArray* data = block.asData())
        block = PropertyList::Value::fromData(data->left(bytes));
    else
        block.asDict()->insert(QStringLiteral("length"), PropertyList::Value::fromInteger(bytes));
}

// A buffer list with a damaged element or record keeps its good buffers and
// says what it left out, in both forms of the file, whole or as the data
// section; saving it cannot then replace the file's data unnoticed.
TEST(DocumentFormatsTest, DamagedBufferListsKeepTheGoodBuffersAndSaySo)
{
    using PropertyList::Value;
    StoredDocument source;
    source.build();
    // Two more buffers of 10 points, with x from 0..9 and 100..109 and y = k*k plus i, so each has
    // x values of its own.
    for (int i = 0; i < 2; ++i) {
        auto b = std::make_unique<DataBuffer>();
        for (int k = 0; k < 10; ++k)
            b->addDoubleValue(k + 100 * i, k * k + i);
        source.doc.DB.push_back(std::move(b));
    }
    // Four buffers: 0 and 1 share x, 2 and 3 are apart.
    const QByteArray xml = [&] {
        // The XML form comes straight from the keyed archiver; the other form comes from saved(),
        // which writes what documentType() names.
        KeyedArchiver a;
        DA::saveToCoder(source.doc, a, &window);
        return a.encodedData();
    }();
    const QByteArray binary = saved(source.doc);

    struct Case {
        const char* what;
        std::function<void(PropertyList::Array&, PropertyList::Dict&)> damage;
        std::size_t buffersKept;
    };
    const Case cases[] = {
        {"the list contains itself",
         [](PropertyList::Array& objects, PropertyList::Dict& top) {
             // The list's own reference goes in at position 1, between buffers 0 and 1.
             bufferRefs(objects, top)
                 .insert(bufferRefs(objects, top).begin() + 1, Value::fromUid(uidAt(top, "buffer")));
         },
         4},
        {"an element is a text",
         [](PropertyList::Array& objects, PropertyList::Dict& top) {
             // A string entry appended to `$objects`, and a reference to it at the end of the
             // list.
             objects.push_back(Value::fromString(QStringLiteral("not a buffer")));
             bufferRefs(objects, top).push_back(Value::fromUid(std::uint32_t(objects.size() - 1)));
         },
         4},
        {"an element is an array nested 40 deep, each holding the next twice",
         [](PropertyList::Array& objects, PropertyList::Dict& top) {
             // Each new level uses the list's own class, so it looks like a buffer list. Each
             // level holds the level below twice, starting from buffer 0's record, so 40 levels
             // give 2^40 routes down to that one buffer.
             const std::uint32_t cls = uidAt(entry(objects, uidAt(top, "buffer")), "$class");
             std::uint32_t next = bufferRefs(objects, top)[0].asUid().value();
             for (int level = 0; level < 40; ++level) {
                 PropertyList::Dict d;
                 d.insert(QStringLiteral("$class"), Value::fromUid(cls));
                 PropertyList::Array twice;
                 twice.push_back(Value::fromUid(next));
                 twice.push_back(Value::fromUid(next));
                 d.insert(QStringLiteral("objects"), Value::fromArray(std::move(twice)));
                 objects.push_back(Value::fromDict(std::move(d)));
                 next = std::uint32_t(objects.size() - 1);
             }
             bufferRefs(objects, top).push_back(Value::fromUid(next));
         },
         4},
        {"an x column of 7 bytes",
         [](PropertyList::Array& objects, PropertyList::Dict& top) { cutColumn(objects, top, 3, "X", 7); },
         3},
        {"x and y of different lengths",
         [](PropertyList::Array& objects, PropertyList::Dict& top) { cutColumn(objects, top, 2, "Y", 16); },
         3},
    };
    // Five cases, both forms and both types give 20 loads.
    for (const auto& [form, good] : {std::pair{"XML", xml}, std::pair{"binary", binary}}) {
        for (const Case& c : cases) {
            for (const QString& type : {DA::documentType(), DA::sectionTypeName(DA::SectionData)}) {
                SCOPED_TRACE(std::string(form) + ", " + c.what + ", " + type.toStdString());
                const QByteArray damaged = withList(good, c.damage);
                StoredDocument target;
                ScriptedAlerts alerts;
                const Outcome read = DA::loadDataRepresentation(target.doc, damaged, type, target.views);
                // The load completes as Done and carries a warning rather than failing.
                EXPECT_EQ(read.kind(), Outcome::Kind::Done);
                EXPECT_EQ(read.title(), "File Open Warning");
                EXPECT_TRUE(read.message().startsWith(QStringLiteral("A buffer was damaged and left out: ")))
                    << read.message().toStdString();
                ASSERT_EQ(target.doc.DB.size(), c.buffersKept);
                // Every damage falls on buffer 2, buffer 3 or an added element, so buffers 0 and 1
                // must come through exactly as they were built.
                EXPECT_EQ(target.doc.DB[1]->Y, source.doc.DB[1]->Y);
                EXPECT_EQ(target.doc.DB[0]->X, source.doc.DB[0]->X);
            }
        }
        // The undamaged file opens without a word.
        StoredDocument target;
        // The same bytes without damage give a clean load of all four buffers.
        const Outcome read = DA::loadDataRepresentation(target.doc, good, DA::documentType(), target.views);
        EXPECT_TRUE(read.ok() && read.message().isEmpty()) << form;
        EXPECT_EQ(target.doc.DB.size(), 4u) << form;
    }
}

// The same for the lists of text boxes and graphics: an element that is no
// record leaves the good items in place and is named in the warning.
TEST(DocumentFormatsTest, DamagedTextAndGraphicListsKeepTheGoodItemsAndSaySo)
{
    using PropertyList::Value;
    StoredDocument source;
    source.build();
    const QByteArray xml = [&] {
        KeyedArchiver a;
        DA::saveToCoder(source.doc, a, &window);
        return a.encodedData();
    }();
    const QByteArray binary = saved(source.doc);
    // The counts the damaged loads must keep; each needs at least two, so insertion at position 1
    // lands between two real items.
    const std::size_t texts = source.doc.T.size(), graphics = source.doc.G.size();
    ASSERT_GE(texts, 2u);
    ASSERT_GE(graphics, 2u);

    using Damage = std::function<void(PropertyList::Array&, PropertyList::Array&, std::uint32_t list)>;
    const struct {
        const char* what;
        Damage damage;
    } damages[] = {
        {"an element is a text",
         [](PropertyList::Array& objects, PropertyList::Array& refs, std::uint32_t) {
             objects.push_back(Value::fromString(QStringLiteral("not an item")));
             // The string goes in at position 1, between the first two items.
             refs.insert(refs.begin() + 1, Value::fromUid(std::uint32_t(objects.size() - 1)));
         }},
        {"an element is a number, not a reference",
         [](PropertyList::Array&, PropertyList::Array& refs, std::uint32_t) {
             // A plain integer in place of a reference.
             refs.push_back(Value::fromInteger(7));
         }},
        {"the list contains itself",
         [](PropertyList::Array&, PropertyList::Array& refs, std::uint32_t list) {
             // The list's own reference is appended to the list.
             refs.push_back(Value::fromUid(list));
         }},
    };
    const struct {
        const char* key;
        const char* note;
    } lists[] = {{"text", "A text box was damaged and left out: "},
                 {"graphic", "A graphic was damaged and left out: "}};

    // Two forms, two lists, three damages and two types give 24 loads.
    for (const auto& [form, good] : {std::pair{"XML", xml}, std::pair{"binary", binary}}) {
        for (const auto& list : lists) {
            for (const auto& d : damages) {
                for (const QString& type : {DA::documentType(), DA::sectionTypeName(DA::SectionTG)}) {
                    SCOPED_TRACE(std::string(form) + ", " + list.key + ", " + d.what + ", "
                                 + type.toStdString());
                    const QByteArray damaged
                        = withList(good, [&](PropertyList::Array& objects, PropertyList::Dict& top) {
                              // Adapts the three-argument damage to withList's signature, handing
                              // over the chosen list's references and its own reference.
                              d.damage(objects, listRefs(objects, top, list.key), uidAt(top, list.key));
                          });
                    StoredDocument target;
                    ScriptedAlerts alerts;
                    const Outcome read = DA::loadDataRepresentation(target.doc, damaged, type, target.views);
                    EXPECT_EQ(read.kind(), Outcome::Kind::Done);
                    EXPECT_EQ(read.title(), "File Open Warning");
                    // The whole message is checked: the list's prefix followed by the one reason
                    // every damage here produces.
                    EXPECT_EQ(read.message(),
                              QLatin1String(list.note) + QStringLiteral("It is no record of its kind."));
                    // Both lists keep their full size: the damaged element is left out, and the
                    // list that was not touched is untouched.
                    ASSERT_EQ(target.doc.T.size(), texts);
                    ASSERT_EQ(target.doc.G.size(), graphics);
                    for (std::size_t i = 0; i < texts; ++i)
                        EXPECT_EQ(dynamic_cast<VexaTextView&>(*target.doc.T[i]).string(),
                                  dynamic_cast<VexaTextView&>(*source.doc.T[i]).string());
                    for (std::size_t i = 0; i < graphics; ++i)
                        EXPECT_EQ(dynamic_cast<Graphic&>(*target.doc.G[i]).type,
                                  dynamic_cast<Graphic&>(*source.doc.G[i]).type);
                }
            }
        }
    }

    // A list without a single record is no list of items: the file is refused.
    const QByteArray noRecords = withList(xml, [](PropertyList::Array& objects, PropertyList::Dict& top) {
        // The text list is left holding only a number, so it has no record at all.
        PropertyList::Array& refs = listRefs(objects, top, "text");
        refs.clear();
        refs.push_back(Value::fromInteger(7));
    });
    StoredDocument target;
    const Outcome refused
        = DA::loadDataRepresentation(target.doc, noRecords, DA::documentType(), target.views);
    // This case fails outright instead of warning, and no text view is added to the document.
    EXPECT_EQ(refused.kind(), Outcome::Kind::Failed);
    EXPECT_EQ(refused.title(), "File Open Error");
    EXPECT_TRUE(target.doc.T.empty());
}

} // namespace

// Text boxes and graphics in document files: every field and the rich text
// come back, pictures byte for byte; record keys in their fixed order;
// missing keys read as their defaults; damaged records are left out with a
// note while the rest opens; a PDF export keeps the text as text, turned as
// on screen. Hostile text and pictures open within bounds: text nested past
// reason, PDF pages that take hours to draw (opening draws none, drawing
// gives up in time), a picture shared by many graphics (decoded once).

#include "IoFakes.h"
#include "support/PictureBytes.h"

#include "io/DocumentArchive.h"
#include "io/PictureExport.h"
#include "model/VexaDocument.h"
#include "platform/Alert.h"
#include "platform/Color.h"
#include "platform/Font.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "util/HtmlNesting.h"
#include "view/Graphic.h"
#include "view/Subviews.h"
#include "view/VexaTextView.h"
#include "view/VexaView.h"

#include <poppler-qt6.h>

#include <QBuffer>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace IoTest;
namespace DA = DocumentArchive;

struct Page : ViewedDocument {
    // Appends a text box to the document with a fixed 10 by 15 frame at the origin and sets its
    // text in DejaVu Sans at the given size, or in the user font of that size when
    // `Font::withName` finds no such font. The returned reference is to the box owned by the
    // `unique_ptr`, so later appends that move the vector leave it valid.
    VexaTextView& box(const QString& text, double size = 18)
    {
        doc.T.push_back(std::make_unique<VexaTextView>(QRectF(0, 0, 10, 15), &manager, &doc));
        // The element just pushed was made as a `VexaTextView`, so this downcast matches its real
        // type.
        auto& b = static_cast<VexaTextView&>(*doc.T.back());
        b.setString(text, Font::withName(QStringLiteral("DejaVu Sans"), size).value_or(Font::userFont(size)),
                    Qt::black);
        return b;
    }

    // Appends a graphic that has been set up with this page's manager and document before it is
    // stored. The reference stays valid across later appends for the same reason as in `box`.
    Graphic& graphic()
    {
        auto g = std::make_unique<Graphic>();
        g->setup(&manager, &doc);
        doc.G.push_back(std::move(g));
        return static_cast<Graphic&>(*doc.G.back());
    }
};

// Writes arbitrary keys as an object of the given class.
struct Raw : ArchivableObject {
    // The class name the record is written under. With a real archive class name the reader
    // decodes the keys as that kind of item. A name such as "DataBuffer" gives a record of a
    // foreign kind.
    QString name;
    // Fills in the record's keys. When it is left empty the record is written with no keys at all.
    std::function<void(KeyedArchiver&)> write;
    QString className() const override { return name; }
    void encodeWithCoder(KeyedArchiver& c) const override
    {
        if (write)
            write(c);
    }
};

// A 40 by 30 picture in one colour, saved as JPEG at quality 70. The tests keep these exact bytes
// so they can compare what comes back byte for byte, not just the pixels.
QByteArray jpegBytes()
{
    QImage photo(40, 30, QImage::Format_RGB32);
    photo.fill(QColor(30, 140, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "JPEG", 70);
    return bytes;
}

// Serialises the document in the document type. A save that gives no data becomes an empty array,
// so callers compare bytes without checking for failure.
QByteArray saved(const VexaDocument& d)
{
    return DA::dataRepresentationOfType(d, DA::documentType()).first.value_or(QByteArray());
}

// `at` throws on a bad index and the reference `dynamic_cast` throws `std::bad_cast` on the wrong
// item type, so a test fails loudly rather than reading a stray object.
VexaTextView& textAt(VexaDocument& d, std::size_t i)
{
    return dynamic_cast<VexaTextView&>(*d.T.at(i));
}

Graphic& graphicAt(VexaDocument& d, std::size_t i)
{
    return dynamic_cast<Graphic&>(*d.G.at(i));
}

} // namespace

TEST(ItemArchiveTest, TextBoxesAndGraphicsComeBackAsTheyWere)
{
    Page source;
    VexaTextView& title = source.box(QStringLiteral("E = mc2 and a red word"), 24);
    {
        // A raised run, a bold red run, a centred second paragraph.
        QTextCursor c(&title.document());
        // Positions 6 to 7 of "E = mc2 and a red word" hold the "2", which becomes a superscript.
        c.setPosition(6);
        c.setPosition(7, QTextCursor::KeepAnchor);
        QTextCharFormat up;
        up.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        c.mergeCharFormat(up);
        // Positions 14 to 17 hold "red", which turns bold and red. Only its characters change; the
        // rest of the paragraph keeps the plain format.
        c.setPosition(14);
        c.setPosition(17, QTextCursor::KeepAnchor);
        QTextCharFormat red;
        red.setForeground(Qt::red);
        red.setFontWeight(QFont::Bold);
        c.mergeCharFormat(red);
        c.movePosition(QTextCursor::End);
        // The new block at the end becomes a second paragraph. `mergeBlockFormat` acts on the
        // block holding the cursor, so only "centred" is centred and the first paragraph keeps its
        // alignment.
        c.insertBlock();
        c.insertText(QStringLiteral("centred"));
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        c.mergeBlockFormat(centred);
    }
    // Each field gets a value unlike its default, and the doubles have fractions. A field that the
    // writer or the reader drops therefore reads back differently and fails its check below.
    title.tag = 7;
    title.posmode = 1;
    title.x = 12.5;
    title.y = -3.25;
    title.tbalign = 4;
    title.tloc = QPointF(123.5, 234.25);
    title.dloc = QPointF(-4, 5);
    title.angle = 33.5;
    title.autoposoffset = 6.5;
    title.autoposloc = 11;
    title.autoposangle = 90;
    title.autopos = 1;
    title.drawsBackground = true;
    title.backgroundColor = Color::rgb(0.9, 0.8, 0.1, 0.5);
    // A second box checks that the count and the order of text boxes survive, not only the first
    // record.
    source.box(QStringLiteral("second box"));

    const QByteArray jpeg = jpegBytes();
    Graphic& arrow = source.graphic();
    // A negative tag checks that the sign of integer fields is kept.
    arrow.tag = -3;
    arrow.type = GraphicLine;
    arrow.x1 = 1.5;
    arrow.y1 = 2.5;
    arrow.x2 = 300.25;
    arrow.y2 = 200.75;
    arrow.linewidth = 3.5;
    // The arrow flags are set to one true and two false values, so a swap of keys between them
    // would show.
    arrow.arrow1 = 1;
    arrow.arrow2 = 0;
    arrow.aspect = 0;
    arrow.dashp = 7;
    arrow.color = Color::rgb(0.1, 0.2, 0.3, 0.4);
    arrow.fillcolor = Color::rgb(0.5, 0.6, 0.7, 1);
    arrow.fill = 1;
    arrow.arrowsize = 17;
    arrow.arrowtype = ArrowDouble;
    arrow.display = 1;
    arrow.posmode = 2;
    Graphic& photo = source.graphic();
    photo.type = GraphicPicture;
    // The graphic holds the JPEG bytes themselves. The checks below expect that very data back,
    // with its format recognised as JPEG.
    photo.image = Picture::fromData(jpeg);
    ASSERT_TRUE(photo.image);
    photo.setPoints(10, 10, 50, 40);

    const QString path = scratchPath(QStringLiteral("items.vexa"));
    // The round trip goes through a real file on disk, not only through bytes in memory.
    ASSERT_TRUE(DA::writeToFile(source.doc, path).ok());

    Page back;
    ScriptedAlerts alerts;
    // The document opens into a fresh page, so every value checked below must come from the file.
    const Outcome loaded = DA::readFromFile(back.doc, path, back.views);
    ASSERT_TRUE(loaded.ok());
    // An empty message means nothing was reported as damaged. No alert is raised while the file
    // opens either.
    EXPECT_TRUE(loaded.message().isEmpty()) << loaded.message().toStdString();
    EXPECT_TRUE(alerts.requests().empty());
    ASSERT_EQ(back.doc.T.size(), 2u);
    ASSERT_EQ(back.doc.G.size(), 2u);

    VexaTextView& t = textAt(back.doc, 0);
    EXPECT_EQ(t.string(), title.string());
    // Comparing the HTML covers the character formats set above: the superscript, the bold red run
    // and the centred block.
    EXPECT_EQ(t.document().toHtml(), title.document().toHtml());
    EXPECT_EQ(t.document().begin().next().blockFormat().alignment(), Qt::AlignHCenter);
    EXPECT_EQ(t.tag, 7);
    EXPECT_EQ(t.posmode, 1);
    EXPECT_EQ(t.x, 12.5);
    EXPECT_EQ(t.y, -3.25);
    EXPECT_EQ(t.tbalign, 4);
    EXPECT_EQ(t.tloc, QPointF(123.5, 234.25));
    EXPECT_EQ(t.dloc, QPointF(-4, 5));
    EXPECT_EQ(t.angle, 33.5);
    EXPECT_EQ(t.autoposoffset, 6.5);
    EXPECT_EQ(t.autoposloc, 11);
    EXPECT_EQ(t.autoposangle, 90);
    EXPECT_TRUE(t.autopos);
    EXPECT_TRUE(t.drawsBackground);
    EXPECT_EQ(t.backgroundColor, title.backgroundColor);
    EXPECT_EQ(t.frame().size(), title.contentSize());
    // The loaded box points at the new document and manager, not at those of the page that saved
    // it.
    EXPECT_EQ(t.PD, &back.doc);
    EXPECT_EQ(t.M, &back.manager);
    EXPECT_EQ(textAt(back.doc, 1).string(), QStringLiteral("second box"));

    Graphic& a = graphicAt(back.doc, 0);
    EXPECT_EQ(a.tag, -3);
    EXPECT_EQ(a.type, GraphicLine);
    // Both end points are checked at once through rectangles built from them.
    EXPECT_EQ(QRectF(QPointF(a.x1, a.y1), QPointF(a.x2, a.y2)),
              QRectF(QPointF(1.5, 2.5), QPointF(300.25, 200.75)));
    EXPECT_EQ(a.linewidth, 3.5);
    EXPECT_TRUE(a.arrow1);
    EXPECT_FALSE(a.arrow2);
    EXPECT_FALSE(a.aspect);
    EXPECT_EQ(a.dashp, 7);
    EXPECT_EQ(a.color, arrow.color);
    EXPECT_EQ(a.fillcolor, arrow.fillcolor);
    EXPECT_TRUE(a.fill);
    EXPECT_EQ(a.arrowsize, 17);
    EXPECT_EQ(a.arrowtype, ArrowDouble);
    EXPECT_EQ(a.display, 1);
    EXPECT_EQ(a.posmode, 2);
    // A line graphic carries no picture, so none comes back with it.
    EXPECT_FALSE(a.image);
    EXPECT_EQ(a.PD, &back.doc);
    Graphic& p = graphicAt(back.doc, 1);
    ASSERT_TRUE(p.image);
    EXPECT_EQ(p.image->data(), jpeg); // the very bytes, not a re-encoding
    EXPECT_EQ(p.image->format(), "jpeg");

    // Saved again, the file is the same.
    EXPECT_EQ(saved(back.doc), saved(source.doc));
}

TEST(ItemArchiveTest, RecordsKeepTheirKeysInOrderAndMissingKeysReadAsDefaults)
{
    Page page;
    VexaTextView& box = page.box(QStringLiteral("x"));
    Graphic& g = page.graphic();
    // The graphic is given a picture, so its record also holds the "image" key.
    g.image = Picture::fromData(jpegBytes());
    const QByteArray bytes = saved(page.doc);

    // The archive is read with stub factories in place of the real classes. Each stub records the
    // keys of its record and returns an empty `Raw`, so the raw keys can be checked as written.
    KeyedUnarchiver file(bytes);
    QStringList textKeys, graphicKeys;
    file.registerClass(VexaTextView::archiveClassName(),
                       [&](KeyedUnarchiver& c) -> std::unique_ptr<ArchivableObject> {
                           textKeys = c.allKeys();
                           // Text records have no "arrowsize", so the default -1 is returned.
                           EXPECT_EQ(c.decodeDouble("arrowsize", -1), -1);
                           return std::make_unique<Raw>();
                       });
    file.registerClass(Graphic::archiveClassName(),
                       [&](KeyedUnarchiver& c) -> std::unique_ptr<ArchivableObject> {
                           graphicKeys = c.allKeys();
                           // An int field, written as a double.
                           EXPECT_EQ(c.decodeDouble("arrowsize", -1), 12.0);
                           // `decodeInt` does not convert the stored double, so it gives the
                           // default -1 even though the key is present.
                           EXPECT_EQ(c.decodeInt("arrowsize", -1), -1);
                           return std::make_unique<Raw>();
                       });
    // Decoding these arrays is what calls the factories registered above.
    file.decodeArrayOfObjects<ArchivableObject>("text");
    file.decodeArrayOfObjects<ArchivableObject>("graphic");
    // The keys must appear in exactly this order, which the writer has to keep.
    EXPECT_EQ(textKeys,
              (QStringList{"font", "html", "drawsbackground", "backgroundcolor", "tag", "x", "y", "posmode",
                           "tbalign", "tloc.x", "tloc.y", "dloc.x", "dloc.y", "angle", "autoposoffset",
                           "autoposloc", "autoposangle", "autopos"}));
    EXPECT_EQ(
        graphicKeys,
        (QStringList{"tag", "type", "x1", "y1", "x2", "y2", "linewidth", "arrow1", "arrow2", "aspect", "dash",
                     "color", "fillcolor", "fill", "arrowsize", "arrowtype", "display", "posmode", "image"}));
    (void)box;

    // Records with almost nothing in them.
    Raw bareText;
    bareText.name = VexaTextView::archiveClassName();
    // A text record holding only its position. Every other field must take its default when read.
    bareText.write = [](KeyedArchiver& c) {
        c.encodeDouble("tloc.x", 40);
        c.encodeDouble("tloc.y", 50);
    };
    Raw bareGraphic;
    bareGraphic.name = Graphic::archiveClassName();
    bareGraphic.write = [](KeyedArchiver& c) {
        // A graphic record with only a type and an `arrowsize` that is not a whole number. The
        // real reader turns 15.9 into 15, as checked below.
        c.encodeInt("type", GraphicRectangle);
        c.encodeDouble("arrowsize", 15.9);
    };
    KeyedArchiver a;
    // An empty document writes the remaining keys of a valid archive. The text and graphic lists
    // are then written holding only the bare records.
    DA::saveToCoder(Page().doc, a);
    a.encodeArrayOfObjects("text", std::vector<const ArchivableObject*>{&bareText});
    a.encodeArrayOfObjects("graphic", std::vector<const ArchivableObject*>{&bareGraphic});
    Page back;
    ASSERT_TRUE(DA::loadDataRepresentation(back.doc, a.encodedData(), DA::documentType(), back.views).ok());
    VexaTextView& t = textAt(back.doc, 0);
    // Missing keys read as zero, false and empty text, while the position that was written is
    // kept.
    EXPECT_EQ(t.posmode, 0);
    EXPECT_EQ(t.tbalign, 0);
    EXPECT_EQ(t.tag, 0);
    EXPECT_FALSE(t.autopos);
    EXPECT_TRUE(t.isEmpty());
    EXPECT_EQ(t.tloc, QPointF(40, 50));
    Graphic& r = graphicAt(back.doc, 0);
    EXPECT_EQ(r.type, GraphicRectangle);
    // A graphic without colours reads as black on white, with line width 2 and `aspect` on.
    EXPECT_EQ(r.color, QColor(Qt::black));
    EXPECT_EQ(r.fillcolor, QColor(Qt::white));
    EXPECT_FALSE(r.image);
    EXPECT_EQ(r.arrowsize, 15);
    EXPECT_EQ(r.linewidth, 2.0);
    EXPECT_TRUE(r.aspect);
}

TEST(ItemArchiveTest, DamagedRecordsAreLeftOutWithANoteAndTheRestOpens)
{
    Page source;
    source.box(QStringLiteral("good text"));
    // Tag 5 marks the good graphic, so it can be told apart after the load.
    source.graphic().tag = 5;
    // A document-level field checks that the rest of the document still opens when records are
    // dropped.
    source.doc.xmin1 = -7;

    Raw textWithTextTag;
    textWithTextTag.name = VexaTextView::archiveClassName();
    // A string where an integer is expected.
    textWithTextTag.write = [](KeyedArchiver& c) { c.encodeString("tag", "seven"); };
    Raw graphicWithBrokenPicture;
    graphicWithBrokenPicture.name = Graphic::archiveClassName();
    // Bytes under "image" that are not a picture.
    graphicWithBrokenPicture.write = [](KeyedArchiver& c) { c.encodeBytes("image", "not a picture"); };
    Raw aBuffer; // a record of another kind in the list of text boxes
    aBuffer.name = QStringLiteral("DataBuffer");
    Raw textWithNumberText;
    textWithNumberText.name = VexaTextView::archiveClassName();
    // An integer where the rich text string is expected.
    textWithNumberText.write = [](KeyedArchiver& c) { c.encodeInt("html", 12); };

    const auto* good = &textAt(source.doc, 0);
    const auto* goodGraphic = &graphicAt(source.doc, 0);
    KeyedArchiver a;
    DA::saveToCoder(source.doc, a);
    a.encodeArrayOfObjects(
        "text",
        std::vector<const ArchivableObject*>{&textWithTextTag, good, &aBuffer, good, &textWithNumberText});
    a.encodeArrayOfObjects("graphic",
                           std::vector<const ArchivableObject*>{&graphicWithBrokenPicture, goodGraphic});

    Page back;
    ScriptedAlerts alerts;
    const Outcome loaded
        = DA::loadDataRepresentation(back.doc, a.encodedData(), DA::documentType(), back.views);
    // Damaged records do not make the load fail. They are left out and described in the outcome's
    // message.
    ASSERT_TRUE(loaded.ok());
    ASSERT_EQ(back.doc.T.size(), 1u);
    EXPECT_EQ(textAt(back.doc, 0).string(), QStringLiteral("good text"));
    ASSERT_EQ(back.doc.G.size(), 1u);
    EXPECT_EQ(graphicAt(back.doc, 0).tag, 5);
    EXPECT_EQ(back.doc.xmin1, -7);

    // The document opens with a notice, which the controller shows.
    EXPECT_TRUE(alerts.requests().empty());
    EXPECT_TRUE(Alert::show(loaded));
    ASSERT_EQ(alerts.requests().size(), 1u);
    EXPECT_EQ(alerts.requests()[0].title, QStringLiteral("File Open Warning"));
    const QStringList lines = alerts.requests()[0].message.split(QLatin1Char('\n'));
    // Five lines: one per dropped record, four text boxes and one graphic.
    EXPECT_EQ(lines.size(), 5) << alerts.requests()[0].message.toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("A text box was damaged")).size(), 4);
    EXPECT_EQ(lines.filter(QStringLiteral("A graphic was damaged")).size(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral("\"tag\" holds no integer")).size(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral("listed twice")).size(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral("picture could not be read")).size(), 1);
}

TEST(ItemArchiveTest, TextFromAFileNeverLoadsAnythingItNames)
{
    // A picture on the disk that the rich text of a damaged or hostile file
    // names: were it loaded, the box would be as tall as the picture.
    QImage big(300, 400, QImage::Format_RGB32);
    big.fill(Qt::red);
    const QString picture = scratchPath(QStringLiteral("named.png"));
    // A 300 by 400 picture: if the rich text below loaded it, the box would grow to at least that
    // size.
    ASSERT_TRUE(big.save(picture, "PNG"));
    Raw box;
    box.name = VexaTextView::archiveClassName();
    box.write = [&picture](KeyedArchiver& c) {
        // The file's HTML names the picture three times: as a stylesheet, as a plain path and as a
        // file URL.
        c.encodeString("html",
                       QStringLiteral("<html><head><link rel=\"stylesheet\" href=\"%1\"></head><body>"
                                      "x<img src=\"%1\"><img src=\"file://%1\"></body></html>")
                           .arg(picture));
    };
    KeyedArchiver a;
    DA::saveToCoder(Page().doc, a);
    a.encodeArrayOfObjects("text", std::vector<const ArchivableObject*>{&box});
    Page back;
    ASSERT_TRUE(DA::loadDataRepresentation(back.doc, a.encodedData(), DA::documentType(), back.views).ok());
    ASSERT_EQ(back.doc.T.size(), 1u);
    // Both sides under 100 show that none of the three references was followed.
    EXPECT_LT(textAt(back.doc, 0).contentSize().height(), 100);
    EXPECT_LT(textAt(back.doc, 0).contentSize().width(), 100);
}

TEST(ItemArchiveTest, TheTextsAndGraphicsSectionLoadsIntoAnOpenDocument)
{
    Page source;
    source.box(QStringLiteral("merged"));
    source.graphic().tag = 9;
    const QString path = scratchPath(QStringLiteral("tg.vexa"));
    ASSERT_TRUE(DA::writeToFile(source.doc, path).ok());

    Page target;
    target.box(QStringLiteral("replaced"));
    // The manager's current text points at the box that the section load replaces.
    target.manager.current.text = target.doc.T[0].get();
    // The section carries only texts and graphics. This document-level value must be left as it
    // was.
    target.doc.xmin1 = 42;
    // The box "replaced" is dropped and the file's box takes its place, adopted by the target
    // document.
    ASSERT_TRUE(DA::loadPartialFile(target.doc, DA::SectionTG, path, target.views).ok());
    ASSERT_EQ(target.doc.T.size(), 1u);
    EXPECT_EQ(textAt(target.doc, 0).string(), QStringLiteral("merged"));
    EXPECT_EQ(textAt(target.doc, 0).PD, &target.doc);
    EXPECT_EQ(graphicAt(target.doc, 0).PD, &target.doc);
    EXPECT_EQ(graphicAt(target.doc, 0).tag, 9);
    EXPECT_EQ(target.doc.xmin1, 42);
}

TEST(ItemArchiveTest, ASubviewWithTextsAndGraphicsIsTakenOnceByTheSectionLoadedTwice)
{
    Page source;
    auto inset = std::make_unique<VexaDocument>();
    VexaDocument& sub = *inset;
    // The subview's document now belongs to the source document. `sub` still refers to it because
    // only the owning pointer was moved.
    auto insetView = Subviews::attach(source.doc, std::move(inset), QRectF(10, 10, 200, 150));
    sub.T.push_back(std::make_unique<VexaTextView>(QRectF(5, 5, 10, 15), &source.manager, &sub));
    textAt(sub, 0).setString(QStringLiteral("inset text"), Font::userFont(12), Qt::blue);
    auto g = std::make_unique<Graphic>();
    g->setup(&source.manager, &sub);
    g->tag = 4;
    sub.G.push_back(std::move(g));
    const QString path = scratchPath(QStringLiteral("tg-inset.vexa"));
    ASSERT_TRUE(DA::writeToFile(source.doc, path).ok());

    Page target;
    // The same section is loaded twice. The second load must not add another subview or another
    // view, so the counts stay at one.
    for (int load = 0; load < 2; ++load) {
        ASSERT_TRUE(DA::loadPartialFile(target.doc, DA::SectionTG, path, target.views).ok()) << load;
        ASSERT_EQ(target.doc.SPD.size(), 1u) << load;
        ASSERT_EQ(target.views.size(), 1u) << load;
    }
    VexaDocument& taken = *target.doc.SPD[0];
    EXPECT_EQ(textAt(taken, 0).string(), QStringLiteral("inset text"));
    // The inset's text box points at the inset document it was loaded into.
    EXPECT_EQ(textAt(taken, 0).PD, &taken);
    EXPECT_EQ(graphicAt(taken, 0).tag, 4);
}

TEST(ItemArchiveTest, AnExportedPdfHoldsTheTextAsTextTurnedAsOnScreen)
{
    Page page;
    for (auto& a : page.doc.axes)
        a.axis = 0;
    // A horizontal box and a box turned by 90 degrees. Each starts with a word found below by its
    // exact text.
    VexaTextView& flat = page.box(QStringLiteral("Horizontal annotation"), 20);
    flat.setPosition(100, 300);
    VexaTextView& up = page.box(QStringLiteral("Upright"), 20);
    up.angle = 90;
    up.setPosition(500, 100);
    const QString path = scratchPath(QStringLiteral("texts.pdf"));
    const Outcome saved = PictureExport::savePDF(page.doc, path);
    ASSERT_TRUE(saved.ok()) << saved.message().toStdString();

    // The PDF is read back with Poppler. Words found in its text layer prove the text was kept as
    // text, not drawn as shapes.
    std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(path);
    ASSERT_TRUE(pdf);
    std::unique_ptr<Poppler::Page> p = pdf->page(0);
    ASSERT_TRUE(p);
    QRectF horizontal, upright;
    for (const auto& word : p->textList()) {
        if (word->text() == QLatin1String("Horizontal"))
            horizontal = word->boundingBox();
        if (word->text() == QLatin1String("Upright"))
            upright = word->boundingBox();
    }
    ASSERT_FALSE(horizontal.isEmpty());
    ASSERT_FALSE(upright.isEmpty());
    // A horizontal word is wider than it is tall, and an upright one the other way round. A factor
    // of two keeps the check clear of short or square words.
    EXPECT_GT(horizontal.width(), 2 * horizontal.height());
    EXPECT_GT(upright.height(), 2 * upright.width());
    // Where the view put them: the page is the view, y down.
    EXPECT_NEAR(horizontal.left(), 100, 3);
    // The checks flip y against a page 400 high. The view's y of 300 thus gives a top of 100 on
    // the page.
    EXPECT_NEAR(horizontal.top(), 400 - 300, 3);
    EXPECT_NEAR(upright.bottom(), 400 - 100, 3);
    // The turned word is allowed a point more of slack than the others.
    EXPECT_NEAR(upright.left(), 500, 4);
}

// --- hostile content: rich text and pictures with a cost ------------------------------

TEST(ItemArchiveTest, RichTextNestedThousandsDeepOpensWithEveryWord)
{
    // Twenty thousand divisions, each inside the one before and holding a
    // word of its own: read as they stand, minutes of work.
    constexpr int depth = 20000;
    QString html;
    QStringList words;
    // Each division opens with its own word and a space, "w0 " to "w19999 ", and the divisions
    // close only after all of them.
    for (int i = 0; i < depth; ++i) {
        words.append(QStringLiteral("w%1").arg(i));
        html += QStringLiteral("<div>w%1 ").arg(i);
    }
    html += QStringLiteral("</div>").repeated(depth);
    Raw box;
    box.name = VexaTextView::archiveClassName();
    box.write = [&html](KeyedArchiver& c) { c.encodeString("html", html); };
    KeyedArchiver a;
    DA::saveToCoder(Page().doc, a);
    a.encodeArrayOfObjects("text", std::vector<const ArchivableObject*>{&box});

    Page back;
    ScriptedAlerts alerts;
    const Outcome loaded
        = DA::loadDataRepresentation(back.doc, a.encodedData(), DA::documentType(), back.views);
    ASSERT_TRUE(loaded.ok());
    // Deep nesting is not treated as damage: no message and no alert, and every word comes back.
    EXPECT_TRUE(loaded.message().isEmpty()) << loaded.message().toStdString();
    EXPECT_TRUE(alerts.requests().empty());
    ASSERT_EQ(back.doc.T.size(), 1u);
    // The words must come back in order. Any run of whitespace separates them, since the flattened
    // layout may add line breaks.
    EXPECT_EQ(
        textAt(back.doc, 0).string().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts),
        words);
}

// A saved document whose text box was given tables: tables in tables, which
// the layout pays for twice per level, and a table of more cells than a box
// can lay out. Both open at once: the nesting is read as content with every
// word; the cells past the budget are left out, and the warning says so.
TEST(ItemArchiveTest, TablesInATextBoxOpenWithinBoundsAndWhatIsLeftOutIsNoted)
{
    Page source;
    // The placeholder marks where each case's HTML is put into the saved text.
    source.box(QStringLiteral("PLACEHOLDER"));
    // The property-list form: its text can be edited in place, where the
    // binary form's offsets would no longer fit.
    KeyedArchiver coder;
    DA::saveToCoder(source.doc, coder);
    const QByteArray clean = coder.encodedData();
    // The placeholder must sit in the archive as plain text for the replacement below to find it.
    ASSERT_TRUE(clean.contains("PLACEHOLDER"));

    // Repeats an ASCII fragment n times.
    auto repeat = [](const char* unit, int n) { return QString::fromLatin1(unit).repeated(n); };
    // 200 rows of 200 cells each, 40000 cells in all.
    const QString rows
        = (QStringLiteral("<tr>") + repeat("<td>c</td>", 200) + QStringLiteral("</tr>")).repeated(200);
    const struct {
        const char* what;
        QString html;
        int words; // 'x' that must all come back; -1: a cut is expected
    } cases[] = {
        {"tables 20 deep", repeat("<table><tr><td>x", 20), 20},
        {"tables 200 deep", repeat("<table><tr><td>x", 200), 200},
        // The reader puts a table round a row that has none: one level more.
        {"a row with no table round it, over tables 4 deep",
         QStringLiteral("<tr><td>x") + repeat("<table><tr><td>x", 4), 5},
        {"a table of 200 by 200 cells", QStringLiteral("<table>") + rows + QStringLiteral("</table>"), -1},
        // A row short of a cell, which the reader fills out with an empty
        // one, before the cut.
        {"a table with a short row",
         QStringLiteral("<table><tr>") + repeat("<td>c</td>", 31)
             + (QStringLiteral("<tr>") + repeat("<td>c</td>", 32)).repeated(40) + QStringLiteral("</table>"),
         -1},
        // Fewer cells than the budget, but the reader fills out every row to
        // the long one's width.
        {"a table with a long row",
         QStringLiteral("<table>") + (QStringLiteral("<tr>") + repeat("<td>c</td>", 32)).repeated(8)
             + QStringLiteral("<tr>") + repeat("<td>c</td>", 58) + QStringLiteral("<tr>")
             + repeat("<td>c</td>", 32) + QStringLiteral("</table>"),
         -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = clean;
        // The HTML is escaped because it lands inside the archive's text value. The reader then
        // sees it as one string, not as part of the archive.
        bytes.replace("PLACEHOLDER", c.html.toHtmlEscaped().toUtf8());
        Page back;
        ScriptedAlerts alerts;
        const Outcome loaded = DA::loadDataRepresentation(back.doc, bytes, DA::documentType(), back.views);
        ASSERT_TRUE(loaded.ok()) << loaded.message().toStdString();
        ASSERT_EQ(back.doc.T.size(), 1u);
        QTextDocument& text = textAt(back.doc, 0).document();
        int tables = 0;
        int deepest = 0;
        // Follows the first table child at each level, counting how deep the tables go.
        for (QTextFrame* frame = text.rootFrame(); frame;) {
            // Down the first table of every level: the shape the source has.
            QTextFrame* next = nullptr;
            for (QTextFrame* child : frame->childFrames())
                if (qobject_cast<QTextTable*>(child)) {
                    next = child;
                    break;
                }
            if (next)
                deepest = ++tables;
            frame = next;
        }
        // However deep the source nests, the tables kept go no deeper than
        // `HtmlNesting::maxContainerDepth`.
        EXPECT_LE(deepest, HtmlNesting::maxContainerDepth);
        // Only the cases with a cut carry a warning. `Alert::show` is also the call that creates
        // the alert checked below, so no alert comes from the load itself.
        EXPECT_TRUE(Alert::show(loaded) == (c.words < 0));

        // What was kept is saved and opens again as it was, neither cut nor
        // flattened a second time: the text as our writer puts it weighs
        // and nests no more than what was read.
        Page again;
        // The kept text is saved and opened again. An empty message shows nothing was cut this
        // time, and the same plain text and the same saved bytes show nothing changed.
        const QByteArray once = saved(back.doc);
        const Outcome reopened = DA::loadDataRepresentation(again.doc, once, DA::documentType(), again.views);
        ASSERT_TRUE(reopened.ok());
        EXPECT_TRUE(reopened.message().isEmpty()) << "cut again: " << reopened.message().toStdString();
        ASSERT_EQ(again.doc.T.size(), 1u);
        EXPECT_EQ(textAt(again.doc, 0).document().toPlainText(), text.toPlainText());
        EXPECT_TRUE(saved(again.doc) == once);

        if (c.words >= 0) {
            // Nested cases keep every x as content and raise no alert.
            EXPECT_EQ(text.toPlainText().count(QLatin1Char('x')), c.words);
            EXPECT_TRUE(alerts.requests().empty());
            continue;
        }
        // Cut cases keep some cells but fewer than the largest case's 40000, and raise exactly one
        // alert, which starts with the partial-open notice.
        const qsizetype cells = text.toPlainText().count(QLatin1Char('c'));
        EXPECT_GT(cells, 0);
        EXPECT_LT(cells, 200 * 200);
        ASSERT_EQ(alerts.requests().size(), 1u);
        EXPECT_EQ(alerts.requests()[0].title, QStringLiteral("File Open Warning"));
        EXPECT_TRUE(alerts.requests()[0].message.startsWith(
            QStringLiteral("A text box was damaged and opened in part")))
            << alerts.requests()[0].message.toStdString();
    }
}

TEST(ItemArchiveTest, OpeningRendersNoPdfPictureAndDrawingOneIsBounded)
{
    // Ten to the eighth lines in two kilobytes, beside a plain PDF picture.
    const QByteArray hostile = PictureBytes::formsDrawingEachOther(8, 10);
    const QByteArray plain = PictureBytes::pdf();
    Page source;
    for (const QByteArray* bytes : {&hostile, &plain}) {
        Graphic& g = source.graphic();
        g.type = GraphicPicture;
        g.image = Picture::fromData(*bytes);
        ASSERT_TRUE(g.image);
        g.setPoints(10, 10, 110, 110);
    }

    Page back;
    ScriptedAlerts alerts;
    const Outcome loaded
        = DA::loadDataRepresentation(back.doc, saved(source.doc), DA::documentType(), back.views);
    ASSERT_TRUE(loaded.ok());
    EXPECT_TRUE(loaded.message().isEmpty()) << loaded.message().toStdString();
    EXPECT_TRUE(alerts.requests().empty());
    ASSERT_EQ(back.doc.G.size(), 2u);
    Graphic& bad = graphicAt(back.doc, 0);
    Graphic& good = graphicAt(back.doc, 1);
    ASSERT_TRUE(bad.image && good.image);
    // The natural size is known without drawing the page. Neither picture is drawn while the file
    // opens.
    EXPECT_EQ(bad.image->naturalSize(), QSizeF(100, 100));
    EXPECT_FALSE(bad.image->isRendered());
    EXPECT_FALSE(good.image->isRendered());

    // Drawn, the hostile page runs out of time and shows as a grey box; the
    // other one is drawn.
    for (Graphic* g : {&bad, &good}) {
        // Each picture is drawn on a 120 by 120 white canvas, and after drawing both count as
        // rendered.
        QImage canvas(120, 120, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        g->drawGraphic(painter, QRectF(0, 0, 120, 120));
        painter.end();
        EXPECT_TRUE(g->image->isRendered());
        // Only the hostile picture ends with a null image. Its area shows the grey 224, 224, 224
        // at (30, 60), where the plain picture draws something else.
        EXPECT_EQ(g->image->image().isNull(), g == &bad);
        EXPECT_EQ(QColor(canvas.pixel(30, 60)) == QColor(224, 224, 224), g == &bad);
    }

    // Nothing lost: the document saves as it came.
    EXPECT_EQ(saved(back.doc), saved(source.doc));
}

TEST(ItemArchiveTest, APictureSharedByManyGraphicsIsDecodedOnceWithinTheBudget)
{
    // Four megabytes of pixels a hundred times over would pass the budget
    // of a file this small.
    QImage pixels(1000, 1000, QImage::Format_ARGB32);
    pixels.fill(Qt::blue);
    // 1000 by 1000 pixels at four bytes each: four million bytes once decoded, shared by all 100
    // graphics below.
    const std::optional<Picture> picture = Picture::fromImage(pixels);
    ASSERT_TRUE(picture);
    Page source;
    for (int i = 0; i < 100; ++i) {
        Graphic& g = source.graphic();
        g.type = GraphicPicture;
        g.image = picture;
        g.setPoints(i, i, i + 50, i + 50);
    }
    const QByteArray file = saved(source.doc);
    // 48 bytes is a multiple of 3, so their base64 form matches the start of the whole picture's
    // base64 form. A single match means the picture is stored once.
    EXPECT_EQ(file.count(picture->data().left(48).toBase64()), 1); // stored once

    Page back;
    ScriptedAlerts alerts;
    const Outcome loaded = DA::loadDataRepresentation(back.doc, file, DA::documentType(), back.views);
    ASSERT_TRUE(loaded.ok());
    EXPECT_TRUE(loaded.message().isEmpty()) << loaded.message().toStdString();
    EXPECT_TRUE(alerts.requests().empty());
    ASSERT_EQ(back.doc.G.size(), 100u);
    // Every graphic's image has the same pixel buffer, so the picture was decoded once and shared.
    const uchar* bits = graphicAt(back.doc, 0).image->image().constBits();
    for (std::size_t i = 0; i < back.doc.G.size(); ++i) {
        ASSERT_TRUE(graphicAt(back.doc, i).image) << i;
        EXPECT_EQ(graphicAt(back.doc, i).image->image().constBits(), bits) << i;
    }

    // A single picture of more pixels than the budget holds is refused
    // before it is decoded, and the open document keeps what it had.
    QImage huge(6000, 6000, QImage::Format_Mono);
    huge.fill(0);
    Page big;
    Graphic& g = big.graphic();
    g.type = GraphicPicture;
    g.image = Picture::fromImage(huge);
    ASSERT_TRUE(g.image);
    Page target;
    target.box(QStringLiteral("kept"));
    const Outcome refused
        = DA::loadDataRepresentation(target.doc, saved(big.doc), DA::documentType(), target.views);
    // The load fails with an open error, and the message gives the byte limit the archive went
    // over.
    ASSERT_EQ(refused.kind(), Outcome::Kind::Failed);
    EXPECT_EQ(refused.title(), QStringLiteral("File Open Error"));
    const QString& why = refused.message();
    EXPECT_TRUE(why.startsWith(QStringLiteral("The file is too large or holds too much to open. "
                                              "The archive holds more than the ")))
        << why.toStdString();
    EXPECT_TRUE(why.endsWith(QStringLiteral(" bytes of data its size allows."))) << why.toStdString();
    // The failed load leaves the target as it was: its one box is kept and no graphic is added.
    ASSERT_EQ(target.doc.T.size(), 1u);
    EXPECT_EQ(textAt(target.doc, 0).string(), QStringLiteral("kept"));
    EXPECT_TRUE(target.doc.G.empty());
}

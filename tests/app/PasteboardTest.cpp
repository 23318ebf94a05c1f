// Copy, Cut and Paste through the clipboard: buffers between documents, the
// graph as a picture, text from other programs, and data that cannot be read.

#include "app/DocumentWindowQt.h"
#include "app/Manager.h"
#include "app/TransientNotice.h"
#include "model/DataBuffer.h"
#include "model/DocumentView.h"
#include "model/VexaDocument.h"
#include "platform/Alert.h"
#include "platform/UserDefaults.h"
#include "support/PictureBytes.h"
#include "support/TestSupport.h"
#include "view/Graphic.h"
#include "view/VexaView.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QMainWindow>
#include <QMimeData>

#include <gtest/gtest.h>

#include <memory>

namespace {

VexaDocument& openDocument(Manager& m, int buffers)
{
    auto d = std::make_unique<VexaDocument>();
    for (int i = 0; i < buffers; ++i) {
        auto b = std::make_unique<DataBuffer>();
        for (int k = 0; k < 3 + i; ++k)
            b->addDoubleValueError(k, 10 * i + k, 0.5, 0.25 * k);
        b->setComment(QStringLiteral("b%1").arg(i));
        b->style.symbol = i;
        b->style.color = QColor(20 * i, 0, 0);
        d->DB.push_back(std::move(b));
    }
    DocumentWindowQt* w = m.openDocument(std::move(d), false);
    w->resize(500, 400);
    return w->document();
}

// Makes the inspector window the active one, as a click into it does.
void activateInspector(Manager& m)
{
    // Shows the inspector and processes pending events so the activation has taken effect before
    // the test checks the active window.
    m.inspectorWindow()->show();
    QApplication::setActiveWindow(m.inspectorWindow());
    QApplication::processEvents();
}

// An empty type adds no custom format and a null text adds no plain text, so one call can offer
// data only, text only, or both. The clipboard takes ownership of the mime data.
void putOnClipboard(const QString& type, const QByteArray& bytes, const QString& text = QString())
{
    auto* data = new QMimeData;
    if (!type.isEmpty())
        data->setData(type, bytes);
    if (!text.isNull())
        data->setText(text);
    QApplication::clipboard()->setMimeData(data);
}

// Points of a temporary folder of its own while alive.
class TempFolder {
public:
    // Creates the scratch folder and points TMPDIR at it, saving the earlier value, so any
    // temporary file the import writes lands where files() can see it.
    TempFolder()
            : path_(TestSupport::scratchDir() + QStringLiteral("/paste-tmp"))
            , saved_(qgetenv("TMPDIR"))
    {
        QDir().mkpath(path_);
        qputenv("TMPDIR", path_.toLocal8Bit());
    }
    ~TempFolder()
    {
        // A null saved value is treated as TMPDIR not having been set, so the variable is removed
        // rather than set empty.
        if (saved_.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", saved_);
    }
    // Hidden files are counted too, so a leftover dot file would still fail the checks.
    QStringList files() const { return QDir(path_).entryList(QDir::Files | QDir::Hidden); }

private:
    QString path_;
    QByteArray saved_;
};

} // namespace

TEST(Pasteboard, BuffersGoFromOneDocumentToAnother)
{
    Manager m;
    ScriptedAlerts alerts;
    VexaDocument& from = openDocument(m, 3);
    VexaDocument& to = openDocument(m, 1);

    // Copied in the inspector window: the selected buffers, in list order.
    m.setCurrentDoc(&from, &from);
    // The rows are given as {2, 0}, yet the copy holds b0 then b2, in list order.
    m.setSelectedBufferRows({2, 0});
    activateInspector(m);
    ASSERT_EQ(QApplication::activeWindow(), m.inspectorWindow());
    m.clipboard().copy();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // From the inspector, only the buffer format is offered, without any pictures of the graph.
    EXPECT_EQ(data->formats(), QStringList{ClipboardActions::bufferMimeType()});

    m.setCurrentDoc(&to, &to);
    m.clipboard().paste();
    m.clipboard().paste(); // and once more: a second pair of copies
    // The target starts with its own b0, then each paste appends b0 and b2, giving the five names
    // checked below.
    ASSERT_EQ(to.bufferCount(), 5);
    const char* order[] = {"b0", "b0", "b2", "b0", "b2"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(to.DB[std::size_t(i)]->comment, QLatin1String(order[i]));
    // Index 2 of the target is the first pasted b2, which is compared field by field with the
    // source's b2.
    const DataBuffer& copy = *to.DB[2];
    const DataBuffer& original = *from.DB[2];
    EXPECT_EQ(copy.X, original.X);
    EXPECT_EQ(copy.Y, original.Y);
    EXPECT_EQ(copy.EX, original.EX);
    EXPECT_EQ(copy.EY, original.EY);
    EXPECT_EQ(copy.style.symbol, original.style.symbol);
    EXPECT_EQ(copy.style.color, original.style.color);
    // The ranges take the pasted buffers in.
    EXPECT_LE(to.ymin1, 0);
    // The pasted b2 reaches y = 24, so pair 1's range must grow to include it.
    EXPECT_GE(to.ymax1, 24);
    EXPECT_TRUE(alerts.requests().empty());

    // No selected row: nothing is copied, nothing said.
    m.setCurrentDoc(&from, &from);
    // Clearing first means a buffer format left over from the earlier copy cannot hide a copy that
    // should have written nothing.
    QApplication::clipboard()->clear();
    m.bSelectNone();
    m.clipboard().copy();
    const QMimeData* after = QApplication::clipboard()->mimeData();
    EXPECT_TRUE(!after || !after->hasFormat(ClipboardActions::bufferMimeType()));
    EXPECT_EQ(alerts.beeps(), 0);
}

TEST(Pasteboard, TheGraphIsCopiedAsPictures)
{
    Manager m;
    ScriptedAlerts alerts;
    VexaDocument& d = openDocument(m, 2);
    m.setCurrentDoc(&d, &d);
    // Outside the inspector, Copy offers the whole graph as PDF, TIFF and PNG. Each image must
    // match the view's bounds in size.
    m.clipboard().copy(); // the inspector window is not active: the whole graph
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->data(QStringLiteral("application/pdf")).startsWith("%PDF"));
    const QSizeF size = d.PV->boundsSize();
    for (const char* type : {"image/tiff", "image/png"}) {
        SCOPED_TRACE(type);
        QByteArray bytes = data->data(QLatin1String(type));
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(image.size(), size.toSize());
    }
    EXPECT_FALSE(data->hasFormat(ClipboardActions::bufferMimeType()));
    EXPECT_TRUE(alerts.requests().empty());
}

TEST(Pasteboard, TextIsImportedAndComesFirst)
{
    Manager m;
    ScriptedAlerts alerts;
    // While this folder exists, TMPDIR points into it, so the check at the end can see any file
    // the text import left behind.
    TempFolder temp;
    VexaDocument& d = openDocument(m, 0);
    m.setCurrentDoc(&d, &d);

    // Text and buffers on offer: the text wins.
    auto other = std::make_unique<DataBuffer>();
    other->addDoubleValue(1, 1);
    // The clipboard offers both an archived buffer and spreadsheet text, and only the text is
    // imported. Its three columns give x = 1, 2, 3 and two value columns, hence two buffers, the
    // second with y = 3, 9, 27.
    putOnClipboard(ClipboardActions::bufferMimeType(), DataBuffer::archivedBuffers({other.get()}),
                   QStringLiteral("# from a spreadsheet\n1\t2\t3\n2\t4\t9\n3\t6\t27\n"));
    m.clipboard().paste();
    ASSERT_EQ(d.bufferCount(), 2); // one per value column
    EXPECT_EQ(d.DB[0]->source, QStringLiteral("Pasteboard"));
    EXPECT_EQ(d.DB[1]->Y, (std::vector<double>{3, 9, 27}));
    EXPECT_EQ(d.DB[1]->X, (std::vector<double>{1, 2, 3}));
    EXPECT_TRUE(alerts.requests().empty());
    // The text went through a file that is gone now.
    EXPECT_TRUE(temp.files().isEmpty()) << temp.files().join(' ').toStdString();
}

// Commas in pasted numbers are decimal commas when the text leaves no doubt
// (or the import's settings say commas do not separate), and stand between
// numbers otherwise; the user is told which, as the numbers differ.
TEST(Pasteboard, PastedCommasAreReadAsTheTextShowsAndTheUserIsTold)
{
    const QString decimal
        = QStringLiteral("Commas in the pasted text were read as decimal commas: \"2,5\" is 2.5");
    const QString between
        = QStringLiteral("Commas in the pasted text were read between numbers: \"2,5\" is 2 and 5");
    // Each case traces one reading. Tab-separated "1,5" and "2,25" can only be decimal commas,
    // giving 1.5 and 2.25. In "pairs" the lines "1,5" and "2,7" become x = 1, 2 and y = 5, 7. When
    // a period appears as well, commas separate. With the setting false, "1,5 2" reads as 1.5 and
    // 2.
    const struct {
        const char* name;
        QString text;
        bool commasSeparate; // the import's "Comma separates"
        std::vector<double> x, y;
        QString told; // empty: nothing about commas
    } cases[] = {
        {"spreadsheet columns",
         QStringLiteral("x\ty\n1,5\t2,25\n2,5\t-3,75\n"),
         true,
         {1.5, 2.5},
         {2.25, -3.75},
         decimal},
        {"semicolons between", QStringLiteral("0,5;10\n1,5;20\n"), true, {0.5, 1.5}, {10, 20}, decimal},
        {"pairs", QStringLiteral("1,5\n2,7\n"), true, {1, 2}, {5, 7}, between},
        {"a period as well", QStringLiteral("1,5\n2.5 4\n"), true, {1, 2.5}, {5, 4}, between},
        {"pairs, commas never separate",
         QStringLiteral("1,5 2\n2.5 4\n"),
         false,
         {1.5, 2.5},
         {2, 4},
         decimal},
        {"no commas", QStringLiteral("1 2\n3 4\n"), true, {1, 3}, {2, 4}, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets the comma setting in the user defaults. The key is removed after the loop
        // so later tests start without it.
        UserDefaults::standard().setValue(QStringLiteral("ImportCommaSep"), c.commasSeparate);
        Manager m;
        ScriptedAlerts alerts;
        VexaDocument& d = openDocument(m, 0);
        m.setCurrentDoc(&d, &d);
        m.setWindowsVisible(true);
        putOnClipboard(QString(), QByteArray(), c.text);
        m.clipboard().paste();
        ASSERT_EQ(d.bufferCount(), 1);
        EXPECT_EQ(d.DB[0]->X, c.x);
        EXPECT_EQ(d.DB[0]->Y, c.y);
        // The notice can be absent when nothing was said, in which case an empty list stands in
        // for its lines.
        TransientNotice* notice = TransientNotice::of(Manager::windowOf(&d));
        EXPECT_EQ(notice ? notice->lines() : QStringList(),
                  c.told.isEmpty() ? QStringList() : QStringList{c.told});
        EXPECT_TRUE(alerts.requests().empty());
    }
    UserDefaults::standard().removeObjectForKey(QStringLiteral("ImportCommaSep"));
}

TEST(Pasteboard, DataThatCannotBeReadChangesNothingAndSaysWhy)
{
    Manager m;
    TempFolder temp;
    VexaDocument& d = openDocument(m, 1);
    m.setCurrentDoc(&d, &d);
    d.xmin1 = -5;
    d.xmax1 = 5;

    // An archive of some other class, one that refers to itself, and bytes
    // that are no archive at all.
    const QByteArray foreign = [] {
        KeyedArchiver coder;
        class Stranger : public ArchivableObject {
        public:
            QString className() const override { return QStringLiteral("NSTask"); }
            void encodeWithCoder(KeyedArchiver& c) const override { c.encodeString("path", "/bin/sh"); }
        } stranger;
        std::vector<const ArchivableObject*> list{&stranger};
        coder.encodeArrayOfObjects(QStringLiteral("root"), list);
        return coder.encodedData();
    }();
    // A real buffer archive with one integer entry changed, so the archive parses but its object
    // references no longer line up.
    QByteArray cyclic = DataBuffer::archivedBuffers({d.DB[0].get()});
    cyclic.replace("<integer>1</integer>", "<integer>999999</integer>");
    const struct {
        const char* name;
        QString type;
        QByteArray bytes;
        QString text;
        const char* message;
    } cases[] = {
        {"foreign class", ClipboardActions::bufferMimeType(), foreign, QString(),
         "The pasted buffers could not be read"},
        {"garbage", ClipboardActions::bufferMimeType(), QByteArray("\x00\xff<plist>", 9), QString(),
         "The pasted buffers could not be read"},
        {"empty archive", ClipboardActions::bufferMimeType(), QByteArray(), QString(),
         "The pasted buffers could not be read"},
        {"damaged references", ClipboardActions::bufferMimeType(), cyclic, QString(),
         "The pasted buffers could not be read"},
        {"words only", QString(), QByteArray(), QStringLiteral("no numbers here\nat all\n"),
         "The pasted text holds no numbers"},
        {"binary text", QString(), QByteArray(), QStringLiteral("1 2\n") + QChar(0) + QStringLiteral("3 4\n"),
         "The pasted text is not plain text"},
    };
    // Each case must leave the single buffer and the pair 1 ranges as they were, and raise exactly
    // one "Paste Error" alert. The alert recorder is made inside the loop so each case counts only
    // its own requests.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedAlerts alerts;
        putOnClipboard(c.type, c.bytes, c.text);
        m.clipboard().paste();
        EXPECT_EQ(d.bufferCount(), 1);
        EXPECT_EQ(d.xmin1, -5);
        EXPECT_EQ(d.xmax1, 5);
        ASSERT_EQ(alerts.requests().size(), 1u);
        EXPECT_EQ(alerts.requests()[0].title, QStringLiteral("Paste Error"));
        EXPECT_TRUE(alerts.requests()[0].message.startsWith(QLatin1String(c.message)))
            << alerts.requests()[0].message.toStdString();
    }
    // Even the text that failed to import left no temporary file behind.
    EXPECT_TRUE(temp.files().isEmpty());

    // An empty clipboard: nothing at all.
    ScriptedAlerts alerts;
    QApplication::clipboard()->clear();
    // An empty clipboard is not an error: no alert, no beep and no new buffer.
    m.clipboard().paste();
    EXPECT_EQ(d.bufferCount(), 1);
    EXPECT_TRUE(alerts.requests().empty());
    EXPECT_EQ(alerts.beeps(), 0);
}

namespace {

// A rectangle from (x, y) to (x + 40, y + 30) in the document, current.
Graphic* addGraphic(Manager& m, VexaDocument& d, int posmode, double x, double y)
{
    // Sets up the rectangle and makes it current, because copy and cut act on the current graphic.
    auto g = std::make_unique<Graphic>();
    g->setup(&m, &d);
    g->type = GraphicRectangle;
    g->color = QColor(200, 10, 10);
    g->posmode = posmode;
    g->setPoints(x, y, x + 40, y + 30);
    Graphic* made = g.get();
    d.G.push_back(std::move(g));
    m.setCurrentGraphic(made);
    return made;
}

QRectF viewRect(const Graphic& g)
{
    double x1, y1, x2, y2;
    // Builds the rectangle from getPoints, so positions can be compared in the same way whatever
    // the graphic's posmode.
    g.getPoints(x1, y1, x2, y2);
    return QRectF(QPointF(x1, y1), QPointF(x2, y2));
}

QByteArray png(QSize size)
{
    return PictureBytes::image(size, "png");
}

} // namespace

TEST(Pasteboard, GraphicsStepTwentyPointsFurtherAtEachPaste)
{
    for (int posmode : {0, 1}) {
        SCOPED_TRACE(posmode);
        Manager m;
        ScriptedAlerts alerts;
        VexaDocument& d = openDocument(m, 1);
        m.setCurrentDoc(&d, &d);
        d.xmin1 = 0;
        d.xmax1 = 1000;
        d.ymin1 = -50;
        d.ymax1 = 50;
        dynamic_cast<VexaView*>(d.PV)->resize(); // the plot area, as drawing lays it out
        // The original spans (100, 120) to (140, 150).
        Graphic* original = addGraphic(m, d, posmode, 100, 120);
        const QRectF at = viewRect(*original);

        m.clipboard().copy();
        const QMimeData* data = QApplication::clipboard()->mimeData();
        ASSERT_TRUE(data->hasFormat(ClipboardActions::graphicMimeType()));
        EXPECT_TRUE(data->data(QStringLiteral("application/pdf")).startsWith("%PDF"));
        // Copying resets the paste offset to 0, so the first paste lands 20 points away from the
        // original.
        EXPECT_EQ(m.clipboard().pasteOffset(), 0);

        // Paste n lands 20·n to the right and down, keeping its width. The third paste's left edge
        // is therefore at 100 + 60 = 160.
        for (int n = 1; n <= 3; ++n) {
            m.clipboard().paste();
            ASSERT_EQ(d.G.size(), std::size_t(1 + n));
            auto* pasted = dynamic_cast<Graphic*>(d.G.back().get());
            ASSERT_NE(pasted, nullptr);
            EXPECT_EQ(m.current.graphic, pasted);
            EXPECT_EQ(pasted->posmode, posmode);
            EXPECT_EQ(pasted->color, original->color);
            const QRectF r = viewRect(*pasted);
            EXPECT_NEAR(r.left() - at.left(), 20 * n, 1e-6);
            EXPECT_NEAR(r.top() - at.top(), 20 * n, 1e-6);
            EXPECT_NEAR(r.width(), at.width(), 1e-6);
        }
        // A new copy starts again at 20.
        m.setCurrentGraphic(original);
        // A fresh copy resets the offset, so the next paste lands 20 from the original again
        // rather than 80.
        m.clipboard().copy();
        m.clipboard().paste();
        EXPECT_NEAR(viewRect(*dynamic_cast<Graphic*>(d.G.back().get())).left() - at.left(), 20, 1e-6);
        EXPECT_TRUE(alerts.requests().empty());
    }
}

TEST(Pasteboard, CutTakesTheGraphicToAnotherDocument)
{
    Manager m;
    ScriptedAlerts alerts;
    VexaDocument& from = openDocument(m, 0);
    VexaDocument& to = openDocument(m, 0);
    m.setCurrentDoc(&from, &from);

    // Nothing to cut: a beep.
    m.clipboard().cut();
    EXPECT_EQ(alerts.beeps(), 1);

    addGraphic(m, from, 0, 50, 60);
    m.clipboard().cut();
    EXPECT_TRUE(from.G.empty());
    EXPECT_EQ(m.current.graphic, nullptr);
    // Unlike Copy, Cut offers only the graphic format, without a PDF.
    EXPECT_EQ(QApplication::clipboard()->mimeData()->formats(),
              QStringList{ClipboardActions::graphicMimeType()});

    m.setCurrentDoc(&to, &to);
    m.clipboard().paste();
    ASSERT_EQ(to.G.size(), 1u);
    // The cut rectangle started at (50, 60) and pastes 20 further at (70, 80), keeping its 40 by
    // 30 size. It now belongs to the target document.
    EXPECT_EQ(viewRect(*dynamic_cast<Graphic*>(to.G[0].get())), QRectF(70, 80, 40, 30));
    EXPECT_EQ(dynamic_cast<Graphic*>(to.G[0].get())->PD, &to);
    EXPECT_EQ(alerts.beeps(), 1);
}

TEST(Pasteboard, PicturesAreCentredAndFitTheView)
{
    Manager m;
    ScriptedAlerts alerts;
    VexaDocument& d = openDocument(m, 0);
    m.setCurrentDoc(&d, &d);
    const QSizeF view = d.PV->boundsSize();
    const double W = view.width(), H = view.height();

    const struct {
        const char* name;
        QSize image;
        QSizeF shown;
        QByteArray bytes;
    } cases[] = {
        // Twice as wide as the view, not too tall: W/1.1 wide, half its own
        // height.
        {"wide", QSize(int(2 * W), int(H / 4)), QSizeF(W / 1.1, int(H / 4) * W / int(2 * W) / 1.1), {}},
        // Smaller than the view: 1/1.1 of its own size.
        {"small", QSize(100, 50), QSizeF(100 / 1.1, 50 / 1.1), {}},
        // Without a resolution a pixel is a point; at 144 dpi two pixels are.
        {"no resolution", QSize(200, 100), QSizeF(181.8, 90.9),
         PictureBytes::pngWithoutResolution({200, 100})},
        {"144 dpi", QSize(200, 100), QSizeF(90.9, 45.5), PictureBytes::image({200, 100}, "png", 5669)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A case without its own bytes gets a plain PNG of its image size.
        putOnClipboard(QStringLiteral("image/png"), c.bytes.isEmpty() ? png(c.image) : c.bytes);
        m.clipboard().paste();
        auto* g = dynamic_cast<Graphic*>(d.G.back().get());
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(m.current.graphic, g);
        EXPECT_EQ(g->type, GraphicPicture);
        ASSERT_TRUE(g->image.has_value());
        EXPECT_NEAR(g->x2 - g->x1, c.shown.width(), 0.1);
        EXPECT_NEAR(g->y2 - g->y1, c.shown.height(), 0.1);
        // Whatever its size, each picture is centred in the view.
        EXPECT_NEAR((g->x1 + g->x2) / 2, W / 2, 0.1);
        EXPECT_NEAR((g->y1 + g->y2) / 2, H / 2, 0.1);
    }
    EXPECT_TRUE(alerts.requests().empty());

    // Text and a picture on offer: the text is imported, the picture left.
    const std::size_t graphics = d.G.size();
    // With both text and a picture on offer, only the text is imported. The graphics count stays
    // the same, and the document, which had no buffers, gains one.
    putOnClipboard(QStringLiteral("image/png"), png(QSize(10, 10)), QStringLiteral("1 2\n2 3\n"));
    m.clipboard().paste();
    EXPECT_EQ(d.G.size(), graphics);
    EXPECT_EQ(d.bufferCount(), 1);
}

TEST(Pasteboard, DamagedGraphicsAndPicturesChangeNothing)
{
    Manager m;
    VexaDocument& d = openDocument(m, 0);
    m.setCurrentDoc(&d, &d);
    // Archives a real Graphic, then renames its class, so the archive names a class the paste does
    // not know.
    QByteArray damaged = [&] {
        Graphic g;
        g.setup(&m, &d);
        KeyedArchiver coder;
        coder.encodeObject(QStringLiteral("root"), g);
        return coder.encodedData();
    }();
    damaged.replace("Graphic", "Grafitti");
    const struct {
        const char* name;
        QString type;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"foreign class", ClipboardActions::graphicMimeType(), damaged,
         "The pasted graphic could not be read"},
        {"no archive", ClipboardActions::graphicMimeType(), QByteArray("<?xml"),
         "The pasted graphic could not be read"},
        {"not a png", QStringLiteral("image/png"), QByteArray("\x89PNG\r\n\x1a\nnonsense"),
         "The pasted picture could not be read"},
        {"not a pdf", QStringLiteral("application/pdf"), QByteArray("%PDF-1.4 broken"),
         "The pasted picture could not be read"},
    };
    // Each failed paste must add no graphic, leave no current graphic and keep the paste offset at
    // 0, with exactly one "Paste Error" alert naming the kind of data that failed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedAlerts alerts;
        putOnClipboard(c.type, c.bytes);
        m.clipboard().paste();
        EXPECT_TRUE(d.G.empty());
        EXPECT_EQ(m.current.graphic, nullptr);
        EXPECT_EQ(m.clipboard().pasteOffset(), 0);
        ASSERT_EQ(alerts.requests().size(), 1u);
        EXPECT_EQ(alerts.requests()[0].title, QStringLiteral("Paste Error"));
        EXPECT_TRUE(alerts.requests()[0].message.startsWith(QLatin1String(c.message)))
            << alerts.requests()[0].message.toStdString();
    }
}

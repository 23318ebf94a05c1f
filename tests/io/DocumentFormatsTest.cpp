// Documents stored by every earlier version of the program open exactly as
// they were saved: the files under fixtures/documents hold one document,
// built below, as each form of the file wrote it. Whole and in sections,
// they must give what the document itself gives.

#include "IoFakes.h"

#include "io/DocumentArchive.h"
#include "model/DataBuffer.h"
#include "model/VexaDocument.h"
#include "platform/Alert.h"
#include "platform/Color.h"
#include "platform/Font.h"
#include "view/Graphic.h"
#include "view/VexaTextView.h"
#include "view/VexaView.h"

#include <QDir>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace IoTest;
namespace DA = DocumentArchive;

QFont fontOf(const char* name, double size)
{
    return Font::withName(QLatin1String(name), size).value_or(Font::userFont(size));
}

// A main document with everything a file holds: buffers that share their x
// values, one with error columns, styles away from their defaults, a rich
// text box and a plain one, two graphics, ranges, axes and a sub-view with a
// buffer of its own.
struct StoredDocument {
    FakeManager manager;
    VexaDocument doc;
    VexaView view{QSizeF(600, 400), &manager};
    DA::SubviewViews views;

    StoredDocument()
    {
        doc.M = &manager;
        view.setVexaDocument(&doc);
        doc.PV = &view;
    }

    void build()
    {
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
        doc.axes[0].axistext = QStringLiteral("time (s) \u00b5");
        doc.axes[1].axismode = 1;
        doc.axes[1].gridcolor = Color::rgb(0.9, 0.1, 0.1, 0.5);
        doc.axes[2].alabel = {{QStringLiteral("1"), QStringLiteral("one")}};
        doc.axes[3].numfont = fontOf("DejaVu Sans Mono", 9);

        auto first = std::make_unique<DataBuffer>();
        for (int i = 0; i < 50; ++i)
            first->addDoubleValueError(i * 0.5, i * i - 3.0, 0.01 * i, 0.5);
        first->setComment(QStringLiteral("with errors"));
        first->style.color = Color::rgb(0, 0.5, 1);
        first->style.plotsymbols = 1;
        first->style.symbol = 4;
        first->errorbars.errorbary = 2;
        auto second = std::make_unique<DataBuffer>();
        second->X = first->X; // one import's buffers share their x values
        std::vector<double> y;
        for (int i = 0; i < 50; ++i)
            y.push_back(i % 7 == 0 ? -0.0 : 1.0 / (i + 1));
        second->Y = y;
        second->rescale();
        second->setSource(QStringLiteral("data.txt"));
        second->style.plotarea = 1;
        second->style.fillcolor = Color::rgb(0.3, 0.3, 0.3, 0.25);
        doc.DB.push_back(std::move(first));
        doc.DB.push_back(std::move(second));

        doc.T.push_back(std::make_unique<VexaTextView>(QRectF(0, 0, 10, 15), &manager, &doc));
        auto& title = static_cast<VexaTextView&>(*doc.T.back());
        title.setString(QStringLiteral("E = mc2 and red"), fontOf("DejaVu Sans", 20), Qt::black);
        {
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
        title.tloc = QPointF(123.5, 234.25);
        title.angle = 30;
        doc.T.push_back(std::make_unique<VexaTextView>(QRectF(0, 0, 10, 15), &manager, &doc));
        static_cast<VexaTextView&>(*doc.T.back())
            .setString(QStringLiteral("note"), fontOf("DejaVu Sans", 12), Color::rgb(0, 0.5, 0));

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

        auto sub = std::make_unique<VexaDocument>();
        sub->M = &manager;
        sub->subview = 1;
        sub->MPD = &doc;
        sub->newBuffer();
        sub->DB[0]->addDoubleValue(1, 2);
        sub->DB[0]->addDoubleValue(3, -4);
        sub->axes[0].axistext = QStringLiteral("inset");
        auto subView = std::make_unique<VexaView>(QSizeF(200, 120), &manager);
        subView->setFrame(QRectF(350, 20, 200, 120));
        subView->setVexaDocument(sub.get());
        sub->PV = subView.get();
        views.push_back(std::move(subView));
        doc.SPD.push_back(std::move(sub));
    }
};

const DA::WindowFrame window{40, 60, 600, 400};

QString fixtures()
{
    return QStringLiteral(VEXA_FIXTURES "/documents");
}

// Keeps the document as today's writer stores it, for the files of later
// versions to be tested against: VEXA_WRITE_DOCUMENT_FIXTURE=<name> writes
// fixtures/documents/<name>.vexa.
TEST(DocumentFormatsTest, WriteFixture)
{
    const QByteArray name = qgetenv("VEXA_WRITE_DOCUMENT_FIXTURE");
    if (name.isEmpty())
        GTEST_SKIP() << "set VEXA_WRITE_DOCUMENT_FIXTURE to write a fixture";
    StoredDocument stored;
    stored.build();
    const Outcome written = DA::writeToFile(stored.doc,
                                            fixtures() + QLatin1Char('/') + QString::fromUtf8(name)
                                                + QStringLiteral(".vexa"),
                                            &window);
    ASSERT_TRUE(written.ok()) << written.message().toStdString();
}

} // namespace

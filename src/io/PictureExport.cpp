/*
 * Renders a document's view as PDF, EPS, JPEG or PNG bytes and writes them to a file. Each save
 * goes through exportPicture. It finds the view, asks a format-specific maker for bytes and an
 * outcome, writes only non-empty bytes, redraws the screen and titles any failure. PDF is drawn on
 * one QPdfWriter page the size of the view, and EPS converts that PDF. Bitmaps are drawn into a
 * QImage scaled by dpi / 72 and then encoded. Every drawing goes through ExportRenderer::render,
 * which holds print mode for the pass.
 */
#include "io/PictureExport.h"

#include "io/EpsConversion.h"
#include "io/ExportRenderer.h"
#include "io/PngEncoding.h"
#include "model/DocumentView.h"
#include "model/VexaDocument.h"
#include "platform/AtomicFile.h"
#include "view/VexaView.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

bool usableSize(QSizeF s)
{
    // Sides that are NaN, infinite, zero or negative are refused before any writer or image is
    // made.
    return std::isfinite(s.width()) && std::isfinite(s.height()) && s.width() > 0 && s.height() > 0;
}

// Nothing made, and why.
template <class Picture> std::pair<Picture, Outcome> none(const QString& why)
{
    return {Picture(), Outcome::failed(why)};
}

// Draws the view's picture (failure or not), writes it, and lets the screen
// show the view without print mode again.
template <typename MakeData> Outcome exportPicture(VexaDocument& document, const QString& path, MakeData make)
{
    auto* view = dynamic_cast<VexaView*>(document.PV);
    if (!view)
        return Outcome::failed(QStringLiteral("the document has no view to export"),
                               PictureExport::alertTitle());
    auto [data, outcome] = make(*view);
    // A write's own outcome replaces the maker's. Empty bytes with a success outcome still become
    // a failure, so nothing written never counts as done.
    if (!data.isEmpty())
        outcome = AtomicFile::writeFile(path, data);
    else if (outcome.ok())
        outcome = Outcome::failed(QString()); // nothing to write is no picture written
    // This runs on every path past the view check, failures included.
    view->displayNow();
    // Only failures get the alert title. The makers' failures come back untitled.
    return outcome.ok() ? outcome : outcome.titled(PictureExport::alertTitle());
}

std::pair<QByteArray, Outcome> encodeImage(const std::pair<QImage, Outcome>& image, const char* format)
{
    // A failed image passes on its own reason unchanged.
    if (image.first.isNull())
        return {QByteArray(), image.second};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image.first))
        return none<QByteArray>(writer.errorString());
    return {bytes, Outcome::done()};
}

} // namespace

std::pair<QByteArray, Outcome> PictureExport::pdfData(VexaView& view)
{
    const QSizeF size = view.boundsSize();
    if (!usableSize(size))
        return none<QByteArray>(QStringLiteral("the view has no size"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Vexa"));
        // The page is exactly the view's size in points, with no margins.
        writer.setPageLayout(QPageLayout(QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                         QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (!painter.begin(&writer))
            return none<QByteArray>(QStringLiteral("could not start the PDF"));
        // The writer counts in its own resolution; the view draws in points.
        const double k = writer.resolution() / 72.0;
        // For example, a writer resolution of 1200 gives k = 1200 / 72 ≈ 16.67.
        painter.scale(k, k);
        ExportRenderer::render(view, painter);
        if (!painter.end())
            return none<QByteArray>(QStringLiteral("could not finish the PDF"));
    }
    return {bytes, Outcome::done()};
}

std::pair<QByteArray, Outcome> PictureExport::epsData(VexaView& view)
{
    auto [pdf, outcome] = pdfData(view);
    if (pdf.isEmpty())
        return {QByteArray(), outcome};
    const QSizeF size = view.boundsSize();
    QByteArray eps;
    // The EPS bounding box is in whole points, rounded up: a view 100.2 wide gets 101.
    switch (EpsConversion::fromPdf(pdf, int(std::ceil(size.width())), int(std::ceil(size.height())), eps)) {
    case EpsConversion::Status::Done:
        return {eps, Outcome::done()};
    case EpsConversion::Status::UnreadablePdf:
        return none<QByteArray>(QStringLiteral("could not read back the PDF for the EPS"));
    case EpsConversion::Status::ConversionFailed:
        return none<QByteArray>(QStringLiteral("could not convert the PDF to EPS"));
    case EpsConversion::Status::NoConverter:
        return none<QByteArray>(QStringLiteral("the PDF to EPS converter could not be loaded"));
    }
    return none<QByteArray>(QString());
}

QSize PictureExport::imageSize(QSizeF viewSize, int dpi)
{
    if (!usableSize(viewSize) || dpi < 1)
        return {};
    const double k = dpi / 72.0;
    // For example, a 400×300 view at 150 dpi gives k ≈ 2.083 and 833×625 pixels. A very small side
    // still rounds up to at least 1.
    const double w = std::max(1.0, std::round(viewSize.width() * k));
    const double h = std::max(1.0, std::round(viewSize.height() * k));
    // The limit is checked while the sides are still doubles, before they become int.
    if (w > maxImageSide || h > maxImageSide)
        return {};
    return QSize(int(w), int(h));
}

std::pair<QImage, Outcome> PictureExport::image(VexaView& view, int dpi, bool opaque)
{
    const QSize px = imageSize(view.boundsSize(), dpi);
    if (px.isEmpty())
        return none<QImage>(QStringLiteral("no picture of this size can be made"));
    QImage img(px, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    if (img.isNull())
        return none<QImage>(QStringLiteral("not enough memory for a picture of this size"));
    // The resolution is stored in the image in dots per meter: 72 dpi is 72 / 0.0254 ≈ 2835.
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    img.setDotsPerMeterX(dotsPerMeter);
    img.setDotsPerMeterY(dotsPerMeter);
    // The image is filled before drawing because a new QImage's pixels are uninitialised.
    img.fill(opaque ? Qt::white : Qt::transparent);
    QPainter painter(&img);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                           | QPainter::SmoothPixmapTransform);
    const double k = dpi / 72.0;
    painter.scale(k, k);
    ExportRenderer::render(view, painter);
    // The painter ends before the image is returned, so all drawing is in it.
    painter.end();
    return {img, Outcome::done()};
}

Outcome PictureExport::savePDF(VexaDocument& document, const QString& path)
{
    return exportPicture(document, path, [](VexaView& v) { return pdfData(v); });
}

Outcome PictureExport::saveEPS(VexaDocument& document, const QString& path)
{
    return exportPicture(document, path, [](VexaView& v) { return epsData(v); });
}

Outcome PictureExport::saveJPG(VexaDocument& document, const QString& path, int dpi)
{
    // JPEG has no alpha, so its image is opaque on white.
    return exportPicture(document, path,
                         [dpi](VexaView& v) { return encodeImage(image(v, dpi, true), "jpeg"); });
}

Outcome PictureExport::savePNG(VexaDocument& document, const QString& path, int dpi)
{
    return exportPicture(document, path, [dpi](VexaView& v) {
        const auto [picture, outcome] = image(v, dpi, false);
        if (picture.isNull())
            return std::pair{QByteArray(), outcome};
        // PNG goes through PngEncoding, not QImageWriter. An empty result means the encoder
        // failed.
        QByteArray png = PngEncoding::encode(picture);
        if (png.isEmpty())
            return none<QByteArray>(QStringLiteral("the PNG could not be made"));
        return std::pair{png, Outcome::done()};
    });
}

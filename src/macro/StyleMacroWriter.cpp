/*
 * Turns a document's style settings into macro command text: the page first, then each buffer, the
 * shown axes and the legend, each section under a "##### title #####" header. Lines gathers the
 * text and drops any line that has a null part, which is how a non-finite number, an out-of-range
 * integer or a font without a family keeps its line out. Most lines come from the StyleField
 * tables through writeField, which picks the text form from the row's Line and the member's type.
 * Each section writer adds the hand-made lines for its Odd rows and decides which rows apply.
 */
#include "macro/StyleMacroWriter.h"

#include "macro/MacroText.h"
#include "model/AxisFields.h"
#include "model/BufferStyleFields.h"
#include "model/DataBuffer.h"
#include "model/ErrorBarFields.h"
#include "model/LegendFields.h"
#include "model/PageFields.h"
#include "model/VexaDocument.h"
#include "platform/CNumber.h"
#include "platform/Font.h"
#include "util/NumberFormat.h"

#include <QColor>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>
#include <type_traits>
#include <variant>

namespace StyleMacroWriter {

namespace {

// One part of a command line. A number that is not finite makes a null
// part, and a line with a null part is left out. The expression language
// reads an exponent only after a decimal point ("1e-05" would be the number
// 1 beside the constant e), so "%g"'s "1e-05" is written "1.0e-05".
QString num(double v)
{
    // NaN and infinities give a null part, so Lines::add leaves the whole line out.
    if (!std::isfinite(v))
        return QString();
    // "%g" keeps six significant digits: 0.00001 becomes "1e-05" and 1e20 becomes "1e+20".
    QString t = QString::fromStdString(CNumber::format("%g", v));
    const qsizetype exponent = t.indexOf(QLatin1Char('e'));
    // Only a mantissa without a point gets ".0": "1e-05" becomes "1.0e-05", while "1.5e-05" stays
    // as it is.
    if (exponent >= 0 && !t.left(exponent).contains(QLatin1Char('.')))
        t.insert(exponent, QLatin1String(".0"));
    return t;
}

QString integer(int v)
{
    return QString::number(v);
}

QString yesNo(bool on)
{
    return on ? QStringLiteral("yes") : QStringLiteral("no");
}

QString text(const QString& t)
{
    return MacroText::quoted(t);
}

QStringList rgb(const QColor& colour)
{
    // Converted first, so that a colour held as HSV or CMYK still gives red, green and blue, each
    // from 0 to 1.
    const QColor c = colour.toRgb();
    return {num(c.redF()), num(c.greenF()), num(c.blueF())};
}

class Lines {
public:
    void header(const char* title)
    {
        // A blank line separates sections, but none comes before the first header.
        if (!out_.isEmpty())
            out_ += QLatin1Char('\n');
        out_ += QStringLiteral("##### %1 #####\n").arg(QLatin1String(title));
    }
    void add(const char* command, const QStringList& parts = {})
    {
        // For example, a range with a NaN bound carries a null part from num(), and the line is
        // dropped whole instead of being written with a gap.
        if (std::any_of(parts.begin(), parts.end(), [](const QString& p) { return p.isNull(); }))
            return;
        out_ += QLatin1String(command);
        for (const QString& p : parts)
            out_ += QLatin1Char(' ') + p;
        out_ += QLatin1Char('\n');
    }
    // Moves the text out, so it is meant to be called once, after the last line.
    QString take() { return std::move(out_); }

private:
    QString out_;
};

QStringList font(const QFont& f)
{
    return {text(Font::storedName(f)), num(f.pointSizeF())};
}

// The line of a field whose Line is a plain one; `before` and `after` are the
// parts around the value (the axis, the buffer).
template <class Group>
void writeField(Lines& l, const Group& g, const StyleField::Row<Group>& row, const QStringList& before = {},
                const QStringList& after = {})
{
    using Line = StyleField::Line;
    // The parts before the value (an axis number) lead the line, so the value always sits in the
    // slot after them.
    QStringList parts = before;
    bool written = false;
    std::visit(
        [&](auto member) {
            const auto& value = g.*member;
            using T = std::remove_cvref_t<decltype(value)>;
            if constexpr (std::is_same_v<T, QColor>) {
                // The parts after the value come before the alpha, as the
                // colour commands take them.
                written = row.line == Line::Rgba;
                // A buffer colour therefore reads red, green, blue, buffer number, alpha.
                if (written)
                    parts << rgb(value) << after << num(value.toRgb().alphaF());
                // Returning here skips the general append of `after` below, since the colour has
                // already placed it before the alpha.
                return;
            } else if constexpr (std::is_same_v<T, QFont>) {
                // A font without a family would not read back.
                written = row.line == Line::Font;
                // A single null part makes Lines::add drop the line.
                if (written)
                    parts << (value.family().isEmpty() ? QStringList{QString()} : font(value));
            } else if constexpr (std::is_same_v<T, QString>) {
                // For the clearable and scale forms, an empty text still writes the line, just
                // without a value.
                written = row.line == Line::Text || row.line == Line::ClearableText
                    || row.line == Line::ScaleNumber || row.line == Line::ScaleInteger;
                if (row.line == Line::Text) {
                    parts << text(value);
                } else if (value.isEmpty()) {
                    // The command without its value empties the text.
                } else if (row.line == Line::ClearableText) {
                    parts << text(value);
                } else if (row.line == Line::ScaleNumber) {
                    // The scale texts are numbers to the commands that set
                    // them: what the axis makes of the text is written, so the
                    // line always reads back.
                    parts << text(num(doubleValueOf(value)));
                } else if (row.line == Line::ScaleInteger) {
                    // Truncation goes toward zero: "3.7" gives 3 and "-2.9" gives -2. A value that
                    // is not finite or lies outside int range gives a null part, and the line is
                    // dropped.
                    const double v = std::trunc(doubleValueOf(value));
                    parts << (std::isfinite(v) && std::abs(v) < 2147483647.0 ? text(integer(int(v)))
                                                                             : QString());
                }
            } else if constexpr (std::is_arithmetic_v<T>) {
                // With WhenOn and a zero value, written stays true and the command goes out
                // without a value.
                written = true;
                if (row.line == Line::YesNo)
                    parts << yesNo(value != 0);
                else if (row.line == Line::WhenOn && value != 0)
                    parts << yesNo(true);
                else if (row.line == Line::Number)
                    parts << num(double(value));
                else if (row.line == Line::Integer)
                    parts << integer(int(value));
                else if (row.line == Line::FromOne)
                    parts << integer(int(value) + 1);
                else
                    written = false;
            }
            parts << after;
        },
        row.member);
    // A row whose Line does not fit the member's type leaves written false and writes nothing.
    if (written)
        l.add(row.command, parts);
}

// A fill's colour is written only when the fill is on; the frame's arrows
// and forcing only for a frame style other than the box, and the arrows'
// type and size only when they are drawn.
bool pageLineWritten(const PageSettings& p, const StyleField::Row<PageSettings>& row)
{
    using Member = StyleField::Row<PageSettings>::Member;
    const Member& m = row.member;
    // The row's member is compared as a variant holding a member pointer, so only the same field
    // of PageSettings matches.
    if (m == Member(&PageSettings::backgroundcolor))
        return p.drawbackground;
    if (m == Member(&PageSettings::margincolor))
        return p.drawmargin;
    if (m == Member(&PageSettings::framecolor))
        return p.drawframe;
    if (m == Member(&PageSettings::framearrows) || m == Member(&PageSettings::forceframe))
        return p.framestyle != 0;
    if (m == Member(&PageSettings::arrowtype) || m == Member(&PageSettings::arrowsize))
        return p.framestyle != 0 && p.framearrows;
    return true;
}

void writePage(Lines& l, const VexaDocument& d, QSizeF windowSize)
{
    const PageSettings& p = d.page;
    l.header("main style attributes");
    // The colour mode is always written as 0, whatever the document holds.
    l.add("colormode", {integer(0)});
    l.add("windowsize", {num(windowSize.width()), num(windowSize.height())});
    StyleField::forEachCommand<PageSettings>(
        StyleField::page,
        {"margins", "drawbg", "bgcolor", "drawmargin", "margincolor", "drawframe", "framecolor", "framestyle",
         "framewidth", "framearrows", "framearrowtype", "framearrowsize", "forceframe"},
        [&](const StyleField::Row<PageSettings>& row) {
            // The one Odd page row takes four numbers in the order left, right, bottom, top.
            if (row.line == StyleField::Line::Odd)
                l.add(row.command,
                      {num(p.marginleft), num(p.marginright), num(p.marginbottom), num(p.margintop)});
            else if (pageLineWritten(p, row))
                writeField(l, p, row);
        });
}

void writeBuffer(Lines& l, const DataBuffer& b, int n)
{
    const BufferStyle& s = b.style;
    const ErrorBarSettings& e = b.errorbars;
    // The buffer number is made once and becomes the after part of every table line of this
    // buffer.
    const QString nr = integer(n);
    // The temporary byte array lives until the end of the statement, and header() copies the title
    // into the text before that.
    l.header(QStringLiteral("buffer %1 attributes").arg(n).toLatin1().constData());
    // The style is cleared first, so the lines below set each field on an empty style.
    l.add("bstyleclear", {nr});
    StyleField::forEachCommand<BufferStyle>(
        StyleField::bufferStyle,
        {"bstylelines",   "bstylesymbols", "bstylefill",  "bstyleybars", "bstylexbars",
         "bstyleysticks", "bstylexsticks", "bstyledots",  "bstylehist",  "bstylefhist",
         "bcolor",        "bfillcolor",    "bframecolor", "bstickcolor", "blinewidth",
         "blinepattern",  "bpatternwidth", "bsymbol",     "bsymbolsize", "bsymbolfill",
         "bsticksize",    "bsticksabs",    "bdynsize",    "errorbars",   "berrorcolor"},
        [&](const StyleField::Row<BufferStyle>& row) { writeField(l, s, row, {}, {nr}); },
        [&](const char* word) {
            // The dynamic size is a hand-written line, present only when it is non-empty, and
            // unlike the table rows it has the buffer number before the value.
            if (std::string_view(word) == "bdynsize" && !b.dynsize.isEmpty())
                l.add(word, {nr, text(b.dynsize)});
            if (std::string_view(word) != "errorbars")
                return;
            // A bar's value only for a direction that has bars.
            StyleField::forEachCommand<ErrorBarSettings>(
                StyleField::errorBars, {"bxerror", "bxerrorval", "byerror", "byerrorval", "berrorlinewidth"},
                [&](const StyleField::Row<ErrorBarSettings>& row) {
                    using Member = StyleField::Row<ErrorBarSettings>::Member;
                    // A direction whose bar setting is zero or less has no bars, so its value line
                    // is skipped.
                    if ((row.member == Member(&ErrorBarSettings::errorvalx) && e.errorbarx <= 0)
                        || (row.member == Member(&ErrorBarSettings::errorvaly) && e.errorbary <= 0))
                        return;
                    writeField(l, e, row, {}, {nr});
                });
        });
}

void writeLabels(Lines& l, const AxisSettings& x, const QString& a)
{
    // The labels are cleared first, so reading the text back replaces the axis labels instead of
    // adding to them.
    l.add("aclearlabels", {a});
    // In one order, so that one document always gives one text.
    QStringList keys = x.alabel.keys();
    keys.sort();
    for (const QString& key : keys)
        l.add("alabel", {a, text(key), text(x.alabel.value(key))});
}

void writeAxis(Lines& l, const AxisSettings& x, int index)
{
    static const char* const headers[]
        = {"bottom axis attributes", "left axis attributes", "top axis attributes", "right axis attributes"};
    // Macro axes are numbered from 1, while index runs 0 to 3 and also picks the header, so it
    // must stay below 4.
    const QString a = integer(index + 1);
    l.header(headers[index]);
    StyleField::forEachCommand<AxisSettings>(
        StyleField::axis,
        {"ascalstart",
         "ascalend",
         "atickdist",
         "aminsteps",
         "atimeformat",
         "atrigger",
         "ascalexpr",
         "adecplacesauto",
         "adecplaces",
         "aexpoffset",
         "aformat",
         "asetsmalllogzero",
         "asetreverse",
         "atext",
         "asetfliptext",
         "asetticks",
         "asetticksbothsides",
         "atickcolor",
         "aticklength",
         "atickwidth",
         "asetminticks",
         "asetminticksbothsides",
         "amintickcolor",
         "aminticklength",
         "amintickwidth",
         "atickstyle",
         "asetgrid",
         "agridfront",
         "agridcolor",
         "agridwidth",
         "agridpattern",
         "asetmingrid",
         "amingridfront",
         "amingridcolor",
         "amingridwidth",
         "amingridpattern",
         "asetzeroline",
         "azerolinecolor",
         "atextfont",
         "atextoffset",
         "anumfont",
         "anumoffset",
         "anumalign",
         "anumangle",
         "atextcolor",
         "asettext",
         "asetnum",
         "alabel"},
        [&](const StyleField::Row<AxisSettings>& row) {
            // "setaxis" is written for the four axes together.
            if (row.line != StyleField::Line::Odd)
                writeField(l, x, row, {a});
            else if (row.member == StyleField::Row<AxisSettings>::Member(&AxisSettings::alabel))
                writeLabels(l, x, a);
        });
}

void writeAxes(Lines& l, const VexaDocument& d)
{
    l.header("axis attributes");
    // One yes or no for each axis in d.axes, in the same order as the headers.
    QStringList shown;
    for (const AxisSettings& x : d.axes)
        shown << yesNo(x.axis);
    // The line ends with a blank, as it always has.
    l.add("setaxis", shown << QLatin1String(""));
    // Bottom and top use the first and second x range, left and right the first and second y
    // range, matching the header order.
    const double ranges[4][2]
        = {{d.xmin1, d.xmax1}, {d.ymin1, d.ymax1}, {d.xmin2, d.xmax2}, {d.ymin2, d.ymax2}};
    // Only shown axes get a range; a non-finite bound drops that axis's range line.
    for (int i = 0; i < 4; ++i)
        if (d.axes[std::size_t(i)].axis)
            l.add("range", {integer(i + 1), num(ranges[i][0]), num(ranges[i][1])});
    for (int i = 0; i < 4; ++i)
        if (d.axes[std::size_t(i)].axis)
            writeAxis(l, d.axes[std::size_t(i)], i);
}

void writeLegend(Lines& l, const LegendSettings& g)
{
    using Row = StyleField::Row<LegendSettings>;
    l.header("legend attributes");
    // The flag starts true and takes plotlegend's value at that row, so when the legend is hidden
    // every row visited after it writes nothing.
    bool shown = true;
    StyleField::forEachCommand<LegendSettings>(StyleField::legend,
                                               {"setlegend", "legendpos", "legendlength", "legendspace",
                                                "legendcolor", "setlegendbg", "setlegendhorizontal",
                                                "legendalign", "legendbgcolor", "legendfont"},
                                               [&](const Row& row) {
                                                   if (!shown)
                                                       return;
                                                   // The Odd legend row writes the position as x and
                                                   // then y.
                                                   if (row.line == StyleField::Line::Odd)
                                                       l.add(row.command, {num(g.legendx), num(g.legendy)});
                                                   else
                                                       writeField(l, g, row);
                                                   // A hidden legend has nothing more to say.
                                                   if (row.member == Row::Member(&LegendSettings::plotlegend))
                                                       shown = g.plotlegend;
                                               });
}

} // namespace

QString styleMacroText(const VexaDocument& document, QSizeF windowSize)
{
    Lines l;
    writePage(l, document, windowSize);
    // Buffers are numbered from 0, the same number that indexes DB.
    for (int n = 0; n < document.bufferCount(); ++n)
        writeBuffer(l, *document.DB[std::size_t(n)], n);
    writeAxes(l, document);
    writeLegend(l, document.legend);
    return l.take();
}

} // namespace StyleMacroWriter

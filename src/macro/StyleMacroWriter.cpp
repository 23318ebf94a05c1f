#include "macro/StyleMacroWriter.h"

#include "macro/MacroText.h"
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
    if (!std::isfinite(v))
        return QString();
    QString t = QString::fromStdString(CNumber::format("%g", v));
    const qsizetype exponent = t.indexOf(QLatin1Char('e'));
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
    const QColor c = colour.toRgb();
    return {num(c.redF()), num(c.greenF()), num(c.blueF())};
}

QStringList rgba(const QColor& colour)
{
    return rgb(colour) << num(colour.toRgb().alphaF());
}

class Lines {
public:
    void header(const char* title)
    {
        if (!out_.isEmpty())
            out_ += QLatin1Char('\n');
        out_ += QStringLiteral("##### %1 #####\n").arg(QLatin1String(title));
    }
    void add(const char* command, const QStringList& parts = {})
    {
        if (std::any_of(parts.begin(), parts.end(), [](const QString& p) { return p.isNull(); }))
            return;
        out_ += QLatin1String(command);
        for (const QString& p : parts)
            out_ += QLatin1Char(' ') + p;
        out_ += QLatin1Char('\n');
    }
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
    QStringList parts = before;
    std::visit(
        [&](auto member) {
            const auto& value = g.*member;
            using T = std::remove_cvref_t<decltype(value)>;
            if constexpr (std::is_same_v<T, QColor>) {
                // The parts after the value come before the alpha, as the
                // colour commands take them.
                if (row.line == Line::Rgba)
                    parts << rgb(value) << after << num(value.toRgb().alphaF());
            } else if constexpr (std::is_same_v<T, QFont>) {
                // A font without a family would not read back.
                if (row.line == Line::Font)
                    parts << (value.family().isEmpty() ? QStringList{QString()} : font(value));
            } else if constexpr (std::is_arithmetic_v<T>) {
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
            }
        },
        row.member);
    if (parts.size() > before.size())
        l.add(row.command, row.line == Line::Rgba ? parts : parts << after);
}

// A fill's colour is written only when the fill is on; the frame's arrows
// and forcing only for a frame style other than the box, and the arrows'
// type and size only when they are drawn.
bool pageLineWritten(const PageSettings& p, const StyleField::Row<PageSettings>& row)
{
    using Member = StyleField::Row<PageSettings>::Member;
    const Member& m = row.member;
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
    l.add("colormode", {integer(0)});
    l.add("windowsize", {num(windowSize.width()), num(windowSize.height())});
    StyleField::forEachCommand<PageSettings>(
        StyleField::page,
        {"margins", "drawbg", "bgcolor", "drawmargin", "margincolor", "drawframe", "framecolor", "framestyle",
         "framewidth", "framearrows", "framearrowtype", "framearrowsize", "forceframe"},
        [&](const StyleField::Row<PageSettings>& row) {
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
    const QString nr = integer(n);
    l.header(QStringLiteral("buffer %1 attributes").arg(n).toLatin1().constData());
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
            if (std::string_view(word) == "bdynsize" && !b.dynsize.isEmpty())
                l.add(word, {nr, text(b.dynsize)});
            if (std::string_view(word) != "errorbars")
                return;
            // A bar's value only for a direction that has bars.
            StyleField::forEachCommand<ErrorBarSettings>(
                StyleField::errorBars, {"bxerror", "bxerrorval", "byerror", "byerrorval", "berrorlinewidth"},
                [&](const StyleField::Row<ErrorBarSettings>& row) {
                    using Member = StyleField::Row<ErrorBarSettings>::Member;
                    if ((row.member == Member(&ErrorBarSettings::errorvalx) && e.errorbarx <= 0)
                        || (row.member == Member(&ErrorBarSettings::errorvaly) && e.errorbary <= 0))
                        return;
                    writeField(l, e, row, {}, {nr});
                });
        });
}

// The scale texts are numbers to the commands that set them: what the axis
// makes of the text is written, so the line always reads back.
QStringList scaleNumber(const QString& a, const QString& value)
{
    if (value.isEmpty())
        return {a};
    return {a, text(num(doubleValueOf(value)))};
}

QStringList scaleInteger(const QString& a, const QString& value)
{
    if (value.isEmpty())
        return {a};
    const double v = std::trunc(doubleValueOf(value));
    return {a, std::isfinite(v) && std::abs(v) < 2147483647.0 ? text(integer(int(v))) : QString()};
}

void writeAxis(Lines& l, const AxisSettings& x, int index)
{
    static const char* const headers[]
        = {"bottom axis attributes", "left axis attributes", "top axis attributes", "right axis attributes"};
    const QString a = integer(index + 1);
    l.header(headers[index]);
    l.add("ascalstart", scaleNumber(a, x.scalstart));
    l.add("ascalend", scaleNumber(a, x.scalend));
    auto optionalText = [&](const char* command, const QString& value) {
        l.add(command, value.isEmpty() ? QStringList{a} : QStringList{a, text(value)});
    };
    optionalText("atickdist", x.scalspace);
    l.add("aminsteps", scaleInteger(a, x.scalminticks));
    optionalText("atimeformat", x.axistimeformat);
    optionalText("atrigger", x.trigger);
    optionalText("ascalexpr", x.scaleexpr);
    l.add("adecplacesauto", {a, yesNo(x.dpauto)});
    l.add("adecplaces", {a, integer(x.dp)});
    l.add("aexpoffset", {a, integer(x.expoff)});
    l.add("aformat", {a, integer(x.axismode)});
    l.add("asetsmalllogzero", {a, yesNo(x.smalllog)});
    l.add("asetreverse", {a, yesNo(x.reverse)});
    l.add("atext", {a, text(x.axistext)});
    l.add("asetfliptext", {a, yesNo(x.fliptext)});
    l.add("asetticks", {a, yesNo(x.ticks)});
    l.add("asetticksbothsides", {a, yesNo(x.ticksboth)});
    l.add("atickcolor", QStringList{a} << rgba(x.tickcolor));
    l.add("aticklength", {a, num(x.ticklength)});
    l.add("atickwidth", {a, num(x.tickwidth)});
    l.add("asetminticks", {a, yesNo(x.mticks)});
    l.add("asetminticksbothsides", {a, yesNo(x.mticksboth)});
    l.add("amintickcolor", QStringList{a} << rgba(x.mtickcolor));
    l.add("aminticklength", {a, num(x.mticklength)});
    l.add("amintickwidth", {a, num(x.mtickwidth)});
    l.add("atickstyle", {a, integer(x.tickstyle)});
    l.add("asetgrid", {a, yesNo(x.grid)});
    l.add("agridfront", {a, yesNo(x.gridfront)});
    l.add("agridcolor", QStringList{a} << rgba(x.gridcolor));
    l.add("agridwidth", {a, num(x.gridwidth)});
    l.add("agridpattern", {a, integer(x.gridpattern)});
    l.add("asetmingrid", {a, yesNo(x.mgrid)});
    l.add("amingridfront", {a, yesNo(x.mgridfront)});
    l.add("amingridcolor", QStringList{a} << rgba(x.mgridcolor));
    l.add("amingridwidth", {a, num(x.mgridwidth)});
    l.add("amingridpattern", {a, integer(x.mgridpattern)});
    l.add("asetzeroline", {a, yesNo(x.zeroline)});
    l.add("azerolinecolor", QStringList{a} << rgba(x.zerocolor));
    if (!x.textfont.family().isEmpty())
        l.add("atextfont", QStringList{a} << font(x.textfont));
    l.add("atextoffset", {a, integer(x.textoff)});
    if (!x.numfont.family().isEmpty())
        l.add("anumfont", QStringList{a} << font(x.numfont));
    l.add("anumoffset", {a, integer(x.numoff)});
    l.add("anumalign", {a, integer(x.align)});
    l.add("anumangle", {a, num(x.angle)});
    l.add("atextcolor", QStringList{a} << rgba(x.axistextcolor));
    l.add("asettext", {a, yesNo(x.text)});
    l.add("asetnum", {a, yesNo(x.numbers)});
    l.add("aclearlabels", {a});
    // In one order, so that one document always gives one text.
    QStringList keys = x.alabel.keys();
    keys.sort();
    for (const QString& key : keys)
        l.add("alabel", {a, text(key), text(x.alabel.value(key))});
}

void writeAxes(Lines& l, const VexaDocument& d)
{
    l.header("axis attributes");
    QStringList shown;
    for (const AxisSettings& x : d.axes)
        shown << yesNo(x.axis);
    // The line ends with a blank, as it always has.
    l.add("setaxis", shown << QLatin1String(""));
    const double ranges[4][2]
        = {{d.xmin1, d.xmax1}, {d.ymin1, d.ymax1}, {d.xmin2, d.xmax2}, {d.ymin2, d.ymax2}};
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
    bool shown = true;
    StyleField::forEachCommand<LegendSettings>(StyleField::legend,
                                               {"setlegend", "legendpos", "legendlength", "legendspace",
                                                "legendcolor", "setlegendbg", "setlegendhorizontal",
                                                "legendalign", "legendbgcolor", "legendfont"},
                                               [&](const Row& row) {
                                                   if (!shown)
                                                       return;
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
    for (int n = 0; n < document.bufferCount(); ++n)
        writeBuffer(l, *document.DB[std::size_t(n)], n);
    writeAxes(l, document);
    writeLegend(l, document.legend);
    return l.take();
}

} // namespace StyleMacroWriter

// Buffer style: drawing switches, colours, lines, symbols, sticks, error
// bars, legend membership, free ranges and bar anchors of a buffer set.
//
// Each command reads its value once and writes it into every buffer of its
// buffer set through the document's setters; a refused value (out of range,
// or a number that is not finite) changes nothing. Nothing is redrawn: the
// run replots at its end.

#include "macro/Macro.h"
#include "macro/MacroCommandFamilies.h"
#include "macro/MacroCommandTable.h"
#include "macro/MacroSettingArguments.h"
#include "macro/StyleFieldCommands.h"
#include "model/BufferStyleFields.h"
#include "model/ErrorBarFields.h"
#include "model/VexaDocument.h"

#include <array>
#include <string_view>
#include <variant>

namespace {

using namespace SettingArgument;
using Redraw = VexaDocument::Redraw;
using Section = MacroCommandTable::Section;

// The ten drawing switches, in the order "bstyle" takes them.
constexpr std::array<Flag BufferStyle::*, 10> drawingSwitches
    = {&BufferStyle::plotlines, &BufferStyle::plotsymbols, &BufferStyle::plotarea,    &BufferStyle::plotybars,
       &BufferStyle::plotxbars, &BufferStyle::plotysticks, &BufferStyle::plotxsticks, &BufferStyle::plotdots,
       &BufferStyle::plothist,  &BufferStyle::plotfhist};

// Writes the value `read` takes from the arguments into the field of every
// buffer of the command's buffer set.
template <class T, class Read> MacroCommandBody style(T BufferStyle::*field, Read read)
{
    return [field, read](Macro& m, const MacroCommandCall&) {
        if (const auto value = read(m))
            for (int b : m.bufferIndices())
                m.PD->setBufferStyle(b, field, *value, Redraw::Later);
    };
}

// A bar anchor: the two anchors of one direction exclude each other, so
// turning one on turns its partner off; turning one off leaves the partner.
MacroCommandBody anchor(Flag BufferStyle::*field, Flag BufferStyle::*partner)
{
    return [field, partner](Macro& m, const MacroCommandCall&) {
        const auto on = OnOff{0}(m);
        if (!on)
            return;
        for (int b : m.bufferIndices()) {
            m.PD->setBufferStyle(b, field, *on, Redraw::Later);
            if (*on)
                m.PD->setBufferStyle(b, partner, Flag(0), Redraw::Later);
        }
    };
}

// A free range: both ends, or neither when one is not a finite number.
MacroCommandBody freeRange(double BufferStyle::*low, double BufferStyle::*high)
{
    return [low, high](Macro& m, const MacroCommandCall&) {
        const auto a = Number{0}(m);
        const auto b = Number{1}(m);
        if (!a || !b)
            return;
        for (int i : m.bufferIndices()) {
            m.PD->setBufferStyle(i, low, *a, Redraw::Later);
            m.PD->setBufferStyle(i, high, *b, Redraw::Later);
        }
    };
}

void doBstyle(Macro& m, const MacroCommandCall&)
{
    std::array<Flag, drawingSwitches.size()> on{};
    for (std::size_t k = 0; k < on.size(); ++k) {
        const auto v = OnOff{int(k)}(m);
        if (!v)
            return;
        on[k] = *v;
    }
    for (int b : m.bufferIndices())
        for (std::size_t k = 0; k < on.size(); ++k)
            m.PD->setBufferStyle(b, drawingSwitches[k], on[k], Redraw::Later);
}

void doBstyleclear(Macro& m, const MacroCommandCall&)
{
    for (int b : m.bufferIndices())
        for (Flag BufferStyle::*field : drawingSwitches)
            m.PD->setBufferStyle(b, field, Flag(0), Redraw::Later);
}

void doBlegend(Macro& m, const MacroCommandCall&)
{
    if (const auto on = OnOff{0}(m))
        for (int b : m.bufferIndices())
            m.PD->setBufferLegend(b, *on != 0, Redraw::Later);
}

// The buffer set comes first; without a text the size is fixed again.
void doBdynsize(Macro& m, const MacroCommandCall&)
{
    const QString expression = m.S.value(1);
    for (int b : m.bufferIndices())
        m.PD->setDynamicSize(b, expression, Redraw::Later);
}

} // namespace

void registerBufferStyleCommands(MacroCommandTable& t)
{
    SectionForms f(t, Section::BufferStyle);
    // The value, then the buffer set (a colour's alpha comes last).
    auto setStyle = [](Macro& m, auto field, const auto& value) {
        for (int b : m.bufferIndices())
            m.PD->setBufferStyle(b, field, value, Redraw::Later);
    };
    auto setErrorBars = [](Macro& m, auto field, const auto& value) {
        for (int b : m.bufferIndices())
            m.PD->setErrorBars(b, field, value, Redraw::Later);
    };
    using Member = StyleField::Row<BufferStyle>::Member;
    auto odd = [&f](const StyleField::Row<BufferStyle>& row) {
        const Member& m = row.member;
        if (m == Member(&BufferStyle::symfill) || m == Member(&BufferStyle::stickabs))
            // The switch alone is accepted and, with no buffer, changes nothing.
            f.add(row.command, "ib", 1, style(std::get<Flag BufferStyle::*>(m), OnOff{0}));
        else if (m == Member(&BufferStyle::fxmin))
            f.add(row.command, "ddb", 3, freeRange(&BufferStyle::fxmin, &BufferStyle::fxmax));
        else if (m == Member(&BufferStyle::fymin))
            f.add(row.command, "ddb", 3, freeRange(&BufferStyle::fymin, &BufferStyle::fymax));
        else if (m == Member(&BufferStyle::barytop))
            f.add(row.command, "ib", 2, anchor(&BufferStyle::barytop, &BufferStyle::barybottom));
        else if (m == Member(&BufferStyle::barybottom))
            f.add(row.command, "ib", 2, anchor(&BufferStyle::barybottom, &BufferStyle::barytop));
        else if (m == Member(&BufferStyle::barxleft))
            f.add(row.command, "ib", 2, anchor(&BufferStyle::barxleft, &BufferStyle::barxright));
        else if (m == Member(&BufferStyle::barxright))
            f.add(row.command, "ib", 2, anchor(&BufferStyle::barxright, &BufferStyle::barxleft));
    };
    StyleField::forEachCommand<BufferStyle>(
        StyleField::bufferStyle,
        {"bstyle", "bstyleclear", "bstylelines", "bstylesymbols", "bstylefill", "bstyleybars", "bstylexbars",
         "bstyleysticks", "bstylexsticks", "bstyledots", "bstylehist", "bstylefhist", "bcolor", "bfillcolor",
         "bframecolor", "bstickcolor", "blinewidth", "blinepattern", "bpatternwidth", "bsymbol",
         "bsymbolsize", "bsymbolfill", "bsticksize", "bsticksabs",
         // "errorbars": the error bars' own table, in its place.
         "bdynsize", "errorbars", "berrorcolor", "blegend", "bfreex", "bfreey", "bfreexrange", "bfreeyrange",
         "barytop", "barybottom", "barxleft", "barxright"},
        [&](const StyleField::Row<BufferStyle>& row) {
            if (row.reading == StyleField::Reading::Odd)
                odd(row);
            else
                StyleFieldCommands::add(f, row, setStyle, "b");
        },
        [&](const char* word) {
            const std::string_view w(word);
            if (w == "bstyle")
                f.add(word, "iiiiiiiiiib", 11, doBstyle);
            else if (w == "bstyleclear")
                f.add(word, "b", 1, doBstyleclear);
            else if (w == "bdynsize")
                f.add(word, "bs", 1, doBdynsize);
            else if (w == "blegend")
                f.add(word, "ib", 2, doBlegend);
            else if (w == "errorbars")
                StyleField::forEachCommand<ErrorBarSettings>(
                    StyleField::errorBars,
                    {"bxerrorval", "bxerror", "byerrorval", "byerror", "berrorlinewidth"},
                    [&](const StyleField::Row<ErrorBarSettings>& row) {
                        StyleFieldCommands::add(f, row, setErrorBars, "b");
                    });
        });
}

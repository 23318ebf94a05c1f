// Axes: visibility, scale texts, number format, fonts, titles, ticks, grids,
// zero line and label replacements of an axis set.
//
// Each command but "setaxis" takes the axis set first and its value second;
// the value is read once and written at every axis of the set through the
// document's setters. A refused value (out of range, or a number that is not
// finite) changes nothing; an empty axis set changes nothing. Nothing is
// redrawn: the run replots at its end.

#include "macro/Macro.h"
#include "macro/MacroCommandFamilies.h"
#include "macro/MacroCommandTable.h"
#include "macro/MacroSettingArguments.h"
#include "macro/StyleFieldCommands.h"
#include "model/AxisFields.h"
#include "model/VexaDocument.h"

namespace {

using namespace SettingArgument;
using Redraw = VexaDocument::Redraw;
using Section = MacroCommandTable::Section;

// One switch per axis, in AxisIndex order, without an axis set.
void doSetaxis(Macro& m, const MacroCommandCall&)
{
    for (int a = 0; a < 4; ++a)
        if (const auto on = OnOff{a}(m))
            m.PD->setAxis(a, &AxisSettings::axis, *on, Redraw::Later);
}

// Sets or replaces one replacement label: the number text as the axis draws
// it, and the text drawn instead.
void doAlabel(Macro& m, const MacroCommandCall&)
{
    for (int a : m.axisIndices()) {
        QHash<QString, QString> labels = m.PD->axes[std::size_t(a)].alabel;
        labels.insert(m.S.value(1), m.S.value(2));
        m.PD->setAxis(a, &AxisSettings::alabel, labels, Redraw::Later);
    }
}

void doAclearlabels(Macro& m, const MacroCommandCall&)
{
    for (int a : m.axisIndices())
        m.PD->setAxis(a, &AxisSettings::alabel, QHash<QString, QString>(), Redraw::Later);
}

} // namespace

void registerAxisCommands(MacroCommandTable& t)
{
    SectionForms f(t, Section::Axes);
    // The axis set, then the value (a colour's alpha comes last).
    auto setAxes = [](Macro& m, auto field, const auto& value) {
        for (int a : m.axisIndices())
            m.PD->setAxis(a, field, value, Redraw::Later);
    };
    StyleField::forEachCommand<AxisSettings>(
        StyleField::axis,
        {"setaxis",
         "ascalstart",
         "ascalend",
         "asetreverse",
         "atickdist",
         "aminsteps",
         "atimeformat",
         "atrigger",
         "ascalexpr",
         "aexpoffset",
         "adecplaces",
         "adecplacesauto",
         "aformat",
         "asetsmalllogzero",
         "atext",
         "anumfont",
         "anumoffset",
         "anumalign",
         "anumangle",
         "atextfont",
         "atextoffset",
         "atextoffsetwindow",
         "asetnum",
         "asettext",
         "asetfliptext",
         "atextcolor",
         "asetzeroline",
         "azerolinecolor",
         "aticklength",
         "aminticklength",
         "atickwidth",
         "amintickwidth",
         "asetticks",
         "asetminticks",
         "asetticksbothsides",
         "asetminticksbothsides",
         "atickcolor",
         "amintickcolor",
         "atickstyle",
         "asetgrid",
         "asetmingrid",
         "agridcolor",
         "amingridcolor",
         "agridwidth",
         "amingridwidth",
         "agridpattern",
         "amingridpattern",
         "agridfront",
         "amingridfront",
         "alabel",
         "aclearlabels"},
        [&](const StyleField::Row<AxisSettings>& row) {
            using Member = StyleField::Row<AxisSettings>::Member;
            if (row.reading != StyleField::Reading::Odd)
                StyleFieldCommands::add(f, row, setAxes, {}, "a");
            else if (row.member == Member(&AxisSettings::axis))
                f.add(row.command, "iiii", 4, doSetaxis);
            else
                f.add(row.command, "ass", 3, doAlabel);
        },
        [&](const char* word) { f.add(word, "a", 1, doAclearlabels); });
}

// Page and legend: margins, window size, background, frame, frame arrows; the
// legend. The colour commands take three or four numbers, or one colour word.
//
// Each command writes the run's document through its setters; a refused
// value (out of range, or a number that is not finite) changes nothing.
// Nothing is redrawn, except that "windowsize" resizes a window at once: the
// run replots at its end.

#include "macro/Macro.h"
#include "macro/MacroCommandFamilies.h"
#include "macro/MacroCommandTable.h"
#include "macro/MacroHost.h"
#include "macro/MacroSettingArguments.h"
#include "macro/StyleFieldCommands.h"
#include "model/LegendFields.h"
#include "model/ManagerServices.h"
#include "model/PageFields.h"
#include "model/VexaDocument.h"

#include <QSizeF>

#include <cmath>

namespace {

using namespace SettingArgument;
using Redraw = VexaDocument::Redraw;
using Section = MacroCommandTable::Section;

// Left, right, bottom, top.
void doMargins(Macro& m, const MacroCommandCall&)
{
    double PageSettings::*const sides[] = {&PageSettings::marginleft, &PageSettings::marginright,
                                           &PageSettings::marginbottom, &PageSettings::margintop};
    for (int k = 0; k < 4; ++k)
        if (const auto v = Number{k}(m))
            m.PD->setPage(sides[k], *v, Redraw::Later);
}

// The window of the controller's main document: the parent's window while a
// sub-view is current.
void doWindowsize(Macro& m, const MacroCommandCall&)
{
    const auto w = Number{0}(m);
    const auto h = Number{1}(m);
    if (!m.M || !w || !h)
        return;
    if (VexaDocument* main = m.M->services().MPD)
        m.M->setWindowContentSize(main, QSizeF(*w, *h));
}

// "both", "min" and "max" (as written) are 0, 1 and 2; so is a number of
// 0 to 2. A word that is none of them and no expression reads as 0.
void doCrossarrows(Macro& m, const MacroCommandCall&)
{
    static const char* const words[] = {"both", "min", "max"};
    const QString text = m.S.value(0);
    for (int k = 0; k < 3; ++k)
        if (text == QLatin1String(words[k])) {
            m.PD->setPage(&PageSettings::crossarrows, k, Redraw::Later);
            return;
        }
    if (const auto v = UpTo{0, 2}(m))
        m.PD->setPage(&PageSettings::crossarrows, *v, Redraw::Later);
}

void doLegendpos(Macro& m, const MacroCommandCall&)
{
    const auto x = Number{0}(m);
    const auto y = Number{1}(m);
    if (x)
        m.PD->setLegend(&LegendSettings::legendx, *x, Redraw::Later);
    if (y)
        m.PD->setLegend(&LegendSettings::legendy, *y, Redraw::Later);
}

} // namespace

void registerPageLegendCommands(MacroCommandTable& t)
{
    SectionForms p(t, Section::Page);
    auto setPage
        = [](Macro& m, auto field, const auto& value) { m.PD->setPage(field, value, Redraw::Later); };
    StyleField::forEachCommand<PageSettings>(
        StyleField::page,
        {"margins", "drawbg", "drawmargin", "drawframe", "bgcolor", "margincolor", "framecolor", "framewidth",
         "framestyle", "forceframe", "framearrows", "crossarrows", "framearrowsize", "framearrowtype"},
        [&](const StyleField::Row<PageSettings>& row) {
            if (row.reading != StyleField::Reading::Odd) {
                StyleFieldCommands::add(p, row, setPage);
            } else if (row.member == StyleField::Row<PageSettings>::Member(&PageSettings::crossarrows)) {
                p.add(row.command, "u", 1, doCrossarrows);
            } else {
                p.add(row.command, "dddd", 4, doMargins);
                // The window's size is no page setting, but its command has
                // always followed the margins.
                p.add("windowsize", "dd", 2, doWindowsize);
            }
        });

    SectionForms l(t, Section::Legend);
    auto setLegend
        = [](Macro& m, auto field, const auto& value) { m.PD->setLegend(field, value, Redraw::Later); };
    StyleField::forEachCommand<LegendSettings>(StyleField::legend,
                                               {"setlegend", "legendpos", "setlegendbg",
                                                "setlegendhorizontal", "legendalign", "legendlength",
                                                "legendspace", "legendcolor", "legendbgcolor", "legendfont"},
                                               [&](const StyleField::Row<LegendSettings>& row) {
                                                   if (row.reading == StyleField::Reading::Odd)
                                                       l.add(row.command, "dd", 2, doLegendpos);
                                                   else
                                                       StyleFieldCommands::add(l, row, setLegend);
                                               });
}

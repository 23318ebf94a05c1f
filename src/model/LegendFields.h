#pragma once

// The legend's field table (see StyleFields.h), kept apart from the struct so
// that only the archive, the setting commands and the style writer build on it.

#include "model/LegendSettings.h"
#include "model/StyleFields.h"

namespace StyleField {

// The legend's fields, in the order of the file's keys.
// clang-format off
inline constexpr Row<LegendSettings> legend[] = {
    {.key = "plotlegend", .member = &LegendSettings::plotlegend, .section = S::Layout, .command = "setlegend", .reading = R::OnOff, .line = L::YesNo},
    {.key = "legendbg", .member = &LegendSettings::legendbg, .section = S::Layout, .command = "setlegendbg", .reading = R::OnOff, .line = L::YesNo},
    {.key = "legendhorizontal", .member = &LegendSettings::legendhorizontal, .section = S::Layout, .command = "setlegendhorizontal", .reading = R::OnOff, .line = L::YesNo},
    {.key = "legendalign", .member = &LegendSettings::legendalign, .section = S::Layout, .command = "legendalign", .reading = R::FromOne, .line = L::FromOne},
    // One command sets both coordinates.
    {.key = "legendx", .member = &LegendSettings::legendx, .section = S::Layout, .stored = Stored::Int, .command = "legendpos", .reading = R::Odd, .line = L::Odd},
    {.key = "legendy", .member = &LegendSettings::legendy, .section = S::Layout, .stored = Stored::Int, .command = "legendpos", .reading = R::Odd, .line = L::Odd},
    {.key = "legendwidth", .member = &LegendSettings::legendwidth, .section = S::Layout, .stored = Stored::Int, .command = "legendlength", .reading = R::Number, .line = L::Number},
    {.key = "legendspace", .member = &LegendSettings::legendspace, .section = S::Layout, .stored = Stored::Int, .command = "legendspace", .reading = R::Number, .line = L::Number},
    {.key = "legendfont", .member = &LegendSettings::legendfont, .section = S::Fonts, .command = "legendfont", .reading = R::Font, .line = L::Font},
    // The legend's colours belong to its layout.
    {.key = "legendcolor", .member = &LegendSettings::legendcolor, .section = S::Layout, .command = "legendcolor", .reading = R::Colour, .line = L::Rgba},
    {.key = "legendbgcolor", .member = &LegendSettings::legendbgcolor, .section = S::Layout, .command = "legendbgcolor", .reading = R::Colour, .line = L::Rgba},
};
// clang-format on

static_assert(fits(legend), "a legend field whose command or line does not suit its type");

} // namespace StyleField

#pragma once

// The page's field table (see StyleFields.h), kept apart from the struct so
// that only the archive, the setting commands and the style writer build on it.

#include "model/PageSettings.h"
#include "model/StyleFields.h"

namespace StyleField {

// The page's fields, in the order of the file's keys.
// clang-format off
inline constexpr Row<PageSettings> page[] = {
    // One command sets the four margins: left, right, bottom, top.
    {.key = "marginleft", .member = &PageSettings::marginleft, .section = S::Layout, .command = "margins", .reading = R::Odd, .line = L::Odd},
    {.key = "marginright", .member = &PageSettings::marginright, .section = S::Layout, .command = "margins", .reading = R::Odd, .line = L::Odd},
    {.key = "margintop", .member = &PageSettings::margintop, .section = S::Layout, .command = "margins", .reading = R::Odd, .line = L::Odd},
    {.key = "marginbottom", .member = &PageSettings::marginbottom, .section = S::Layout, .command = "margins", .reading = R::Odd, .line = L::Odd},
    {.key = "framewidth", .member = &PageSettings::framewidth, .section = S::Layout, .command = "framewidth", .reading = R::Number, .line = L::Number},
    {.key = "framecolor", .member = &PageSettings::framecolor, .section = S::Colors, .command = "framecolor", .reading = R::Colour, .line = L::Rgba},
    {.key = "framestyle", .member = &PageSettings::framestyle, .section = S::Layout, .command = "framestyle", .reading = R::UpTo, .max = 2, .line = L::Integer},
    {.key = "framearrows", .member = &PageSettings::framearrows, .section = S::Layout, .command = "framearrows", .reading = R::OnForOne, .line = L::YesNo},
    // Also read from the words "both", "min" and "max"; not in the style text.
    {.key = "crossarrows", .member = &PageSettings::crossarrows, .section = S::Layout, .command = "crossarrows", .reading = R::Odd},
    {.key = "forceframe", .member = &PageSettings::forceframe, .section = S::Layout, .command = "forceframe", .reading = R::OnForOne, .line = L::YesNo},
    {.key = "drawbackground", .member = &PageSettings::drawbackground, .section = S::Layout, .command = "drawbg", .reading = R::OnOff, .line = L::YesNo},
    {.key = "drawmargin", .member = &PageSettings::drawmargin, .section = S::Layout, .command = "drawmargin", .reading = R::OnOff, .line = L::YesNo},
    {.key = "drawframe", .member = &PageSettings::drawframe, .section = S::Layout, .command = "drawframe", .reading = R::OnOff, .line = L::YesNo},
    {.key = "alldraw", .member = &PageSettings::alldraw, .section = S::Layout},
    {.key = "forcerenderhigh", .member = &PageSettings::forcerenderhigh, .section = S::Layout},
    {.key = "arrowtype", .member = &PageSettings::arrowtype, .section = S::Layout, .command = "framearrowtype", .reading = R::UpTo, .max = 2, .line = L::Integer},
    {.key = "arrowsize", .member = &PageSettings::arrowsize, .section = S::Layout, .command = "framearrowsize", .reading = R::Number, .line = L::Number},
    {.key = "backgroundcolor", .member = &PageSettings::backgroundcolor, .section = S::Colors, .command = "bgcolor", .reading = R::Colour, .line = L::Rgba},
    {.key = "margincolor", .member = &PageSettings::margincolor, .section = S::Colors, .command = "margincolor", .reading = R::Colour, .line = L::Rgba},
};
// clang-format on

static_assert(fits(page), "a page field whose command or line does not suit its type");

} // namespace StyleField

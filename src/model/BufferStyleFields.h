#pragma once

// The buffer style's field table (see StyleFields.h), kept apart from the
// struct so that only the buffer's record, the setting commands and the
// style writer build on it.

#include "model/BufferStyle.h"
#include "model/StyleFields.h"

#include <cstddef>
#include <string_view>

namespace StyleField {

// The buffer style's fields, in the order of the buffer record's keys. A
// buffer record is read whole, so their section is the layout's. Files
// before version 21 have one colour for the line, the bars, the sticks and
// the error bars.
// clang-format off
inline constexpr Row<BufferStyle> bufferStyle[] = {
    {.key = "color", .member = &BufferStyle::color, .section = S::Layout, .command = "bcolor", .reading = R::Colour, .line = L::Rgba},
    {.key = "fillcolor", .member = &BufferStyle::fillcolor, .section = S::Layout, .command = "bfillcolor", .reading = R::Colour, .line = L::Rgba},
    {.key = "barcolor", .member = &BufferStyle::barcolor, .section = S::Layout, .since = 21, .command = "bframecolor", .reading = R::Colour, .line = L::Rgba},
    {.key = "stickcolor", .member = &BufferStyle::stickcolor, .section = S::Layout, .since = 21, .command = "bstickcolor", .reading = R::Colour, .line = L::Rgba},
    {.key = "errorcolor", .member = &BufferStyle::errorcolor, .section = S::Layout, .since = 21, .command = "berrorcolor", .reading = R::Colour, .line = L::Rgba},
    {.key = "linewidth", .member = &BufferStyle::linewidth, .section = S::Layout, .command = "blinewidth", .reading = R::Number, .line = L::Number},
    {.key = "dash", .member = &BufferStyle::dash, .section = S::Layout, .command = "blinepattern", .reading = R::UpTo, .max = 15, .line = L::Integer},
    {.key = "symbol", .member = &BufferStyle::symbol, .section = S::Layout, .command = "bsymbol", .reading = R::UpTo, .max = 15, .line = L::Integer},
    {.key = "dashwidth", .member = &BufferStyle::dashwidth, .section = S::Layout, .command = "bpatternwidth", .reading = R::Number, .line = L::Number},
    {.key = "symbolsize", .member = &BufferStyle::symbolsize, .section = S::Layout, .command = "bsymbolsize", .reading = R::Number, .line = L::Number},
    {.key = "sticksize", .member = &BufferStyle::sticksize, .section = S::Layout, .command = "bsticksize", .reading = R::Number, .line = L::Number},
    // Their commands take the switch alone as well.
    {.key = "stickabs", .member = &BufferStyle::stickabs, .section = S::Layout, .command = "bsticksabs", .reading = R::Odd, .line = L::YesNo},
    {.key = "symfill", .member = &BufferStyle::symfill, .section = S::Layout, .command = "bsymbolfill", .reading = R::Odd, .line = L::YesNo},
    // The drawing switches ("bstyle" sets all ten at once).
    {.key = "plotlines", .member = &BufferStyle::plotlines, .section = S::Layout, .command = "bstylelines", .reading = R::OnOff, .line = L::WhenOn},
    {.key = "plotsymbols", .member = &BufferStyle::plotsymbols, .section = S::Layout, .command = "bstylesymbols", .reading = R::OnOff, .line = L::WhenOn},
    {.key = "plotybars", .member = &BufferStyle::plotybars, .section = S::Layout, .command = "bstyleybars", .reading = R::OnOff, .line = L::WhenOn},
    {.key = "plotxbars", .member = &BufferStyle::plotxbars, .section = S::Layout, .command = "bstylexbars", .reading = R::OnOff, .line = L::WhenOn},
    {.key = "plotysticks", .member = &BufferStyle::plotysticks, .section = S::Layout, .command = "bstyleysticks", .reading = R::OnOff, .line = L::WhenOn},
    {.key = "plotxsticks", .member = &BufferStyle::plotxsticks, .section = S::Layout, .command = "bstylexsticks", .reading = R::OnOff, .line = L::WhenOn},
    {.key = "plotdots", .member = &BufferStyle::plotdots, .section = S::Layout, .command = "bstyledots", .reading = R::OnOff, .line = L::WhenOn},
    {.key = "plotarea", .member = &BufferStyle::plotarea, .section = S::Layout, .command = "bstylefill", .reading = R::OnOff, .line = L::WhenOn},
    {.key = "plothist", .member = &BufferStyle::plothist, .section = S::Layout, .command = "bstylehist", .reading = R::OnOff, .line = L::WhenOn},
    {.key = "plotfhist", .member = &BufferStyle::plotfhist, .section = S::Layout, .command = "bstylefhist", .reading = R::OnOff, .line = L::WhenOn},
    // The record holds the legend switch and the error bars here.
    {.key = "freex", .member = &BufferStyle::freex, .section = S::Layout, .command = "bfreex", .reading = R::OnOff},
    {.key = "freey", .member = &BufferStyle::freey, .section = S::Layout, .command = "bfreey", .reading = R::OnOff},
    // Turning an anchor on turns its partner off.
    {.key = "barytop", .member = &BufferStyle::barytop, .section = S::Layout, .command = "barytop", .reading = R::Odd},
    {.key = "barybottom", .member = &BufferStyle::barybottom, .section = S::Layout, .command = "barybottom", .reading = R::Odd},
    {.key = "barxleft", .member = &BufferStyle::barxleft, .section = S::Layout, .command = "barxleft", .reading = R::Odd},
    {.key = "barxright", .member = &BufferStyle::barxright, .section = S::Layout, .command = "barxright", .reading = R::Odd},
    // One command sets both ends of a free range.
    {.key = "fxmin", .member = &BufferStyle::fxmin, .section = S::Layout, .command = "bfreexrange", .reading = R::Odd},
    {.key = "fxmax", .member = &BufferStyle::fxmax, .section = S::Layout, .command = "bfreexrange", .reading = R::Odd},
    {.key = "fymin", .member = &BufferStyle::fymin, .section = S::Layout, .command = "bfreeyrange", .reading = R::Odd},
    {.key = "fymax", .member = &BufferStyle::fymax, .section = S::Layout, .command = "bfreeyrange", .reading = R::Odd},
};
// clang-format on

// The rows the record holds before the legend switch and the error bars.
inline constexpr std::size_t bufferStyleBeforeErrorBars = 23;

static_assert(fits(bufferStyle), "a buffer style field whose command or line does not suit its type");
static_assert(std::string_view(bufferStyle[bufferStyleBeforeErrorBars].key) == "freex");

} // namespace StyleField

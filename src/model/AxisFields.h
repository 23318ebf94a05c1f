/*
 * Describes each axis setting as one constant row, in the order of the file's keys. A row ties a
 * member of AxisSettings to its key, its section, the command that sets it, how a value is read
 * and how it is written as a line. Rows read with R::UpTo carry a .max, and rows read with
 * R::NumberUpTo a .top. A .since gives the first file version that has the key. The static_assert
 * at the end runs fits over every row at compile time, so a row whose command or line form does
 * not suit its member's type stops the build.
 */
#pragma once

// The axis field table (see StyleFields.h), kept apart from the struct so
// that only the archive, the setting commands and the style writer build on
// it.

#include "model/AxisSettings.h"
#include "model/StyleFields.h"

#include <limits>

namespace StyleField {

// The largest finite double, used as the .top of the tick and grid lengths and widths so that
// their NumberUpTo reading sets no practical upper limit; a width of 1e300 still lies below it.
// The angle row uses 360 instead.
inline constexpr double unbounded = std::numeric_limits<double>::max();

// An axis's fields, in the order of the file's keys (each with the axis
// number appended there). Files before version 15 have no minor tick sizes
// or colours of their own, before 25 no grid patterns or grids behind the
// data, before 26 no alignment or angle of the numbers: the archive gives
// those what such files drew.
// clang-format off
inline constexpr Row<AxisSettings> axis[] = {
    // "setaxis" sets the four axes at once.
    {.key = "axis", .member = &AxisSettings::axis, .section = S::Layout, .command = "setaxis", .reading = R::Odd, .line = L::Odd},
    {.key = "axismode", .member = &AxisSettings::axismode, .section = S::Layout, .command = "aformat", .reading = R::UpTo, .max = 2, .line = L::Integer},
    {.key = "axistext", .member = &AxisSettings::axistext, .section = S::Layout, .command = "atext", .reading = R::Text, .line = L::Text},
    {.key = "axistextcolor", .member = &AxisSettings::axistextcolor, .section = S::Layout, .command = "atextcolor", .reading = R::Colour, .line = L::Rgba},
    {.key = "axistimeformat", .member = &AxisSettings::axistimeformat, .section = S::Layout, .command = "atimeformat", .reading = R::ClearableText, .line = L::ClearableText},
    {.key = "scaleexpr", .member = &AxisSettings::scaleexpr, .section = S::Layout, .command = "ascalexpr", .reading = R::ClearableText, .line = L::ClearableText},
    {.key = "trigger", .member = &AxisSettings::trigger, .section = S::Layout, .command = "atrigger", .reading = R::ClearableText, .line = L::ClearableText},
    {.key = "textfont", .member = &AxisSettings::textfont, .section = S::Fonts, .command = "atextfont", .reading = R::Font, .line = L::Font},
    {.key = "numfont", .member = &AxisSettings::numfont, .section = S::Fonts, .command = "anumfont", .reading = R::Font, .line = L::Font},
    {.key = "tickcolor", .member = &AxisSettings::tickcolor, .section = S::Colors, .command = "atickcolor", .reading = R::Colour, .line = L::Rgba},
    {.key = "gridcolor", .member = &AxisSettings::gridcolor, .section = S::Colors, .command = "agridcolor", .reading = R::Colour, .line = L::Rgba},
    {.key = "mtickcolor", .member = &AxisSettings::mtickcolor, .section = S::Colors, .since = 15, .command = "amintickcolor", .reading = R::Colour, .line = L::Rgba},
    {.key = "mgridcolor", .member = &AxisSettings::mgridcolor, .section = S::Colors, .since = 15, .command = "amingridcolor", .reading = R::Colour, .line = L::Rgba},
    {.key = "zerocolor", .member = &AxisSettings::zerocolor, .section = S::Colors, .command = "azerolinecolor", .reading = R::Colour, .line = L::Rgba},
    {.key = "ticks", .member = &AxisSettings::ticks, .section = S::Layout, .command = "asetticks", .reading = R::OnOff, .line = L::YesNo},
    {.key = "mticks", .member = &AxisSettings::mticks, .section = S::Layout, .command = "asetminticks", .reading = R::OnOff, .line = L::YesNo},
    {.key = "ticksboth", .member = &AxisSettings::ticksboth, .section = S::Layout, .command = "asetticksbothsides", .reading = R::OnOff, .line = L::YesNo},
    {.key = "mticksboth", .member = &AxisSettings::mticksboth, .section = S::Layout, .command = "asetminticksbothsides", .reading = R::OnOff, .line = L::YesNo},
    {.key = "grid", .member = &AxisSettings::grid, .section = S::Layout, .command = "asetgrid", .reading = R::OnOff, .line = L::YesNo},
    {.key = "mgrid", .member = &AxisSettings::mgrid, .section = S::Layout, .command = "asetmingrid", .reading = R::OnOff, .line = L::YesNo},
    {.key = "zeroline", .member = &AxisSettings::zeroline, .section = S::Layout, .command = "asetzeroline", .reading = R::OnOff, .line = L::YesNo},
    {.key = "smalllog", .member = &AxisSettings::smalllog, .section = S::Layout, .command = "asetsmalllogzero", .reading = R::OnForOne, .line = L::YesNo},
    {.key = "reverse", .member = &AxisSettings::reverse, .section = S::Layout, .command = "asetreverse", .reading = R::OnForOne, .line = L::YesNo},
    {.key = "fliptext", .member = &AxisSettings::fliptext, .section = S::Layout, .command = "asetfliptext", .reading = R::OnOff, .line = L::YesNo},
    {.key = "ticklength", .member = &AxisSettings::ticklength, .section = S::Layout, .command = "aticklength", .reading = R::NumberUpTo, .top = unbounded, .line = L::Number},
    {.key = "tickwidth", .member = &AxisSettings::tickwidth, .section = S::Layout, .command = "atickwidth", .reading = R::NumberUpTo, .top = unbounded, .line = L::Number},
    {.key = "gridwidth", .member = &AxisSettings::gridwidth, .section = S::Layout, .command = "agridwidth", .reading = R::NumberUpTo, .top = unbounded, .line = L::Number},
    {.key = "mticklength", .member = &AxisSettings::mticklength, .section = S::Layout, .since = 15, .command = "aminticklength", .reading = R::NumberUpTo, .top = unbounded, .line = L::Number},
    {.key = "mtickwidth", .member = &AxisSettings::mtickwidth, .section = S::Layout, .since = 15, .command = "amintickwidth", .reading = R::NumberUpTo, .top = unbounded, .line = L::Number},
    {.key = "mgridwidth", .member = &AxisSettings::mgridwidth, .section = S::Layout, .since = 15, .command = "amingridwidth", .reading = R::NumberUpTo, .top = unbounded, .line = L::Number},
    {.key = "scalstart", .member = &AxisSettings::scalstart, .section = S::Layout, .command = "ascalstart", .reading = R::NumberText, .line = L::ScaleNumber},
    {.key = "scalend", .member = &AxisSettings::scalend, .section = S::Layout, .command = "ascalend", .reading = R::NumberText, .line = L::ScaleNumber},
    {.key = "scalspace", .member = &AxisSettings::scalspace, .section = S::Layout, .command = "atickdist", .reading = R::ClearableText, .line = L::ClearableText},
    {.key = "scalminticks", .member = &AxisSettings::scalminticks, .section = S::Layout, .command = "aminsteps", .reading = R::IntegerText, .line = L::ScaleInteger},
    {.key = "numoff", .member = &AxisSettings::numoff, .section = S::Layout, .command = "anumoffset", .reading = R::IntegerPart, .line = L::Integer},
    {.key = "textoff", .member = &AxisSettings::textoff, .section = S::Layout, .command = "atextoffset", .reading = R::IntegerPart, .line = L::Integer},
    {.key = "textoffsetfromframe", .member = &AxisSettings::textoffwindow, .section = S::Layout, .command = "atextoffsetwindow", .reading = R::OnOff},
    {.key = "tickstyle", .member = &AxisSettings::tickstyle, .section = S::Layout, .command = "atickstyle", .reading = R::UpTo, .max = 2, .line = L::Integer},
    {.key = "expoff", .member = &AxisSettings::expoff, .section = S::Layout, .command = "aexpoffset", .reading = R::NotNegative, .line = L::Integer},
    {.key = "text", .member = &AxisSettings::text, .section = S::Layout, .command = "asettext", .reading = R::OnOff, .line = L::YesNo},
    {.key = "numbers", .member = &AxisSettings::numbers, .section = S::Layout, .command = "asetnum", .reading = R::OnOff, .line = L::YesNo},
    {.key = "dp", .member = &AxisSettings::dp, .section = S::Layout, .command = "adecplaces", .reading = R::UpTo, .max = 12, .line = L::Integer},
    {.key = "dpauto", .member = &AxisSettings::dpauto, .section = S::Layout, .command = "adecplacesauto", .reading = R::OnForOne, .line = L::YesNo},
    // Set one label at a time, and cleared by "aclearlabels".
    {.key = "alabel", .member = &AxisSettings::alabel, .section = S::Layout, .command = "alabel", .reading = R::Odd, .line = L::Odd},
    {.key = "gridfront", .member = &AxisSettings::gridfront, .section = S::Layout, .since = 25, .command = "agridfront", .reading = R::OnOff, .line = L::YesNo},
    {.key = "mgridfront", .member = &AxisSettings::mgridfront, .section = S::Layout, .since = 25, .command = "amingridfront", .reading = R::OnOff, .line = L::YesNo},
    {.key = "gridpattern", .member = &AxisSettings::gridpattern, .section = S::Layout, .since = 25, .command = "agridpattern", .reading = R::UpTo, .max = 15, .line = L::Integer},
    {.key = "mgridpattern", .member = &AxisSettings::mgridpattern, .section = S::Layout, .since = 25, .command = "amingridpattern", .reading = R::UpTo, .max = 15, .line = L::Integer},
    {.key = "align", .member = &AxisSettings::align, .section = S::Layout, .since = 26, .command = "anumalign", .reading = R::UpTo, .max = 8, .line = L::Integer},
    {.key = "angle", .member = &AxisSettings::angle, .section = S::Layout, .since = 26, .command = "anumangle", .reading = R::NumberUpTo, .top = 360, .line = L::Number},
};
// clang-format on

static_assert(fits(axis), "an axis field whose command or line does not suit its type");

} // namespace StyleField

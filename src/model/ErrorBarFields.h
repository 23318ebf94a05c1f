#pragma once

// The error bars' field table (see StyleFields.h), kept apart from the struct
// so that only the buffer's record, the setting commands and the style writer
// build on it.

#include "model/ErrorBarSettings.h"
#include "model/StyleFields.h"

namespace StyleField {

// The error bars' fields, in the order of the buffer record's keys. A buffer
// record is read whole, so their section is the layout's.
// clang-format off
inline constexpr Row<ErrorBarSettings> errorBars[] = {
    {.key = "errorbarx", .member = &ErrorBarSettings::errorbarx, .section = S::Layout, .command = "bxerror", .reading = R::UpTo, .max = 3, .line = L::Integer},
    {.key = "errorvalx", .member = &ErrorBarSettings::errorvalx, .section = S::Layout, .command = "bxerrorval", .reading = R::Number, .line = L::Number},
    {.key = "errorbary", .member = &ErrorBarSettings::errorbary, .section = S::Layout, .command = "byerror", .reading = R::UpTo, .max = 3, .line = L::Integer},
    {.key = "errorvaly", .member = &ErrorBarSettings::errorvaly, .section = S::Layout, .command = "byerrorval", .reading = R::Number, .line = L::Number},
    {.key = "errorwidth", .member = &ErrorBarSettings::errorwidth, .section = S::Layout, .command = "berrorlinewidth", .reading = R::Number, .line = L::Number},
};
// clang-format on

static_assert(fits(errorBars), "an error bar field whose command or line does not suit its type");

} // namespace StyleField

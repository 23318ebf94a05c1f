#pragma once

// The setting command of a style field, made from its table row: the forms
// its Reading takes, each writing the value it reads through `set`. A field
// whose command is written by hand (Reading::Odd) or that has none adds no
// form; neither does a Reading that does not fit the field's type.
//
// The value is the first argument: "i", "d", "dddd" or "s", "sd"; `after`
// names the arguments that follow it (a colour's alpha comes last).

#include "macro/MacroCommandTable.h"
#include "macro/MacroSettingArguments.h"
#include "model/StyleFields.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>

namespace StyleFieldCommands {

// Set is called as set(macro, member, value).
template <class Group, class Set>
void add(SectionForms& f, const StyleField::Row<Group>& row, Set set, const std::string& after = {})
{
    using namespace SettingArgument;
    using Reading = StyleField::Reading;
    auto body = [set](auto member, auto read) -> MacroCommandBody {
        return [set, member, read](Macro& m, const MacroCommandCall&) {
            if (const auto value = read(m))
                set(m, member, *value);
        };
    };
    const int more = int(after.size());
    auto form = [&](const char* value, int minimum, MacroCommandBody b,
                    ArgumentGuard guard = ArgumentGuard::always()) {
        f.add(row.command, (value + after).c_str(), minimum + more, std::move(b), std::move(guard));
    };
    std::visit(
        [&](auto member) {
            using T = std::remove_cvref_t<decltype(std::declval<Group&>().*member)>;
            if constexpr (std::is_same_v<T, std::uint8_t>) {
                if (row.reading == Reading::OnOff)
                    form("i", 1, body(member, OnOff{0}));
                else if (row.reading == Reading::OnForOne)
                    form("i", 1, body(member, OnForOne{0}));
            } else if constexpr (std::is_same_v<T, std::int8_t> || std::is_same_v<T, int>) {
                if (row.reading == Reading::UpTo)
                    form("i", 1, body(member, UpTo{0, row.max}));
                // The field takes the low bits of any other number.
                if (row.reading == Reading::FromOne)
                    form("i", 1, body(member, [](const Macro& m) -> std::optional<T> {
                             if (const auto v = IntegerPart{0}(m))
                                 return T(unsigned(*v) - 1u);
                             return std::nullopt;
                         }));
            } else if constexpr (std::is_same_v<T, double>) {
                if (row.reading == Reading::Number)
                    form("d", 1, body(member, Number{0}));
            } else if constexpr (std::is_same_v<T, QColor>) {
                if (row.reading == Reading::Colour) {
                    f.add(row.command, ("ddd" + after + "d").c_str(), 3 + more,
                          body(member, ColorNumbers{0, 3 + more}), ArgumentGuard::atLeast(3 + more));
                    form("s", 1, body(member, ColorWord{0}), ArgumentGuard::exactly(1 + more));
                }
            } else if constexpr (std::is_same_v<T, QFont>) {
                if (row.reading == Reading::Font)
                    form("sd", 2, body(member, FontOf{0, 1}));
            }
        },
        row.member);
}

} // namespace StyleFieldCommands

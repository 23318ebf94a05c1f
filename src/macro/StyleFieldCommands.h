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

// Set is called as set(macro, member, value). `before` and `after` name the
// arguments around the value ("a" for an axis set first, "b" for a buffer set
// after it); a colour's alpha comes last.
template <class Group, class Set>
void add(SectionForms& f, const StyleField::Row<Group>& row, Set set, const std::string& after = {},
         const std::string& before = {})
{
    using namespace SettingArgument;
    using Reading = StyleField::Reading;
    auto body = [set](auto member, auto read) -> MacroCommandBody {
        return [set, member, read](Macro& m, const MacroCommandCall&) {
            if (const auto value = read(m))
                set(m, member, *value);
        };
    };
    const int v = int(before.size()); // the value's slot
    const int more = v + int(after.size());
    // `minimum` counts the value's own arguments that must be given.
    auto form = [&](const char* value, int minimum, MacroCommandBody b) {
        f.add(row.command, (before + value + after).c_str(), minimum + more, std::move(b));
    };
    std::visit(
        [&](auto member) {
            using T = std::remove_cvref_t<decltype(std::declval<Group&>().*member)>;
            const Reading r = row.reading;
            if constexpr (std::is_same_v<T, std::uint8_t>) {
                if (r == Reading::OnOff)
                    form("i", 1, body(member, OnOff{v}));
                else if (r == Reading::OnForOne)
                    form("i", 1, body(member, OnForOne{v}));
            } else if constexpr (std::is_same_v<T, std::int8_t> || std::is_same_v<T, int>) {
                if (r == Reading::UpTo)
                    form("i", 1, body(member, UpTo{v, row.max}));
                else if (r == Reading::NotNegative)
                    form("i", 1, body(member, NotNegative{v}));
                // The field takes the low bits of any other number.
                else if (r == Reading::IntegerPart)
                    form("d", 1, body(member, [v](const Macro& m) -> std::optional<T> {
                             if (const auto i = IntegerPart{v}(m))
                                 return T(*i);
                             return std::nullopt;
                         }));
                else if (r == Reading::FromOne)
                    form("i", 1, body(member, [v](const Macro& m) -> std::optional<T> {
                             if (const auto i = IntegerPart{v}(m))
                                 return T(unsigned(*i) - 1u);
                             return std::nullopt;
                         }));
            } else if constexpr (std::is_same_v<T, double>) {
                if (r == Reading::Number)
                    form("d", 1, body(member, Number{v}));
                else if (r == Reading::NumberUpTo)
                    form("d", 1, body(member, NumberIn{v, 0, row.top}));
            } else if constexpr (std::is_same_v<T, QString>) {
                if (r == Reading::Text)
                    form("s", 1, body(member, Text{v}));
                else if (r == Reading::ClearableText)
                    form("s", 0, body(member, Text{v}));
                else if (r == Reading::NumberText)
                    form("d", 0, body(member, NumberText{v}));
                else if (r == Reading::IntegerText)
                    form("i", 0, body(member, IntegerText{v}));
            } else if constexpr (std::is_same_v<T, QColor>) {
                if (r == Reading::Colour) {
                    f.add(row.command, (before + "ddd" + after + "d").c_str(), 3 + more,
                          body(member, ColorNumbers{v, 3 + more}), ArgumentGuard::atLeast(3 + more));
                    f.add(row.command, (before + "s" + after).c_str(), 1 + more, body(member, ColorWord{v}),
                          ArgumentGuard::exactly(1 + more));
                }
            } else if constexpr (std::is_same_v<T, QFont>) {
                if (r == Reading::Font)
                    form("sd", 2, body(member, FontOf{v, v + 1}));
            }
        },
        row.member);
}

} // namespace StyleFieldCommands

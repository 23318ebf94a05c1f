#pragma once

// The row of a style group's field table. Each style group (the legend, the
// page, ...) lists its fields once, beside its struct, with what every reader
// of the group needs to know about them: the document file's key, the first
// file version that stores it, which part of a partial load reads it, the
// macro command that sets it and how that command reads its value, and how
// the style text writes it. The archive, the setting commands and the style
// writer walk the table, so a field added to it is stored, read back, set
// and written without a second list to keep in step.
//
// The table's order is the order of the keys in the file. A field that no
// plain rule fits (two fields set by one command, a line written only under
// a condition) names the Odd kind and is handled by hand where it is used.

#include <QColor>
#include <QFont>
#include <QHash>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <type_traits>
#include <utility>
#include <variant>

namespace StyleField {

// Which part of a partial load reads the field (a whole load reads all).
enum class Section : std::uint8_t { Layout, Fonts, Colors };

// How the file stores a number.
enum class Stored : std::uint8_t {
    AsIs,
    Int, // a double kept as an int, truncated toward zero: files rely on it
};

// How the setting command reads the value.
enum class Reading : std::uint8_t {
    None, // no command sets the field
    OnOff, // a switch: any non-zero integer is on
    OnForOne, // on only for exactly 1
    Number, // a finite number as it is
    UpTo, // an integer from 0 to `max`
    NotNegative, // an integer of 0 or more
    IntegerPart, // a number's integer part; a byte-sized field keeps its low byte
    NumberUpTo, // a number from 0 to `top`
    Text, // a text that must be given
    ClearableText, // a text; left out, the empty text
    NumberText, // a number as six significant digits; left out, the empty text
    IntegerText, // an integer as text; left out, the empty text
    Colour, // three numbers and an optional alpha, or one colour word
    Font, // a font name and a size
    FromOne, // an integer counted from 1 where the field counts from 0
    Odd, // set by a command written by hand
};

// How the style text writes the value.
enum class Line : std::uint8_t {
    None, // not written
    YesNo,
    WhenOn, // "yes", and only for a switch that is on
    Number, // six significant digits
    Integer,
    Text, // quoted
    ClearableText, // quoted; an empty text is left out, which clears it
    ScaleNumber, // a text as the number it stands for, quoted; empty: left out
    ScaleInteger, // the same, as a whole number
    Rgba, // red green blue alpha
    Font, // quoted name and size; no line when the font has no family
    FromOne, // the integer plus one
    Odd, // written by hand
};

// Short names for the tables.
using S = Section;
using R = Reading;
using L = Line;

template <class Group> struct Row {
    using Flag = std::uint8_t;
    using Member
        = std::variant<Flag Group::*, std::int8_t Group::*, int Group::*, double Group::*, QColor Group::*,
                       QFont Group::*, QString Group::*, QHash<QString, QString> Group::*>;

    const char* key; // the file's key (per axis: with the axis number appended)
    Member member;
    Section section;
    int since = 0; // files of older versions do not store it
    Stored stored = Stored::AsIs;
    const char* command = nullptr; // the macro command that sets it
    Reading reading = Reading::None;
    int max = 0; // the largest value UpTo takes
    double top = 0; // the largest value NumberUpTo takes
    Line line = Line::None;
};

// Whether the row's Reading and Line suit the type of its member, so that no
// reader has to ignore a row it cannot take. Each table is checked where it
// is declared.
template <class Group> constexpr bool fits(const Row<Group>& row)
{
    using Flag = typename Row<Group>::Flag;
    const Reading r = row.reading;
    const Line l = row.line;
    const bool plain = r == Reading::None || r == Reading::Odd;
    const bool unwritten = l == Line::None || l == Line::Odd;
    const bool stored = row.stored == Stored::AsIs || std::holds_alternative<double Group::*>(row.member);
    const bool named = (plain && unwritten) || row.command;
    return stored && named
        && std::visit(
               [&](auto member) {
                   using T = std::remove_cvref_t<decltype(std::declval<Group&>().*member)>;
                   if constexpr (std::is_same_v<T, Flag>)
                       return (plain || r == Reading::OnOff || r == Reading::OnForOne)
                           && (unwritten || l == Line::YesNo || l == Line::WhenOn);
                   else if constexpr (std::is_same_v<T, std::int8_t> || std::is_same_v<T, int>)
                       return (plain || r == Reading::UpTo || r == Reading::FromOne
                               || r == Reading::NotNegative || r == Reading::IntegerPart)
                           && (unwritten || l == Line::Integer || l == Line::FromOne);
                   else if constexpr (std::is_same_v<T, double>)
                       return (plain || r == Reading::Number || r == Reading::NumberUpTo)
                           && (unwritten || l == Line::Number);
                   else if constexpr (std::is_same_v<T, QColor>)
                       return (plain || r == Reading::Colour) && (unwritten || l == Line::Rgba);
                   else if constexpr (std::is_same_v<T, QFont>)
                       return (plain || r == Reading::Font) && (unwritten || l == Line::Font);
                   else if constexpr (std::is_same_v<T, QString>)
                       return (plain || r == Reading::Text || r == Reading::ClearableText
                               || r == Reading::NumberText || r == Reading::IntegerText)
                           && (unwritten || l == Line::Text || l == Line::ClearableText
                               || l == Line::ScaleNumber || l == Line::ScaleInteger);
                   else
                       return plain && unwritten;
               },
               row.member);
}

template <class Group, std::size_t N> constexpr bool fits(const Row<Group> (&rows)[N])
{
    for (const Row<Group>& row : rows)
        if (!fits(row))
            return false;
    return true;
}

// Calls `take` once per command: first for the commands `words` names, in
// that order, then for the other commands of the table, in table order.
// Readers with an order of their own (the style text, the command reference)
// so keep it, and still meet a field added to the table. `take` gets the
// first row of each command.
//
// `other` is called for a word of `words` that no row has: a command of the
// same family that sets no field of the table, kept in its place.
template <class Group, class Take, class Other>
void forEachCommand(std::span<const Row<Group>> rows, std::initializer_list<const char*> words, Take take,
                    Other other)
{
    auto same = [](const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; };
    auto firstOf = [&](const char* word) -> const Row<Group>* {
        for (const Row<Group>& row : rows)
            if (same(row.command, word))
                return &row;
        return nullptr;
    };
    for (const char* word : words)
        if (const Row<Group>* row = firstOf(word))
            take(*row);
        else
            other(word);
    for (const Row<Group>& row : rows) {
        if (!row.command || firstOf(row.command) != &row)
            continue;
        bool named = false;
        for (const char* word : words)
            named = named || same(word, row.command);
        if (!named)
            take(row);
    }
}

template <class Group, class Take>
void forEachCommand(std::span<const Row<Group>> rows, std::initializer_list<const char*> words, Take take)
{
    forEachCommand<Group>(rows, words, take, [](const char*) {});
}

} // namespace StyleField

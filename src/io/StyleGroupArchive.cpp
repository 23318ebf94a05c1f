#include "io/StyleGroupArchive.h"

#include "expression/ExpressionMath.h"
#include "model/AxisFields.h"
#include "model/LegendFields.h"
#include "model/PageFields.h"
#include "platform/Font.h"

#include <QVariantMap>

#include <cmath>
#include <cstdint>
#include <span>
#include <type_traits>
#include <variant>

namespace DocumentArchive {

QString key(const char* word)
{
    return QLatin1String(word);
}

// Per-axis and per-sub-view keys: the word followed by the number.
QString key(const char* word, int n)
{
    return QLatin1String(word) + QString::number(n);
}

namespace {

// The unarchiver takes fonts of a usable size with a name; a font it would
// refuse is not written, so the file stays readable and the reader keeps the
// font it has.
bool fontReadsBack(const QFont& font)
{
    double size = font.pointSizeF();
    if (size <= 0 && font.pixelSize() > 0)
        size = font.pixelSize() * 72.0 / 96.0;
    return !Font::storedName(font).trimmed().isEmpty() && std::isfinite(size) && size > 0 && size <= 10000;
}

// An invalid colour would be stored as $null, which is no colour to read
// back; left out, the key's default applies, as for any missing colour.
void encodeColor(KeyedArchiver& c, const QString& k, const QColor& value)
{
    if (value.isValid())
        c.encodeColor(k, value);
}

void encodeFont(KeyedArchiver& c, const QString& k, const QFont& value)
{
    if (fontReadsBack(value))
        c.encodeFont(k, value);
}

// --- a style group through its field table ----------------------------------------------

bool reads(const Sections& s, StyleField::Section section)
{
    switch (section) {
    case StyleField::Section::Layout:
        return s.layout;
    case StyleField::Section::Fonts:
        return s.fonts;
    case StyleField::Section::Colors:
        return s.colors;
    }
    return false;
}

template <class Group>
void encodeField(KeyedArchiver& c, const Group& g, const StyleField::Row<Group>& row, const QString& k)
{
    using Flag = typename StyleField::Row<Group>::Flag;
    std::visit(
        [&](auto member) {
            const auto& value = g.*member;
            using T = std::remove_cvref_t<decltype(value)>;
            if constexpr (std::is_same_v<T, Flag>)
                c.encodeBool(k, value);
            else if constexpr (std::is_same_v<T, std::int8_t> || std::is_same_v<T, int>)
                c.encodeInt(k, value);
            else if constexpr (std::is_same_v<T, double>) {
                if (row.stored == StyleField::Stored::Int)
                    c.encodeInt(k, ExpressionMath::toInt32(value));
                else
                    c.encodeDouble(k, value);
            } else if constexpr (std::is_same_v<T, QColor>)
                encodeColor(c, k, value);
            else if constexpr (std::is_same_v<T, QFont>)
                encodeFont(c, k, value);
            else if constexpr (std::is_same_v<T, QString>)
                c.encodeString(k, value);
            else {
                QVariantMap labels;
                for (auto it = value.constBegin(); it != value.constEnd(); ++it)
                    labels.insert(it.key(), it.value());
                c.encodeDictionary(k, labels);
            }
        },
        row.member);
}

// A missing key keeps the field, except that a missing text is empty and a
// missing colour takes the group's default, as files have always been read.
template <class Group>
void decodeField(Reader& r, Group& g, const StyleField::Row<Group>& row, const QString& k)
{
    using Flag = typename StyleField::Row<Group>::Flag;
    std::visit(
        [&](auto member) {
            auto& field = g.*member;
            using T = std::remove_cvref_t<decltype(field)>;
            if constexpr (std::is_same_v<T, Flag>)
                r.flag(k, field);
            else if constexpr (std::is_same_v<T, std::int8_t>)
                r.smallInteger(k, field);
            else if constexpr (std::is_same_v<T, int>)
                r.integer(k, field);
            else if constexpr (std::is_same_v<T, double>) {
                int v = 0;
                if (row.stored != StyleField::Stored::Int)
                    r.number(k, field);
                else if (r.integer(k, v))
                    field = v;
            } else if constexpr (std::is_same_v<T, QColor>)
                field = r.color(k, Group{}.*member);
            else if constexpr (std::is_same_v<T, QFont>)
                r.font(k, field);
            else if constexpr (std::is_same_v<T, QString>)
                field = r.string(k);
            else
                field = r.labels(k);
        },
        row.member);
}

// `keyOf` turns a row's key into the file's (the axes append their number).
template <class Group, class KeyOf>
void encodeFields(KeyedArchiver& c, const Group& g, std::span<const StyleField::Row<Group>> rows, KeyOf keyOf)
{
    for (const auto& row : rows)
        encodeField(c, g, row, keyOf(row.key));
}

// The fields the sections let in and a file of version verno stores.
template <class Group, class KeyOf>
void decodeFields(Reader& r, Group& g, std::span<const StyleField::Row<Group>> rows, const Sections& s,
                  int verno, KeyOf keyOf)
{
    for (const auto& row : rows)
        if (reads(s, row.section) && verno >= row.since)
            decodeField(r, g, row, keyOf(row.key));
}

const auto plainKey = [](const char* word) { return key(word); };

} // namespace

void encode(KeyedArchiver& c, const LegendSettings& l)
{
    encodeFields<LegendSettings>(c, l, StyleField::legend, plainKey);
}

void decode(Reader& r, LegendSettings& l, const Sections& s, int verno)
{
    decodeFields<LegendSettings>(r, l, StyleField::legend, s, verno, plainKey);
}

void encode(KeyedArchiver& c, const PageSettings& p)
{
    encodeFields<PageSettings>(c, p, StyleField::page, plainKey);
}

void decode(Reader& r, PageSettings& p, const Sections& s, int verno)
{
    decodeFields<PageSettings>(r, p, StyleField::page, s, verno, plainKey);
}

void encode(KeyedArchiver& c, const AxisSettings& a, int i)
{
    encodeFields<AxisSettings>(c, a, StyleField::axis, [i](const char* word) { return key(word, i); });
}

// Axis i of a file of version verno: what older versions did not store takes
// what those versions drew.
void decode(Reader& r, AxisSettings& a, int i, int verno, const Sections& s)
{
    decodeFields<AxisSettings>(r, a, StyleField::axis, s, verno,
                               [i](const char* word) { return key(word, i); });
    if (s.layout) {
        if (verno < 15) {
            // Minor ticks had no sizes of their own.
            a.mticklength = a.ticklength * 0.5;
            a.mtickwidth = a.tickwidth;
            a.mgridwidth = a.gridwidth;
        }
        if (verno < 25) {
            // Grids were solid and drawn over the data.
            a.gridfront = a.mgridfront = 1;
            a.gridpattern = a.mgridpattern = 0;
        }
        if (verno < 26) {
            // Axis titles were never turned and sat in the middle of
            // their side.
            a.angle = 0;
            a.align = AxisSettings::defaultAlign(i);
        }
    }
    if (s.colors && verno < 15) {
        a.mtickcolor = a.tickcolor;
        a.mgridcolor = a.gridcolor;
    }
}

} // namespace DocumentArchive

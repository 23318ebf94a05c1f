#include "io/AsciiDateLines.h"

#include "platform/Calendar.h"
#include "util/StringCategory.h"

#include <QStringList>

#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/parsepos.h>
#include <unicode/smpdtfmt.h>
#include <unicode/stringpiece.h>
#include <unicode/timezone.h>
#include <unicode/udat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The built-in formats in the order they are tried: first those of a date
// with a time, then those of one part only.
constexpr int kTwoPartFormats = 9;
constexpr std::array<const char*, 15> kBuiltInFormats = {
    "yyyy-MM-dd HH:mm:ss",
    "yyyy-MM-dd HH:mm:ss.S",
    "yyyy-MM-dd HH:mm",
    "MM/dd/yyyy HH:mm:ss",
    "MM/dd/yyyy HH:mm:ss.S",
    "MM/dd/yyyy HH:mm",
    "dd.MM.yyyy HH:mm:ss",
    "dd.MM.yyyy HH:mm:ss.S",
    "dd.MM.yyyy HH:mm",
    "yyyy-MM-dd",
    "MM/dd/yyyy",
    "dd.MM.yyyy",
    "HH:mm:ss",
    "HH:mm:ss.S",
    "HH:mm",
};

// The text in Latin-1, or nothing when a character of it has no place there.
std::string latin1(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            return {};
    return text.toLatin1().toStdString();
}

} // namespace

// A date pattern read strictly: the date must fill the whole text and be a
// real date. Without the first, "HH:mm:ss" would swallow the seconds of
// "12:00:00.5" and the finer formats after it would never be reached; without
// the second, 31.02. would slide into March.
class AsciiDateLines::Pattern {
public:
    // `fast`: the pattern is made of numeric fields and literals only, so a
    // text whose fields have exactly the pattern's widths can be read here
    // instead of by the general parser, which costs microseconds per line.
    Pattern(const QString& pattern, bool fast)
            : maxText_(64 + 8 * std::size_t(pattern.size()))
    {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale locale = icu::Locale::getDefault();
        const icu::UnicodeString u(reinterpret_cast<const char16_t*>(pattern.utf16()),
                                   int32_t(pattern.size()));
        auto fmt = std::make_unique<icu::SimpleDateFormat>(u, locale, status);
        if (U_FAILURE(status))
            return;
        fmt->adoptCalendar(new icu::GregorianCalendar(icu::TimeZone::createDefault(), locale, status));
        if (U_FAILURE(status))
            return;
        fmt->setLenient(false);
        fmt->setBooleanAttribute(UDAT_PARSE_PARTIAL_LITERAL_MATCH, false, status);
        if (U_FAILURE(status))
            return;
        if (fast) {
            // The same calendar the parser works on: same zone, same rules.
            calendar_.reset(fmt->getCalendar()->clone());
            for (qsizetype i = 0; i < pattern.size();) {
                const char c = char(pattern.at(i).unicode());
                qsizetype j = i;
                while (j < pattern.size() && pattern.at(j) == QLatin1Char(c))
                    ++j;
                if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
                    shape_.push_back({c, int(j - i)});
                } else {
                    for (qsizetype k = i; k < j; ++k)
                        shape_.push_back({'\0', int(c)});
                    if (c != ' ') {
                        auto known = std::find_if(literals_.begin(), literals_.end(),
                                                  [c](const Literal& l) { return l.character == c; });
                        if (known == literals_.end())
                            known = literals_.insert(known, {c, 0});
                        known->count += int(j - i);
                    }
                }
                i = j;
            }
        }
        fmt_ = std::move(fmt);
    }

    // Seconds since the reference date of the moment the whole text names.
    bool parse(std::string_view text, double& seconds)
    {
        // The general parser takes time that grows faster than the text: a
        // line of a million digits would take minutes. No date is longer
        // than a few characters per letter of its pattern.
        if (!fmt_ || text.empty() || text.size() > maxText_)
            return false;
        // The strict parser matches each literal of the pattern as it
        // stands, with a character of the text of its own (a field takes
        // none of them): a text with fewer of one of them is no date, found
        // out here in nanoseconds instead of microseconds. A numeric file
        // tries every format on its first lines, and "12.5" has a period
        // where "dd.MM.yyyy" has two.
        const char* const end = text.data() + text.size();
        for (const Literal& l : literals_) {
            const char* p = text.data();
            int seen = 0;
            while (seen < l.count
                   && (p = static_cast<const char*>(std::memchr(p, l.character, size_t(end - p))))) {
                ++seen;
                ++p;
            }
            if (seen < l.count)
                return false;
        }
        UDate date = 0;
        switch (fastParse(text, date)) {
        case Fast::Date:
            break;
        case Fast::NoDate:
            return false;
        case Fast::NotCanonical: {
            const icu::UnicodeString u
                = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
            icu::ParsePosition pos(0);
            date = fmt_->parse(u, pos);
            if (pos.getErrorIndex() >= 0 || pos.getIndex() != u.length())
                return false;
            break;
        }
        }
        const double value = Calendar::fromUnixTime(date / 1000.0);
        if (!std::isfinite(value) || std::fabs(value) > Calendar::maxSeconds)
            return false;
        seconds = value;
        return true;
    }

private:
    struct Piece {
        char field; // pattern letter, or '\0' for a literal
        int width; // digits of a field, or the literal character
    };
    std::size_t maxText_;
    std::unique_ptr<icu::SimpleDateFormat> fmt_;
    std::unique_ptr<icu::Calendar> calendar_;
    std::vector<Piece> shape_;
    struct Literal {
        char character;
        int count; // in the pattern
    };
    std::vector<Literal> literals_; // of a numeric pattern, blanks aside

    enum class Fast { Date, NoDate, NotCanonical };

    // Sets the fields the parser would set, on a cleared calendar, and lets
    // the calendar judge them as the parser would.
    Fast fastParse(std::string_view text, UDate& date)
    {
        if (shape_.empty())
            return Fast::NotCanonical;
        int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, milli = 0;
        size_t i = 0;
        const auto digit = [&](size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
        for (const Piece& p : shape_) {
            if (p.field == '\0') {
                if (i >= text.size() || text[i] != char(p.width))
                    return Fast::NotCanonical;
                ++i;
                continue;
            }
            // Fractions of a second: one to three digits, left-justified.
            const int width = p.field == 'S' ? 3 : p.width;
            int value = 0, n = 0;
            while (n < width && digit(i)) {
                value = value * 10 + (text[i] - '0');
                ++i;
                ++n;
            }
            if (n == 0 || (p.field != 'S' && n != width) || digit(i))
                return Fast::NotCanonical;
            switch (p.field) {
            case 'y':
                year = value;
                break;
            case 'M':
                month = value;
                break;
            case 'd':
                day = value;
                break;
            case 'H':
                hour = value;
                break;
            case 'm':
                minute = value;
                break;
            case 's':
                second = value;
                break;
            case 'S':
                for (; n < 3; ++n)
                    value *= 10;
                milli = value;
                break;
            default:
                return Fast::NotCanonical;
            }
        }
        if (i != text.size())
            return Fast::NotCanonical;
        icu::Calendar& cal = *calendar_;
        cal.clear();
        for (const Piece& p : shape_) {
            switch (p.field) {
            case 'y':
                cal.set(UCAL_YEAR, year);
                break;
            case 'M':
                cal.set(UCAL_MONTH, month - 1);
                break;
            case 'd':
                cal.set(UCAL_DATE, day);
                break;
            case 'H':
                cal.set(UCAL_HOUR_OF_DAY, hour);
                break;
            case 'm':
                cal.set(UCAL_MINUTE, minute);
                break;
            case 's':
                cal.set(UCAL_SECOND, second);
                break;
            case 'S':
                cal.set(UCAL_MILLISECOND, milli);
                break;
            default:
                break;
            }
        }
        UErrorCode status = U_ZERO_ERROR;
        date = cal.getTime(status);
        return U_SUCCESS(status) ? Fast::Date : Fast::NoDate;
    }
};

AsciiDateLines::~AsciiDateLines() = default;

AsciiDateLines::AsciiDateLines(const QString& separator, const QString& userFormat, bool useUserFormat,
                               const bool& utf8File)
        : separator_(separator)
        , separatorBytes_(separator.toStdString())
        , separatorLatin1_(latin1(separator))
        , utf8File_(utf8File)
{
    static_assert(kBuiltInFormats.size() == kBuiltInCount);
    if (!useUserFormat)
        return;
    if (separator_.isEmpty()) {
        // Without a separator the format spans as many words of the line
        // as it has words itself.
        const QStringList words = StringCategory::split(userFormat);
        userWords_ = int(words.size());
        user_ = std::make_unique<Pattern>(words.join(QLatin1Char(' ')), false);
    } else {
        userWords_ = 1;
        user_ = std::make_unique<Pattern>(userFormat, false);
    }
}

AsciiDateLines::Result AsciiDateLines::parseDateLine(const char* line, size_t len, bool ascii,
                                                     std::string& out)
{
    // A date spans at most this many fields; the rest of the line is
    // only walked again when the line is written anew.
    const int needed = user_   ? std::max(userWords_, 1)
        : remembered_ >= 0     ? gn_
        : separator_.isEmpty() ? 2
                               : 1;
    split(line, len, ascii, size_t(needed));
    const int count = int(fields_.size());
    if (count == 0)
        return Nothing;
    double t = 0;
    if (user_) {
        if (count >= userWords_ && userWords_ > 0 && user_->parse(joined(userWords_), t))
            return rewrite(userWords_, t, out);
        return NoDate;
    }
    if (remembered_ >= 0) {
        if (count >= gn_ && format(remembered_).parse(joined(gn_), t))
            return rewrite(gn_, t, out);
        return NoDate;
    }
    if (!separator_.isEmpty()) {
        for (int i = kTwoPartFormats; i < int(kBuiltInFormats.size()); ++i)
            if (tryBuiltIn(i, 1, t))
                return rewrite(1, t, out);
        for (int i = 0; i < kTwoPartFormats; ++i)
            if (tryBuiltIn(i, 1, t))
                return rewrite(1, t, out);
        return NoDate;
    }
    if (count >= 2)
        for (int i = 0; i < kTwoPartFormats; ++i)
            if (tryBuiltIn(i, 2, t))
                return rewrite(2, t, out);
    for (int i = kTwoPartFormats; i < int(kBuiltInFormats.size()); ++i)
        if (tryBuiltIn(i, 1, t))
            return rewrite(1, t, out);
    return NoDate;
}

// Calls f(field) for every field of the line in order, in UTF-8, until f
// returns false. With a separator the fields keep their places, empty
// ones included, so the values after the date stay in their columns.
// Without one, the words. Plain ASCII lines are cut at blanks and tabs;
// others at the Unicode blanks, their fields trimmed of Unicode white
// space, and a Latin-1 line's fields turned into UTF-8 on the way.
template <typename F> inline void AsciiDateLines::walk(F&& f)
{
    const char* p = line_;
    const char* const end = line_ + length_;
    if (separator_.isEmpty()) {
        while (p < end) {
            p = skipBlanks(p, end);
            const char* begin = p;
            p = skipWord(p, end);
            if (p > begin && !f(field(begin, p)))
                return;
        }
        return;
    }
    const std::string_view sep = lineSeparator();
    for (;;) {
        const char* hit = sep.empty()
            ? nullptr
            : static_cast<const char*>(memmem(p, size_t(end - p), sep.data(), sep.size()));
        const char* fieldEnd = hit ? hit : end;
        const char* a = p;
        const char* b = fieldEnd;
        trim(a, b);
        if (!f(field(a, b)) || !hit)
            return;
        p = hit + sep.size();
    }
}

// The separator as it stands in the bytes of the line: none that can
// stand there in a Latin-1 line of a character past Latin-1.
inline std::string_view AsciiDateLines::lineSeparator() const
{
    if (ascii_ || utf8File_)
        return separatorBytes_;
    return separatorLatin1_;
}

// One character of a line that is not plain ASCII, and where the next
// one starts.
inline char32_t AsciiDateLines::character(const char* p, const char* end, const char*& next) const
{
    const auto byte = [](const char* q) { return static_cast<unsigned char>(*q); };
    const unsigned char c = byte(p);
    next = p + 1;
    if (c < 0x80 || !utf8File_)
        return c;
    const int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t u = more == 3 ? c & 0x07 : more == 2 ? c & 0x0F : c & 0x1F;
    if (more == 0 || end - p <= more)
        return 0xFFFD;
    for (int k = 1; k <= more; ++k) {
        if ((byte(p + k) & 0xC0) != 0x80)
            return 0xFFFD;
        u = (u << 6) | (byte(p + k) & 0x3F);
    }
    next = p + 1 + more;
    return u;
}

inline bool AsciiDateLines::wordBlank(char32_t c) const
{
    return c == '\t' || c == ' ' || (c >= 0x80 && QChar::category(c) == QChar::Separator_Space);
}

inline const char* AsciiDateLines::skipBlanks(const char* p, const char* end) const
{
    while (p < end) {
        const char* next;
        if (!(ascii_ ? isBlank(*p) : wordBlank(character(p, end, next))))
            break;
        p = ascii_ ? p + 1 : next;
    }
    return p;
}

inline const char* AsciiDateLines::skipWord(const char* p, const char* end) const
{
    while (p < end) {
        const char* next;
        if (ascii_ ? isBlank(*p) : wordBlank(character(p, end, next)))
            break;
        p = ascii_ ? p + 1 : next;
    }
    return p;
}

// Trims a separated field: of blanks and tabs in a plain line, of white
// space as the string category knows it in others.
inline void AsciiDateLines::trim(const char*& a, const char*& b) const
{
    if (ascii_) {
        while (a < b && isBlank(*a))
            ++a;
        while (b > a && isBlank(b[-1]))
            --b;
        return;
    }
    const char* next;
    while (a < b && QChar::isSpace(character(a, b, next)))
        a = next;
    while (b > a) {
        const char* start = b - 1;
        if (utf8File_)
            while (start > a && (static_cast<unsigned char>(*start) & 0xC0) == 0x80)
                --start;
        if (!QChar::isSpace(character(start, b, next)) || next != b)
            break;
        b = start;
    }
}

// The field [a, b) in UTF-8: in place, or converted from Latin-1.
inline std::string_view AsciiDateLines::field(const char* a, const char* b)
{
    if (ascii_ || utf8File_)
        return std::string_view(a, size_t(b - a));
    converted_.clear();
    for (const char* p = a; p < b; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x80) {
            converted_ += char(c);
        } else {
            converted_ += char(0xC0 | (c >> 6));
            converted_ += char(0x80 | (c & 0x3F));
        }
    }
    return converted_;
}

// The first `limit` fields; none when the line has no field (with a
// separator: nothing but separators and blanks).
inline void AsciiDateLines::split(const char* line, size_t len, bool ascii, size_t limit)
{
    line_ = line;
    length_ = len;
    ascii_ = ascii;
    fields_.clear();
    owned_.clear();
    owned_.reserve(limit); // the views into it stay valid
    bool any = false;
    walk([&](std::string_view f) {
        if (fields_.size() < limit) {
            if (f.data() == converted_.data()) {
                owned_.emplace_back(f);
                f = owned_.back();
            }
            fields_.push_back(f);
        }
        any = any || !f.empty();
        return fields_.size() < limit || !any;
    });
    if (!any)
        fields_.clear();
}

inline std::string_view AsciiDateLines::joined(int count)
{
    if (count == 1)
        return fields_[0];
    joined_.clear();
    for (int i = 0; i < count; ++i) {
        if (i)
            joined_ += ' ';
        joined_ += fields_[size_t(i)];
    }
    return joined_;
}

inline AsciiDateLines::Pattern& AsciiDateLines::format(int i)
{
    if (!builtIn_[size_t(i)])
        builtIn_[size_t(i)]
            = std::make_unique<Pattern>(QString::fromLatin1(kBuiltInFormats[size_t(i)]), true);
    return *builtIn_[size_t(i)];
}

inline bool AsciiDateLines::tryBuiltIn(int i, int count, double& t)
{
    if (!format(i).parse(joined(count), t))
        return false;
    remembered_ = i;
    gn_ = count;
    return true;
}

// The line without its first `count` fields, led by the seconds with six
// decimals.
inline AsciiDateLines::Result AsciiDateLines::rewrite(int count, double t, std::string& out)
{
    char number[400];
    const auto end = std::to_chars(number, number + sizeof number, t, std::chars_format::fixed, 6).ptr;
    out.assign(number, end);
    const std::string_view glue
        = separator_.isEmpty() ? std::string_view(" ") : std::string_view(separatorBytes_);
    int skip = count;
    walk([&](std::string_view f) {
        if (skip > 0) {
            --skip;
        } else {
            out += glue;
            out += f;
        }
        return true;
    });
    return Rewritten;
}

#include "io/AsciiFastLines.h"

#include "io/AsciiVectorLines.h"
#include "platform/CpuFeatures.h"

#include <fast_float/fast_float.h>

#include <cstdint>
#include <cstring>
#include <string.h> // memmem
#include <string_view>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace AsciiVectorLines;

namespace {

// Room a quick read asks for at a time, in lines.
constexpr std::size_t kLines = 4096;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr std::uint64_t kHigh = 0x8080808080808080ull;

// Whether a word of bytes below 0x80 holds a control character other than
// a tab: exact per byte, as no byte carries into the next.
bool hasControl(std::uint64_t w)
{
    const std::uint64_t control = ~(w + 0x6060606060606060ull) & kHigh; // bytes below 0x20
    if (!control)
        return false;
    const std::uint64_t tab = ~((w ^ 0x0909090909090909ull) + 0x7F7F7F7F7F7F7F7Full) & kHigh;
    return (control & ~tab) != 0;
}

// Printable ASCII and tabs, eight bytes at a time: anything else (a byte
// above 0x7F, CR, VT, FF, NUL or another control) sends the line to the
// careful reader. Whole words may be read up to `limit`; bytes past the
// line count as blanks.
bool isPlain(const char* p, std::size_t n, const char* limit)
{
    std::size_t i = 0;
    for (; n - i >= 8; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        if ((w & kHigh) || hasControl(w))
            return false;
    }
    if (i == n)
        return true;
    if (limit - (p + i) >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        const std::uint64_t kept = (std::uint64_t(1) << (8 * (n - i))) - 1;
        w = (w & kept) | (0x2020202020202020ull & ~kept);
        return !(w & kHigh) && !hasControl(w);
    }
    for (; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if (c >= 0x80 || (c < 0x20 && c != '\t'))
            return false;
    }
    return true;
}

// A plain decimal number at p: a sign, digits with at most one period (at
// least one digit; no period where periods separate numbers), and an
// exponent with digits. Returns its end and its value in v, or nullptr when
// what stands at p is not such a number. Such text means the same to
// fast_float as to the careful reader's number syntax.
//
// Most numbers in a file have few digits: their digits as an integer below
// 2^53 and a power of ten up to 10^22 are both exact doubles, so one
// multiplication or division rounds the value exactly (correctly). The
// others go through fast_float.
const char* plainNumber(const char* p, const char* end, bool period, double& v)
{
    static constexpr double kPowers[]
        = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
           1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* const start = p;
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+'))
        ++p;
    std::uint64_t m = 0;
    int digits = 0, significant = 0, fraction = 0;
    while (p < end && isDigit(*p)) {
        if (significant < 19) {
            m = m * 10 + std::uint64_t(*p - '0');
            significant += m != 0;
        } else {
            significant = 99; // too many to hold
        }
        ++p;
        ++digits;
    }
    if (period && p < end && *p == '.') {
        ++p;
        while (p < end && isDigit(*p)) {
            if (significant < 19) {
                m = m * 10 + std::uint64_t(*p - '0');
                significant += m != 0;
                ++fraction;
            } else {
                significant = 99;
            }
            ++p;
            ++digits;
        }
    }
    if (digits == 0)
        return nullptr;
    int exponent = 0;
    bool exponentTooLarge = false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool minus = false;
        if (p < end && (*p == '-' || *p == '+'))
            minus = *p++ == '-';
        if (p == end || !isDigit(*p))
            return nullptr;
        while (p < end && isDigit(*p)) {
            if (exponent < 100000)
                exponent = exponent * 10 + (*p - '0');
            else
                exponentTooLarge = true;
            ++p;
        }
        if (minus)
            exponent = -exponent;
    }
    const int scale = exponent - fraction;
    if (significant <= 19 && !exponentTooLarge && m <= (std::uint64_t(1) << 53) && scale >= -22
        && scale <= 22) {
        double value = double(m);
        value = scale < 0 ? value / kPowers[-scale] : value * kPowers[scale];
        v = negative ? -value : value;
        return p;
    }
    // The others, exactly rounded as strtod rounds them, past the double
    // range too (to infinity or to zero), as the careful reader does.
    const char* from = *start == '+' ? start + 1 : start;
    const auto [ptr, ec] = fast_float::from_chars(from, p, v);
    return ec == std::errc() && ptr == p ? p : nullptr;
}

// How many of the bytes at p (at most 8, and not past end) are digits;
// p + 8 must not pass the readable text.
unsigned leadingDigits(const char* p, const char* end, std::uint64_t& word)
{
    std::memcpy(&word, p, 8);
    // A byte is a digit when its high nibble is 3 and adding 6 keeps it 3.
    // Bytes of the line are below 0x80 and carry into no other; bytes past
    // the line may carry only into bytes further on.
    const std::uint64_t high = (word & 0xF0F0F0F0F0F0F0F0ull) ^ 0x3030303030303030ull;
    const std::uint64_t low
        = ((word + 0x0606060606060606ull) & 0xF0F0F0F0F0F0F0F0ull) ^ 0x3030303030303030ull;
    const std::uint64_t other = high | low; // a nonzero byte where no digit stands
    const std::uint64_t marks = (other | (other + 0x7F7F7F7F7F7F7F7Full)) & kHigh;
    const unsigned digits = marks ? unsigned(__builtin_ctzll(marks)) / 8 : 8u;
    const std::size_t room = std::size_t(end - p);
    return digits < room ? digits : unsigned(room);
}

// The value of the first `count` (1 to 8) digits of word.
std::uint64_t digitsValue(std::uint64_t word, unsigned count)
{
    // The digits to the top bytes, zeros before them.
    std::uint64_t v = (word & 0x0F0F0F0F0F0F0F0Full) << (8 * (8 - count));
    v = (v * 2561) >> 8;
    v = ((v & 0x00FF00FF00FF00FFull) * 6553601) >> 16;
    return ((v & 0x0000FFFF0000FFFFull) * 42949672960001ull) >> 32;
}

// plainNumber for the common numbers: a sign, up to seven digits, a period
// and up to seven more, no exponent, read a word at a time. Their digits
// make an integer below 2^53 and a power of ten up to 10^7, so the value is
// what plainNumber gives; every other text goes to plainNumber.
[[gnu::noinline]] const char* quickNumber(const char* p, const char* end, const char* limit, bool period,
                                          double& v)
{
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
    static constexpr std::uint64_t kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
    const char* q = p;
    const bool negative = *q == '-';
    if (*q == '-' || *q == '+')
        ++q;
    if (!period || limit - q < 16)
        return plainNumber(p, end, period, v);
    std::uint64_t word;
    const unsigned whole = leadingDigits(q, end, word);
    if (whole == 8)
        return plainNumber(p, end, period, v);
    std::uint64_t m = whole ? digitsValue(word, whole) : 0;
    q += whole;
    unsigned fraction = 0;
    if (q < end && *q == '.') {
        ++q;
        if (limit - q < 8)
            return plainNumber(p, end, period, v);
        fraction = leadingDigits(q, end, word);
        if (fraction == 8)
            return plainNumber(p, end, period, v);
        if (fraction)
            m = m * kScale[fraction] + digitsValue(word, fraction);
        q += fraction;
    }
    if (whole + fraction == 0 || (q < end && (*q == 'e' || *q == 'E')))
        return plainNumber(p, end, period, v);
    const double value = double(std::int64_t(m)) / kPowers[fraction];
    v = negative ? -value : value;
    return q;
}

#if defined(__SSE2__)
// quickNumber for the numbers of the common lines, with fewer branches: a
// sign, at most eight digits, a period and at most eight more, fifteen
// digits in all, no exponent, told apart in one load of sixteen bytes.
// Those give the same value as quickNumber; for any other text, or with
// fewer than 17 bytes readable at p, it is quickNumber's to read.
[[gnu::always_inline]] inline const char* hotNumber(const char* p, const char* end, double& v)
{
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    static constexpr std::uint64_t kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    if (end - p < 17)
        return quickNumber(p, end, end, true, v);
    const bool negative = *p == '-';
    const char* const q = p + (negative | (*p == '+'));
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    const __m128i digits = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(digits, _mm_set1_epi8(9)), digits);
    const unsigned other = ~unsigned(_mm_movemask_epi8(isDigit)) | 0x10000u;
    const unsigned whole = unsigned(__builtin_ctz(other));
    if (whole > 8) // and q[whole] might lie past the text
        return quickNumber(p, end, end, true, v);
    unsigned fraction = 0, length = whole;
    if (q[whole] == '.') {
        fraction = unsigned(__builtin_ctz(other >> (whole + 1)));
        length = whole + 1 + fraction;
    }
    const char after = q[length < 16 ? length : 15];
    if (fraction > 8 || whole + fraction == 0 || whole + fraction > 15 || length >= 16 || after == '.'
        || after == 'e' || after == 'E')
        return quickNumber(p, end, end, true, v);
    // The digits of a word, the first `count` (0 to 8) of them.
    const auto value = [](const char* at, unsigned count) {
        std::uint64_t word;
        std::memcpy(&word, at, 8);
        // Two shifts: a count of 0 shifts all 64 bits away.
        std::uint64_t x = ((word & 0x0F0F0F0F0F0F0F0Full) << (4 * (8 - count))) << (4 * (8 - count));
        x = (x * 2561) >> 8;
        x = ((x & 0x00FF00FF00FF00FFull) * 6553601) >> 16;
        return ((x & 0x0000FFFF0000FFFFull) * 42949672960001ull) >> 32;
    };
    const std::uint64_t m = value(q, whole) * kScale[fraction] + value(q + whole + 1, fraction);
    // The sign without a branch: half the numbers of a file may be negative,
    // in no order a processor could guess.
    std::uint64_t bits;
    const double magnitude = double(std::int64_t(m)) / kPowers[fraction];
    std::memcpy(&bits, &magnitude, 8);
    bits |= std::uint64_t(negative) << 63;
    std::memcpy(&v, &bits, 8);
    return q + length;
}
#else
[[gnu::always_inline]] inline const char* hotNumber(const char* p, const char* end, double& v)
{
    return quickNumber(p, end, end, true, v);
}
#endif

} // namespace

AsciiFastLines::AsciiFastLines(const Syntax& syntax)
        : syntax_(syntax)
{
    blank_[static_cast<unsigned char>(' ')] = 1;
    blank_[static_cast<unsigned char>('\t')] = 1;
    if (syntax_.whitespace) {
        blank_[static_cast<unsigned char>(',')] = syntax_.commaBlank;
        blank_[static_cast<unsigned char>('.')] = syntax_.periodBlank;
    }
    // The bytes a line read by hotRun may hold.
    std::string number = "0123456789+-.eE \t,";
    number += syntax_.separator;
    const auto cannotHold = [&number](const std::string& t) {
        return t.empty() || t.find_first_not_of(number) != std::string::npos;
    };
    hot_ = cannotHold(syntax_.cut) && cannotHold(syntax_.ignore);
#if VEXA_FAST_LINES_AVX2
    avx2_ = CpuFeatures::avx2();
    wide_ = avx2_ && CpuFeatures::avx512Bytes();
#endif
    // The bytes of plain lines, as hotRun reads them. A separator that could
    // be part of a number leaves the lines to the narrower readers.
    const auto set = [this](char c, unsigned char bits) { classes_[static_cast<unsigned char>(c)] = bits; };
    for (char c = '0'; c <= '9'; ++c)
        set(c, Digit);
    set('-', Minus);
    set('+', Plus);
    set('.', Period);
    set(' ', Delimiter);
    set('\t', Delimiter);
    if (syntax_.whitespace) {
        set('\n', LineFeed | Delimiter);
        if (syntax_.commaBlank)
            set(',', Delimiter);
        if (syntax_.periodBlank)
            set('.', Delimiter);
    } else {
        const unsigned char s = static_cast<unsigned char>(syntax_.separator);
        if (s >= 0x80 || s == '\n'
            || std::string_view("0123456789+-.eE").find(char(s)) != std::string_view::npos)
            wide_ = false;
        set('\n', LineFeed | Separator | Delimiter);
        if (s < 0x80)
            set(syntax_.separator, Separator | Delimiter);
    }
}

void AsciiFastLines::reserve(Result& out, std::size_t lines, std::size_t values) const
{
    const std::size_t most = std::size_t(syntax_.maxFields);
    out.lines.reserve(lines + kLines);
    out.values.reserve(values + most + kLines);
    if (!syntax_.whitespace)
        out.empty.reserve(values + most + kLines);
}

void AsciiFastLines::read(const char* text, std::size_t n, std::size_t base, Result& out) const
{
    const char* p = text;
    const char* const end = text + n;
    WideTurn wide{wide_ ? p : end};
    while (p < end) {
        if (hot_) {
            p = hotLines(p, end, wide, out);
            if (p == end)
                break;
        }
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
        const char* const e = nl ? nl : end;
        const std::int32_t kind = line(p, e, end, out);
        out.lines.push_back(kind);
        if (kind == Careful) {
            out.careful.push_back(base + std::size_t(p - text));
            out.careful.push_back(std::size_t(e - p));
        }
        p = e < end ? e + 1 : end;
    }
}

const char* AsciiFastLines::hotLines(const char* p, const char* end, WideTurn& wide, Result& out) const
{
    if (!syntax_.whitespace)
        return hotRun<true, true>(p, end, wide, out);
    return syntax_.periodBlank ? hotRun<false, false>(p, end, wide, out)
                               : hotRun<false, true>(p, end, wide, out);
}

// The lines from p on, each read in one go: numbers and blanks only (or
// fields of one number or of blanks only), up to its line feed. The values
// go straight into the result's room, which is checked once per line. A
// line read here is plain ASCII and numeric, and holds neither the cut nor
// the ignored text.
template <bool Fields, bool Period>
const char* AsciiFastLines::hotRun(const char* p, const char* end, [[maybe_unused]] WideTurn& wide,
                                   Result& out) const
{
    const std::ptrdiff_t most = syntax_.maxFields;
    const char separator = syntax_.separator;
    const auto blank = [this, separator](char c) {
        if constexpr (Fields)
            return (c == ' ' || c == '\t') && c != separator;
        else
            return blank_[static_cast<unsigned char>(c)] != 0;
    };
    // Where the next value and line count go, and how far there is room.
    double* v = out.values.room(0);
    double* vLimit = v;
    unsigned char* em = Fields ? out.empty.room(0) : nullptr; // in step with v
    std::int32_t* l = out.lines.room(0);
    std::int32_t* lLimit = l;
    const auto makeRoom = [&] {
        out.values.setEnd(v);
        v = out.values.room(std::size_t(most) + kLines);
        vLimit = v + most + kLines;
        if constexpr (Fields) {
            out.empty.setEnd(em);
            em = out.empty.room(std::size_t(most) + kLines);
        }
        out.lines.setEnd(l);
        l = out.lines.room(kLines);
        lLimit = l + kLines;
    };
    makeRoom();

    // One line from q: true with q at its line feed (or the end), its values
    // added; false for a line that is for line().
    const auto words = [&](const char*& q, double* first) {
        for (;;) {
            while (q < end && blank(*q))
                ++q;
            if (q == end || *q == '\n')
                break;
            double x;
            const char* e = Period ? hotNumber(q, end, x) : quickNumber(q, end, end, false, x);
            if (!e || v - first == most)
                return false;
            *v++ = x;
            q = e;
            if (q == end || *q == '\n')
                break;
            if (!blank(*q))
                return false;
        }
        return v != first;
    };
    const auto fields = [&](const char*& q, double* first) {
        for (;;) {
            while (q < end && blank(*q))
                ++q;
            if (v - first == most)
                return false;
            if (q == end || *q == '\n' || *q == separator) {
                // A numeric line starts with a number.
                if (v == first)
                    return false;
                *v++ = 0.0;
                *em++ = 1;
            } else {
                double x;
                const char* e = hotNumber(q, end, x);
                if (!e)
                    return false;
                q = e;
                while (q < end && blank(*q))
                    ++q;
                if (q < end && *q != '\n' && *q != separator)
                    return false;
                *v++ = x;
                *em++ = 0;
            }
            if (q == end || *q == '\n')
                return true;
            ++q;
        }
    };

    while (p < end) {
        if (vLimit - v <= most || l == lLimit)
            makeRoom();
#if VEXA_FAST_LINES_AVX2
        if (p >= wide.until) {
            const std::int32_t* const before = l;
            const WideStop stop = linesAvx512<Fields>(p, end, classes_, most, v, vLimit, em, l, lLimit);
            p = stop.at;
            if (stop.why == WideStop::Why::Room) {
                makeRoom();
                continue;
            }
            if (stop.why == WideStop::Why::Tail) {
                wide.until = end;
            } else {
                // The lines of the refused window are for the others, and
                // after refusals in a row, more lines each time: a file of
                // lines the wide reader does not take costs it little.
                wide.refusals = l == before ? wide.refusals + 1 : 0;
                const std::ptrdiff_t others = std::ptrdiff_t(64) << (wide.refusals < 8 ? wide.refusals : 8);
                wide.until = end - p > others ? p + others : end;
            }
            if (p == end)
                break;
            if (vLimit - v <= most || l == lLimit)
                makeRoom();
        }
        if constexpr (!Fields && Period) {
            if (avx2_) {
                p = wordsAvx2(p, end, wide.until, blank_[static_cast<unsigned char>(',')] != 0, most, v,
                              vLimit, l, lLimit);
                if (p == end)
                    break;
                if (vLimit - v <= most || l == lLimit)
                    makeRoom();
                if (p >= wide.until)
                    continue;
            }
        }
#endif
        double* const first = v;
        unsigned char* const emFirst = em;
        const char* q = p;
        bool read;
        if constexpr (Fields)
            read = fields(q, first);
        else
            read = words(q, first);
        if (!read) {
            v = first;
            em = emFirst;
            break;
        }
        *l++ = std::int32_t(v - first);
        p = q < end ? q + 1 : end;
    }
    out.values.setEnd(v);
    if constexpr (Fields)
        out.empty.setEnd(em);
    out.lines.setEnd(l);
    return p;
}

std::int32_t AsciiFastLines::line(const char* p, const char* end, const char* limit, Result& out) const
{
    if (!isPlain(p, std::size_t(end - p), limit))
        return Careful;
    const Syntax& s = syntax_;
    if (!s.cut.empty())
        if (const void* hit = memmem(p, std::size_t(end - p), s.cut.data(), s.cut.size()))
            end = static_cast<const char*>(hit);
    if (p == end)
        return Skip;
    if (s.numericOnly) {
        const char* q = p;
        while (q < end && blank_[static_cast<unsigned char>(*q)])
            ++q;
        const char c = q < end ? *q : '\0';
        if (!isDigit(c) && c != '+' && c != ',' && c != '-' && c != '.')
            return Skip;
    }
    if (!s.ignore.empty() && memmem(p, std::size_t(end - p), s.ignore.data(), s.ignore.size()))
        return Skip;

    const std::size_t first = out.values.size();
    std::int32_t count = 0;
    auto undo = [&] {
        out.values.truncate(first);
        if (!s.whitespace)
            out.empty.truncate(first);
        return Careful;
    };
    if (s.whitespace) {
        for (;;) {
            while (p < end && blank_[static_cast<unsigned char>(*p)])
                ++p;
            if (p == end)
                return count;
            double v;
            const char* e = quickNumber(p, end, limit, !s.periodBlank, v);
            if (!e || (e < end && !blank_[static_cast<unsigned char>(*e)]) || count == s.maxFields)
                return undo();
            out.values.push_back(v);
            ++count;
            p = e;
        }
    }
    for (;;) {
        const char* hit = static_cast<const char*>(std::memchr(p, s.separator, std::size_t(end - p)));
        const char* fieldEnd = hit ? hit : end;
        const char* a = p;
        const char* b = fieldEnd;
        while (a < b && (*a == ' ' || *a == '\t'))
            ++a;
        while (b > a && (b[-1] == ' ' || b[-1] == '\t'))
            --b;
        if (count == s.maxFields)
            return undo();
        if (a == b) {
            out.values.push_back(0.0);
            out.empty.push_back(1);
        } else {
            double v;
            if (quickNumber(a, b, limit, true, v) != b)
                return undo();
            out.values.push_back(v);
            out.empty.push_back(0);
        }
        ++count;
        if (!hit)
            return count;
        p = hit + 1;
    }
}

#include "io/AsciiVectorLines.h"

#if VEXA_FAST_LINES_AVX2

#include <immintrin.h>

#include <cstring>

namespace AsciiVectorLines {

#define VEXA_AVX2 __attribute__((target("avx2")))

namespace {

// For a number of `whole` digits, a period and `fraction` digits (at most
// eight each, fifteen in all), the byte shuffle that puts its digits, without
// the period, at the end of sixteen bytes, zeros before them.
struct DigitShuffles {
    alignas(16) unsigned char at[9][9][16];
    constexpr DigitShuffles()
            : at()
    {
        for (int whole = 0; whole <= 8; ++whole)
            for (int fraction = 0; fraction <= 8; ++fraction) {
                const int digits = whole + fraction;
                for (int t = 0; t < 16; ++t) {
                    const int k = t - (16 - digits);
                    at[whole][fraction][t] = k < 0 ? 0x80 : static_cast<unsigned char>(k < whole ? k : k + 1);
                }
            }
    }
};
constexpr DigitShuffles kDigitShuffles;

} // namespace

// Lines of plain numbers and blanks (space, tab, and commas where they are
// blanks), one 32-byte load a line: the bytes are told apart by masks, the
// words found from them, and each number's digits turned into an integer
// with a few vector operations. A number here is a sign, at most eight
// digits, a period and at most eight more, fifteen digits in all: its value
// is that integer divided by a power of ten, both exact, so exactly rounded,
// as hotNumber and plainNumber round it. Reads lines from p while one fits
// in 32 bytes with 16 more readable after it, starts before `until` and
// there is room for its values; returns where it stopped, at the start of a
// line it leaves to the caller (or at end). Values go to v, counts of values
// to l.
VEXA_AVX2 const char* wordsAvx2(const char* p, const char* end, const char* until, bool commaBlank,
                                std::ptrdiff_t most, double*& v, const double* vLimit, std::int32_t*& l,
                                const std::int32_t* lLimit)
{
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    const __m256i zero = _mm256_set1_epi8('0'), nine = _mm256_set1_epi8(9);
    const __m256i lf = _mm256_set1_epi8('\n'), space = _mm256_set1_epi8(' '), tab = _mm256_set1_epi8('\t');
    const __m256i comma = commaBlank ? _mm256_set1_epi8(',') : space;
    const __m256i period = _mm256_set1_epi8('.'), minus = _mm256_set1_epi8('-'), plus = _mm256_set1_epi8('+');
    const __m128i tens = _mm_setr_epi8(10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1);
    const __m128i hundreds = _mm_setr_epi16(100, 1, 100, 1, 100, 1, 100, 1);
    const __m128i tenThousands = _mm_setr_epi16(10000, 1, 10000, 1, 10000, 1, 10000, 1);
    const auto mask = [](__m256i m) VEXA_AVX2 { return std::uint32_t(_mm256_movemask_epi8(m)); };
    double* out = v;
    std::int32_t* counts = l;
    // The values before out still to be divided, by these.
    constexpr std::size_t kWaiting = 256;
    double divisors[kWaiting];
    std::size_t waiting = 0;
    const auto divide = [&]() VEXA_AVX2 {
        double* const x = out - waiting;
        std::size_t i = 0;
        for (; i + 4 <= waiting; i += 4)
            _mm256_storeu_pd(x + i, _mm256_div_pd(_mm256_loadu_pd(x + i), _mm256_loadu_pd(divisors + i)));
        for (; i < waiting; ++i)
            x[i] /= divisors[i];
        waiting = 0;
    };
    // Lines start before this: before `until`, with 48 bytes readable.
    const std::ptrdiff_t starting = until - p < end - p - 47 ? until - p : end - p - 47;
    const char* const stopAt = p + (starting > 0 ? starting : 0);
    while (p < stopAt && vLimit - out > most && counts < lLimit) {
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const std::uint32_t breaks = mask(_mm256_cmpeq_epi8(b, lf));
        if (!breaks)
            break;
        const unsigned length = unsigned(__builtin_ctz(breaks));
        const std::uint32_t line = (std::uint32_t(1) << length) - 1; // length < 32
        const __m256i d = _mm256_sub_epi8(b, zero);
        const std::uint32_t digit = mask(_mm256_cmpeq_epi8(_mm256_min_epu8(d, nine), d));
        const std::uint32_t blank
            = mask(_mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(b, space), _mm256_cmpeq_epi8(b, tab)),
                                   _mm256_cmpeq_epi8(b, comma)));
        const std::uint32_t dot = mask(_mm256_cmpeq_epi8(b, period));
        const std::uint32_t negative = mask(_mm256_cmpeq_epi8(b, minus));
        const std::uint32_t sign = negative | mask(_mm256_cmpeq_epi8(b, plus));
        if (((digit | blank | dot | sign) & line) != line)
            break;
        const std::uint32_t word = line & ~blank;
        std::uint32_t starts = word & ~(word << 1), ends = word & ~(word >> 1);
        // A sign only at the start of a word.
        if (!starts || (sign & line & ~starts))
            break;
        double* const first = out;
        bool read = true;
        while (starts) {
            const unsigned s = unsigned(__builtin_ctz(starts)), e = unsigned(__builtin_ctz(ends));
            starts &= starts - 1;
            ends &= ends - 1;
            const std::uint32_t dots = dot & ((std::uint32_t(2) << e) - (std::uint32_t(1) << s));
            if ((dots & (dots - 1)) || out - first == most) {
                read = false;
                break;
            }
            const unsigned from = s + ((sign >> s) & 1);
            unsigned whole = e + 1 - from, fraction = 0;
            if (dots) {
                const unsigned at = unsigned(__builtin_ctz(dots));
                whole = at - from;
                fraction = e - at;
            }
            if (whole + fraction == 0 || whole > 8 || fraction > 8 || whole + fraction > 15) {
                read = false;
                break;
            }
            const __m128i digits = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + from)),
                                                _mm_set1_epi8('0'));
            const __m128i aligned = _mm_shuffle_epi8(
                digits, _mm_load_si128(reinterpret_cast<const __m128i*>(kDigitShuffles.at[whole][fraction])));
            const __m128i pairs = _mm_madd_epi16(_mm_maddubs_epi16(aligned, tens), hundreds);
            const __m128i halves = _mm_madd_epi16(_mm_packus_epi32(pairs, pairs), tenThousands);
            const std::uint64_t both = std::uint64_t(_mm_cvtsi128_si64(halves));
            const std::uint64_t m = (both & 0xFFFFFFFFu) * 100000000u + (both >> 32);
            // The division waits for a few more: four at a time cost
            // about what one does. A divisor of the number's sign gives the
            // quotient that sign, exactly as negating it would.
            *out++ = double(std::int64_t(m));
            std::uint64_t bits;
            std::memcpy(&bits, &kPowers[fraction], 8);
            bits |= std::uint64_t((negative >> s) & 1) << 63;
            std::memcpy(&divisors[waiting++], &bits, 8);
        }
        if (!read) {
            waiting -= std::size_t(out - first);
            out = first;
            break;
        }
        *counts++ = std::int32_t(out - first);
        p += length + 1;
        if (waiting > kWaiting - 16)
            divide();
    }
    divide();
    v = out;
    l = counts;
    return p;
}

#define VEXA_AVX512                                                                                          \
    __attribute__((target("avx512f,avx512bw,avx512dq,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt")))

namespace {

using u64 = unsigned long long;

// The integers of sixteen digits per 16-byte lane, least significant first,
// in both quadwords of the lane. (The masked forms of the operations, with
// every lane taken, leave nothing undefined.)
[[gnu::always_inline]] inline VEXA_AVX512 __m512i laneIntegers(__m512i digits)
{
    const __m512i pairs = _mm512_maddubs_epi16(digits, _mm512_set1_epi16(0x0A01));
    const __m512i fours = _mm512_madd_epi16(pairs, _mm512_set1_epi32(0x00640001));
    const __m512i eights
        = _mm512_madd_epi16(_mm512_packus_epi32(fours, fours), _mm512_set1_epi32(0x27100001));
    return _mm512_add_epi64(
        _mm512_maskz_mul_epu32(0xFF, _mm512_maskz_srli_epi64(0xFF, eights, 32), _mm512_set1_epi64(100000000)),
        _mm512_and_si512(eights, _mm512_set1_epi64(0xFFFFFFFF)));
}

[[gnu::always_inline]] inline VEXA_AVX512 __m128i low128(__m512i x)
{
    return _mm512_maskz_extracti32x4_epi32(0xF, x, 0);
}

// The tables of the wide reader.
struct WideTables {
    alignas(64) unsigned char iota[64], laneNumber[64], laneIota[64];
    alignas(64) double powers[16];
    constexpr WideTables()
            : iota()
            , laneNumber()
            , laneIota()
            , powers()
    {
        for (int i = 0; i < 64; ++i) {
            iota[i] = static_cast<unsigned char>(i);
            laneNumber[i] = static_cast<unsigned char>(i / 16);
            laneIota[i] = static_cast<unsigned char>(i % 16);
        }
        double power = 1;
        for (double& x : powers) {
            x = power;
            power *= 10;
        }
    }
};
constexpr WideTables kWideTables;

// Byte i of x moved to byte i - shift; iota holds 0 to 63.
[[gnu::always_inline]] inline VEXA_AVX512 __m512i down(__m512i x, unsigned shift, __m512i iota)
{
    if (!shift)
        return x;
    return _mm512_maskz_permutexvar_epi8(~0ull, _mm512_add_epi8(iota, _mm512_set1_epi8(char(shift))), x);
}

// The numbers of a window: their digits, with the signs and periods taken
// out, and per number j (byte j) where its last digit stands among them, its
// count of digits, and of digits after the period; bit j of `negative`: it
// has a minus.
struct WindowNumbers {
    __m512i packed, at, length, fraction;
    u64 negative;
};

// The numbers of window b, classed c, of the `words` that start at `starts`
// and of the digits `digit` within `span`; `tail` marks the bytes from the
// period of a word to its end. Adds to `bad` a word without digits and a
// number of more than fifteen digits.
[[gnu::always_inline]] inline VEXA_AVX512 WindowNumbers numbersOf(__m512i b, __m512i c, u64 span, u64 digit,
                                                                  u64 tail, u64 minus, u64 starts,
                                                                  unsigned words, __m512i iota, u64& bad)
{
    const __m512i one = _mm512_set1_epi8(1);
    const __mmask64 kept = _mm512_testn_epi8_mask(c, _mm512_set1_epi8(Period | Minus | Plus));
    WindowNumbers w;
    w.packed = _mm512_maskz_compress_epi8(kept, _mm512_sub_epi8(b, _mm512_set1_epi8('0')));
    const u64 packedDigits = _pext_u64(digit & span, kept), packedFraction = _pext_u64(tail & digit, kept);
    const u64 last = packedDigits & ~(packedDigits >> 1);
    const u64 point = (packedFraction & ~(packedFraction << 1)) | ((last & ~packedFraction) << 1);
    bad |= u64(unsigned(_mm_popcnt_u64(last)) != words); // a word without digits
    w.at = _mm512_maskz_compress_epi8(last, iota);
    w.length = _mm512_sub_epi8(_mm512_add_epi8(w.at, one),
                               _mm512_maskz_compress_epi8(packedDigits & ~(packedDigits << 1), iota));
    w.fraction = _mm512_sub_epi8(_mm512_add_epi8(w.at, one), _mm512_maskz_compress_epi8(point, iota));
    bad |= u64(_mm512_cmpgt_epu8_mask(w.length, _mm512_set1_epi8(15))) & _bzhi_u64(~0ull, words);
    w.negative = _pext_u64(minus, starts);
    return w;
}

// The values of the eight numbers from number `first` on, to out + first:
// each number in a lane of its own, least significant digit first, zeros
// above its most significant, turned into an integer and divided by the
// power of ten of its fraction.
[[gnu::always_inline]] inline VEXA_AVX512 void storeEight(const WindowNumbers& w, unsigned first,
                                                          __m512i iota, __m512i laneNumber, __m512i laneIota,
                                                          __m512d powersLo, __m512d powersHi, double* out)
{
    const __m512i numberA = _mm512_add_epi8(laneNumber, _mm512_set1_epi8(char(first)));
    const __m512i numberB = _mm512_add_epi8(numberA, _mm512_set1_epi8(4));
    const __mmask64 keepA
        = _mm512_cmplt_epu8_mask(laneIota, _mm512_maskz_permutexvar_epi8(~0ull, numberA, w.length));
    const __mmask64 keepB
        = _mm512_cmplt_epu8_mask(laneIota, _mm512_maskz_permutexvar_epi8(~0ull, numberB, w.length));
    const __m512i lanesA = _mm512_maskz_permutexvar_epi8(
        keepA, _mm512_sub_epi8(_mm512_maskz_permutexvar_epi8(~0ull, numberA, w.at), laneIota), w.packed);
    const __m512i lanesB = _mm512_maskz_permutexvar_epi8(
        keepB, _mm512_sub_epi8(_mm512_maskz_permutexvar_epi8(~0ull, numberB, w.at), laneIota), w.packed);
    const __m512i m = _mm512_permutex2var_epi64(
        laneIntegers(lanesA), _mm512_setr_epi64(0, 2, 4, 6, 8, 10, 12, 14), laneIntegers(lanesB));
    const __m512i fractions = _mm512_maskz_cvtepu8_epi64(0xFF, low128(down(w.fraction, first, iota)));
    const __m512i quotients = _mm512_castpd_si512(
        _mm512_div_pd(_mm512_cvtepu64_pd(m), _mm512_permutex2var_pd(powersLo, fractions, powersHi)));
    // The sign as negating gives it, to zero too.
    _mm512_storeu_si512(out + first,
                        _mm512_mask_xor_epi64(quotients, __mmask8((w.negative >> first) & 0xFF), quotients,
                                              _mm512_set1_epi64(std::int64_t(1) << 63)));
}

// The counts of numbers of the sixteen lines from line `firstLine` on of
// the `lines` lines ended in a window, to counts + firstLine: the gaps
// between the line feeds among the numbers' starts, the first line's with
// the `carry` numbers it had in the windows before. A line of no number or
// of more than `most` gives a bit of the result.
[[gnu::always_inline]] inline VEXA_AVX512 u64 storeSixteenCounts(__m512i gaps, unsigned firstLine,
                                                                 unsigned lines, u64 carry, __m512i most32,
                                                                 __m512i iota, std::int32_t* counts)
{
    const __m512i ones32 = _mm512_set1_epi32(1);
    __m512i count
        = _mm512_sub_epi32(_mm512_maskz_cvtepu8_epi32(0xFFFF, low128(down(gaps, firstLine, iota))), ones32);
    if (firstLine == 0)
        count = _mm512_mask_add_epi32(count, 1, count, _mm512_set1_epi32(int(carry + 1)));
    const u64 bad = u64(_mm512_cmplt_epi32_mask(count, ones32) | _mm512_cmpgt_epi32_mask(count, most32))
        & _bzhi_u64(~0ull, lines - firstLine);
    _mm512_storeu_si512(counts + firstLine, count);
    return bad;
}

} // namespace

// The lines from p on, 64 bytes at a time: each window of the text is cut
// after its last blank, separator or line feed, its bytes classed by one
// table look-up, its words found from masks, and the digits of up to eight
// numbers put into 16-byte lanes, least significant first, to be turned
// into integers together. A line may span windows. A number's digits as an
// integer and the power of ten of its fraction are both exact doubles, so
// their quotient is exactly rounded, as plainNumber rounds it. With
// separators (`Fields`), every field holds exactly one number. A window
// holding anything else, or a line without a number, stops the reading at
// the start of its line (as does text of fewer than 64 bytes, and room too
// small for a window's values).
template <bool Fields>
[[gnu::noinline]] VEXA_AVX512 WideStop linesAvx512(const char* p, const char* end,
                                                   const unsigned char* classes, std::ptrdiff_t most,
                                                   double*& v, const double* vLimit, unsigned char*& em,
                                                   std::int32_t*& l, const std::int32_t* lLimit)
{
    const WideTables& k = kWideTables;
    const __m512i tableLo = _mm512_loadu_si512(classes), tableHi = _mm512_loadu_si512(classes + 64);
    const __m512i iota = _mm512_load_si512(k.iota), laneNumber = _mm512_load_si512(k.laneNumber);
    const __m512i laneIota = _mm512_load_si512(k.laneIota);
    const __m512i previous = _mm512_sub_epi8(iota, _mm512_set1_epi8(1)); // byte i takes byte i - 1
    const __m512d powersLo = _mm512_load_pd(k.powers), powersHi = _mm512_load_pd(k.powers + 8);
    const __m512i digitBit = _mm512_set1_epi8(Digit), delimiterBit = _mm512_set1_epi8(Delimiter);
    const __m512i periodBit = _mm512_set1_epi8(Period), minusBit = _mm512_set1_epi8(Minus);
    const __m512i signBits = _mm512_set1_epi8(Minus | Plus), lineFeedBit = _mm512_set1_epi8(LineFeed);
    const __m512i separatorBit = _mm512_set1_epi8(Separator);
    const __m512i most32 = _mm512_set1_epi32(int(most));
    const auto test = [](__m512i x, __m512i bits) VEXA_AVX512 { return u64(_mm512_test_epi8_mask(x, bits)); };

    double* out = v;
    std::int32_t* counts = l;
    // The line not finished yet: where it starts, where its values start.
    const char* line = p;
    double* lineOut = out;
    u64 carry = 0; // its values so far
    unsigned phase = 0; // fields: 1 after a number, where a separator must come
    WideStop stop;
    for (;;) {
        if (end - p < 64) {
            stop = {line, WideStop::Why::Tail};
            break;
        }
        if (lLimit - counts < 64 || vLimit - out < 48) {
            stop = {line, WideStop::Why::Room};
            break;
        }
        const __m512i b = _mm512_loadu_si512(p);
        const __m512i c = _mm512_permutex2var_epi8(tableLo, b, tableHi);
        const u64 known = test(c, c) & ~u64(_mm512_movepi8_mask(b));
        const u64 delimiter = test(c, delimiterBit);
        if (!delimiter) {
            stop = {line, WideStop::Why::Refused};
            break;
        }
        // The window ends after its last delimiter; the word after it is
        // the next window's.
        const unsigned cut = 64 - unsigned(__builtin_clzll(delimiter));
        const u64 span = _bzhi_u64(~0ull, cut);
        const u64 digit = test(c, digitBit), period = test(c, periodBit), minus = test(c, minusBit);
        const u64 sign = test(c, signBits), lf = test(c, lineFeedBit) & span;
        const u64 word = span & ~delimiter;
        const u64 starts = word & ~(word << 1);
        // From the period of a word to its end: a second period of the word
        // falls outside.
        const u64 tail = ((word + period) ^ word) & word;
        if (span & ~known) {
            // A byte of no number, nor blank: the commonest refusal.
            stop = {line, WideStop::Why::Refused};
            break;
        }
        u64 bad = (sign & span & ~starts) | (period & span & ~tail);
        const unsigned n = unsigned(_mm_popcnt_u64(starts));
        if constexpr (Fields) {
            // Numbers and separators (or line feeds) by turns, a number first.
            const u64 events = starts | (test(c, separatorBit) & span);
            const unsigned count = unsigned(_mm_popcnt_u64(events));
            const u64 turns = phase ? 0xAAAAAAAAAAAAAAAAull : 0x5555555555555555ull;
            bad |= _pext_u64(starts, events) ^ _bzhi_u64(turns, count);
            phase ^= count & 1;
        }

        const WindowNumbers numbers = numbersOf(b, c, span, digit, tail, minus, starts, n, iota, bad);
        storeEight(numbers, 0, iota, laneNumber, laneIota, powersLo, powersHi, out);
        for (unsigned first = 8; first < n; first += 8)
            storeEight(numbers, first, iota, laneNumber, laneIota, powersLo, powersHi, out);

        // The count of numbers of each line ended here: the line feeds
        // among the numbers' starts, in order.
        const u64 events = starts | lf;
        const unsigned eventCount = unsigned(_mm_popcnt_u64(events));
        const u64 breaks = ~_pext_u64(starts, events) & _bzhi_u64(~0ull, eventCount);
        const unsigned lines = unsigned(_mm_popcnt_u64(lf));
        if (lines) {
            const __m512i z = _mm512_maskz_compress_epi8(breaks, iota);
            const __m512i gaps = _mm512_sub_epi8(z, _mm512_maskz_permutexvar_epi8(~1ull, previous, z));
            bad |= storeSixteenCounts(gaps, 0, lines, carry, most32, iota, counts);
            for (unsigned firstLine = 16; firstLine < lines; firstLine += 16)
                bad |= storeSixteenCounts(gaps, firstLine, lines, carry, most32, iota, counts);
            carry = eventCount - 1 - (63 - __builtin_clzll(breaks));
        } else {
            carry += n;
        }
        // A line of more values than a line may hold is refused here, while
        // the room for values still takes it.
        bad |= u64(carry > u64(most));
        if (bad) {
            stop = {line, WideStop::Why::Refused};
            break;
        }
        out += n;
        counts += lines;
        if (lines) {
            line = p + (63 - __builtin_clzll(lf)) + 1;
            lineOut = out - carry;
        }
        p += cut;
    }
    if constexpr (Fields) {
        // The marks of empty fields, in step with the values: none here.
        std::memset(em, 0, std::size_t(lineOut - v));
        em += lineOut - v;
    }
    v = lineOut;
    l = counts;
    return stop;
}

template WideStop linesAvx512<false>(const char*, const char*, const unsigned char*, std::ptrdiff_t, double*&,
                                     const double*, unsigned char*&, std::int32_t*&, const std::int32_t*);
template WideStop linesAvx512<true>(const char*, const char*, const unsigned char*, std::ptrdiff_t, double*&,
                                    const double*, unsigned char*&, std::int32_t*&, const std::int32_t*);
#undef VEXA_AVX512

} // namespace AsciiVectorLines

#endif

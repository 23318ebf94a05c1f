#pragma once

// The vector readers of the quick line reader (AsciiFastLines): runs of its
// commonest lines, lines of plain numbers and blanks (or separators), read
// 32 or 64 bytes at a time.
//
// Each takes the text from p on, the room left for values and line counts,
// and the most values a line may give; it reads whole lines while they are
// of the kind it knows, writes their values and their counts of values,
// advances v and l past what it wrote, and returns where it stopped: always
// at the start of a line, which is the caller's to read. A line either reads
// exactly as the scalar readers would read it (same values, bit for bit) or
// is left to them. Neither looks at bytes past `end`.
//
// Called by AsciiFastLines::hotRun only, and only where CpuFeatures says the
// processor offers the instructions; any thread, no state of their own.

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) && defined(__GNUC__)
#define VEXA_FAST_LINES_AVX2 1
#endif

namespace AsciiVectorLines {

// What a byte may be to the wide reader of lines; 0 for a byte it leaves to
// the others. AsciiFastLines classes every ASCII byte by these bits.
enum ByteClass : unsigned char {
    Digit = 1,
    Delimiter = 2, // ends a word: a blank, a separator, the line feed
    Period = 4,
    Minus = 8,
    Plus = 16,
    LineFeed = 32,
    Separator = 64, // between fields, the line feed too
};

#if VEXA_FAST_LINES_AVX2

// Lines of plain numbers and blanks (space, tab, and commas where
// `commaBlank`), one 32-byte load a line, each line starting before `until`.
// A number here is a sign, at most eight digits, a period and at most eight
// more, fifteen digits in all. Needs CpuFeatures::avx2().
__attribute__((target("avx2"))) const char* wordsAvx2(const char* p, const char* end, const char* until,
                                                      bool commaBlank, std::ptrdiff_t most, double*& v,
                                                      const double* vLimit, std::int32_t*& l,
                                                      const std::int32_t* lLimit);

// Where the wide reader stopped, at the start of a line, and why.
struct WideStop {
    enum class Why {
        Room, // too little for a window's values and counts
        Tail, // fewer than 64 bytes left
        Refused, // a window with what it does not read
    };
    const char* at;
    Why why;
};

// Lines of numbers and blanks, or with `Fields` of one number per field, 64
// bytes at a time, the bytes classed by `classes` (128 ByteClass entries). A
// number here is a sign, digits with at most one period, fifteen digits in
// all. With `Fields`, the empty marks of the values (all clear) go to em.
// Needs CpuFeatures::avx512Bytes().
template <bool Fields>
__attribute__((target("avx512f,avx512bw,avx512dq,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt"))) WideStop
linesAvx512(const char* p, const char* end, const unsigned char* classes, std::ptrdiff_t most, double*& v,
            const double* vLimit, unsigned char*& em, std::int32_t*& l, const std::int32_t* lLimit);

#endif

} // namespace AsciiVectorLines

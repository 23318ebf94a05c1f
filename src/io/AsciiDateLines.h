#pragma once

// The date, or date and time, at the start of the lines of an import.
//
// Takes one line at a time, its bytes as they stand in the file (UTF-8, or
// Latin-1 when the file is no valid UTF-8), and gives the line written anew
// with the date as seconds since the reference date, in six decimals, in
// place of the fields it spanned; the fields after it keep their places.
// With a user's pattern only that pattern is tried; else the built-in
// formats are tried in turn, and the first that fits is kept for the rest of
// the import: a line it does not fit holds no date.
//
// Called by the careful reader (AsciiReader) for each line, in order, while
// the recognition has not given up; only on the thread that made it (it
// keeps the date formats and the fields of the last line). It never reads
// past the line it is given.

#include <QString>

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AsciiDateLines {
public:
    enum Result {
        Nothing, // the line holds no field at all: nothing to recognise
        NoDate,
        Rewritten
    };

    // `separator`: the field separator of the import (empty: words between
    // blanks). `userFormat` is used instead of the built-in formats when
    // `useUserFormat` is set. `utf8File` is read when a line that is not
    // plain ASCII comes; the caller settles it before that.
    AsciiDateLines(const QString& separator, const QString& userFormat, bool useUserFormat,
                   const bool& utf8File);
    ~AsciiDateLines();

    // Recognises the date at the start of line[0, len) (`ascii`: the line is
    // plain ASCII). Rewritten: `out` holds the line written anew, in UTF-8.
    Result parseDateLine(const char* line, std::size_t len, bool ascii, std::string& out);

private:
    class Pattern; // one date pattern, read strictly
    static constexpr std::size_t kBuiltInCount = 15;

    const QString separator_;
    const std::string separatorBytes_, separatorLatin1_;
    const bool& utf8File_; // settled before the first line that is not ASCII
    std::unique_ptr<Pattern> user_;
    int userWords_ = 0;
    std::array<std::unique_ptr<Pattern>, kBuiltInCount> builtIn_;
    int remembered_ = -1;
    int gn_ = 0;

    // The first fields of the line being read (no more than the date may
    // span); they point into the line or into `owned_`. Kept between lines
    // so that reading them allocates nothing. A line of millions of words
    // takes no more room than one of a few.
    std::vector<std::string_view> fields_;
    std::vector<std::string> owned_;
    std::string joined_, converted_;
    const char* line_ = nullptr;
    std::size_t length_ = 0;
    bool ascii_ = true;

    // Defined inline in AsciiDateLines.cpp, the only place that calls them:
    // every line passes through them, and they cost what the call costs.
    template <typename F> inline void walk(F&& f);
    inline std::string_view lineSeparator() const;
    inline char32_t character(const char* p, const char* end, const char*& next) const;
    inline bool wordBlank(char32_t c) const;
    inline const char* skipBlanks(const char* p, const char* end) const;
    inline const char* skipWord(const char* p, const char* end) const;
    inline void trim(const char*& a, const char*& b) const;
    inline std::string_view field(const char* a, const char* b);
    inline void split(const char* line, std::size_t len, bool ascii, std::size_t limit);
    inline std::string_view joined(int count);
    inline Pattern& format(int i);
    inline bool tryBuiltIn(int i, int count, double& t);
    inline Result rewrite(int count, double t, std::string& out);
};

#include "io/AsciiReader.h"

#include "io/AsciiDateLines.h"
#include "io/AsciiTextFile.h"
#include "io/ImportOutcome.h"
#include "model/SharedColumn.h"
#include "platform/CNumber.h"
#include "util/TextHelpers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace {

// Calls f(line, length, ascii) for every line, in place: each line is
// NUL-terminated where its break was. Breaks are LF, VT, FF and CR (CR LF
// counting as one) and the Unicode next-line, line and paragraph separators.
enum : unsigned char { kPlain = 0, kBreak = 1, kHigh = 2 };

struct LineClasses {
    unsigned char of[256] = {};
    constexpr LineClasses()
    {
        for (int c = 0x0A; c <= 0x0D; ++c)
            of[c] = kBreak;
        for (int c = 0x80; c < 256; ++c)
            of[c] = kHigh;
    }
};
constexpr LineClasses kLineClasses;

template <typename F> void forEachLine(char* text, size_t size, bool utf8, F&& f)
{
    char* p = text;
    char* const end = text + size;
    while (p < end) {
        char* q = p;
        bool ascii = true;
        size_t breakLength = 0;
        for (; q < end; ++q) {
            const unsigned char c = static_cast<unsigned char>(*q);
            const unsigned char kind = kLineClasses.of[c];
            if (kind == kPlain)
                continue;
            if (kind == kBreak) {
                breakLength = (c == '\r' && q + 1 < end && q[1] == '\n') ? 2 : 1;
                break;
            }
            const auto at = [&](ptrdiff_t k) { return static_cast<unsigned char>(q[k]); };
            if (utf8) {
                if (c == 0xC2 && end - q >= 2 && at(1) == 0x85) {
                    breakLength = 2;
                    break;
                }
                if (c == 0xE2 && end - q >= 3 && at(1) == 0x80 && (at(2) == 0xA8 || at(2) == 0xA9)) {
                    breakLength = 3;
                    break;
                }
            } else if (c == 0x85) {
                breakLength = 1;
                break;
            }
            ascii = false;
        }
        *q = '\0';
        f(p, static_cast<size_t>(q - p), ascii);
        p = q + breakLength;
        if (breakLength == 0)
            break;
    }
}

// Every second value of a run of (x, y) pairs: one column of them. A vector
// appends such a range in one pass, copying it straight into its new room,
// where resize() would first fill that room with zeros.
class EveryOther {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = double;
    using difference_type = std::ptrdiff_t;
    using pointer = const double*;
    using reference = const double&;

    EveryOther(const double* values, difference_type i)
            : values_(values)
            , i_(i)
    {
    }
    reference operator*() const { return values_[2 * i_]; }
    reference operator[](difference_type n) const { return values_[2 * (i_ + n)]; }
    EveryOther& operator++() { return *this += 1; }
    EveryOther operator++(int) { return {values_, i_++}; }
    EveryOther& operator--() { return *this -= 1; }
    EveryOther operator--(int) { return {values_, i_--}; }
    EveryOther& operator+=(difference_type n)
    {
        i_ += n;
        return *this;
    }
    EveryOther& operator-=(difference_type n)
    {
        i_ -= n;
        return *this;
    }
    friend EveryOther operator+(EveryOther a, difference_type n) { return a += n; }
    friend EveryOther operator+(difference_type n, EveryOther a) { return a += n; }
    friend EveryOther operator-(EveryOther a, difference_type n) { return a -= n; }
    friend difference_type operator-(const EveryOther& a, const EveryOther& b) { return a.i_ - b.i_; }
    friend bool operator==(const EveryOther& a, const EveryOther& b) { return a.i_ == b.i_; }
    friend auto operator<=>(const EveryOther& a, const EveryOther& b) { return a.i_ <=> b.i_; }

private:
    const double* values_;
    difference_type i_;
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isAscii(const std::string& s)
{
    for (const char c : s)
        if (static_cast<unsigned char>(c) > 0x7F)
            return false;
    return true;
}

} // namespace

// Eight bytes at a time.
size_t countByte(const char* p, size_t n, char c)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kLow7 = 0x7F7F7F7F7F7F7F7Full;
    const std::uint64_t pattern = kOnes * static_cast<unsigned char>(c);
    size_t count = 0, i = 0;
    for (; n - i >= 8; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        const std::uint64_t x = w ^ pattern; // zero bytes where c stands
        const std::uint64_t zero = ~(((x & kLow7) + kLow7) | x | kLow7) >> 7; // 1 per match
        count += size_t((zero * kOnes) >> 56);
    }
    for (; i < n; ++i)
        count += p[i] == c;
    return count;
}

AsciiReader::AsciiReader(const ASCIIImport::ImportOptions& o, QString source, QString comment,
                         const BufferDefaults& style, AsciiTextFile& file)
        : mode_(o.mode)
        , separator_(o.separator.toUtf8())
        , ignore_(o.ignoreText.toUtf8())
        , cut_(o.commentText.toUtf8())
        , numericOnly_(o.numericLinesOnly)
        , blankCommas_(o.separator.isEmpty() && o.commaSeparates)
        , blankPeriods_(o.separator.isEmpty() && o.periodSeparates)
        , xIndex_(o.noXColumn || o.xColumn < 1 ? -1 : o.xColumn - 1)
        , source_(std::move(source))
        , comment_(std::move(comment))
        , style_(style)
        , file_(file)
        // Every point takes a number, and every number at least one byte:
        // all reservations together never need more than that. Without this
        // bound one wide line early in a long file would reserve the rest of
        // the file for each of its columns.
        , reserveBudget_(file.size() + 1)
{
    if (!o.noTime)
        dates_ = std::make_unique<AsciiDateLines>(o.separator, o.timeFormat, o.useTimeFormat, utf8_);
    if (mode_ == ASCIIImport::ErrorMode)
        errors_ = newBuffer();
    else
        single_ = newBuffer();
    empty_.fill(0);
}

AsciiReader::~AsciiReader() = default;

std::vector<std::unique_ptr<DataBuffer>> AsciiReader::takeBuffers()
{
    presenter_.stop();
    for (DataBuffer* b : {single_.get(), errors_.get()})
        if (b)
            fitCapacity(*b);
    for (const auto& b : columns_)
        fitCapacity(*b);
    if (sharedX_.capacity() > 2 * sharedX_.size() + 1024)
        sharedX_.shrink_to_fit();
    std::vector<std::unique_ptr<DataBuffer>> out;
    // The one column in step holds every point: the extents of its x
    // and y values are known but for the values that came last.
    known_ = pairsInStep() && !sharedX_.empty() && columns_[0]->Y.size() == sharedX_.size();
    if (known_) {
        seen_[0].catchUp(sharedX_);
        seen_[1].catchUp(columns_[0]->Y.mutableVector());
    }
    if (errors_) {
        if (!errors_->X.empty())
            out.push_back(std::move(errors_));
        return out;
    }
    bool columnPoints = false;
    for (const auto& b : columns_)
        columnPoints = columnPoints || !b->Y.empty();
    // The columns still in step get the x values, one column between
    // them: a file of many dense columns holds its x values once.
    const SharedColumn x(std::move(sharedX_));
    for (std::size_t k = 0; k < columns_.size(); ++k)
        if (inStep_[k])
            columns_[k]->X = x;
    singleDropped_ = columnPoints;
    if (columnPoints)
        out = std::move(columns_);
    else if (!single_->X.empty())
        out.push_back(std::move(single_));
    return out;
}

AsciiReader::LeftOut AsciiReader::leftOut() const
{
    LeftOut out = leftOut_;
    // Lines of one value went to the buffer of single values, which is
    // dropped when columns were made.
    if (singleDropped_ && xIndex_ >= 0 && singleCount_ > 0) {
        out.lines += size_t(singleCount_);
        out.first = std::min(out.first, firstSingle_);
        out.reasons |= ImportOutcome::TooFewValues;
    }
    return out;
}

// A buffer never gets more points than there are lines left when it is
// made: reserving about that much spares the copies of a growing column.
// The lines left are judged from the bytes left and the length of the
// first lines, with a margin; a column that outgrows it just grows.
void AsciiReader::measureLines(const char* p, size_t n)
{
    const size_t sample = std::min<size_t>(n, 256 * 1024);
    size_t breaks = countByte(p, sample, '\n');
    if (breaks == 0)
        breaks = countByte(p, sample, '\r');
    lineBytes_ = double(std::max<size_t>(sample, 1)) / double(breaks + 1);
    valuesPerLine_ = middleWordCount(p, sample);
}

// The middle count of words of the first lines that begin like a
// number: about as many values as the lines of the text give, for the
// room of the quick reader's parts (one wide line among them does not
// count).
inline size_t AsciiReader::middleWordCount(const char* p, size_t n)
{
    std::array<size_t, 64> counts{};
    size_t lines = 0;
    const char* const end = p + n;
    const auto gap = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '\r'; };
    while (lines < counts.size() && p < end) {
        const char* e = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        e = e ? e : end;
        const char* q = p;
        while (q < e && gap(*q))
            ++q;
        if (q < e && ((*q >= '0' && *q <= '9') || *q == '-' || *q == '+' || *q == '.')) {
            size_t words = 0;
            for (bool inWord = false; q < e; ++q) {
                words += !gap(*q) && !inWord;
                inWord = !gap(*q);
            }
            counts[lines++] = words;
        }
        p = e + 1;
    }
    if (lines == 0)
        return 2;
    std::nth_element(counts.begin(), counts.begin() + lines / 2, counts.begin() + lines);
    return counts[lines / 2];
}

inline size_t AsciiReader::linesLeft() const
{
    const size_t bytesLeft = file_.size() > position_ ? file_.size() - position_ : 0;
    return size_t(double(bytesLeft) / std::max(lineBytes_, 1.0) * 1.1) + 16;
}

// The lines the rest of the text holds if they are as long as the
// first ones, without linesLeft()'s margin.
inline size_t AsciiReader::expectedLinesLeft() const
{
    const size_t bytesLeft = file_.size() > position_ ? file_.size() - position_ : 0;
    return size_t(double(bytesLeft) / std::max(lineBytes_, 1.0));
}

inline void AsciiReader::reserveLinesLeft(std::initializer_list<std::vector<double>*> columns)
{
    const size_t n = std::min(linesLeft(), reserveBudget_);
    reserveBudget_ -= n;
    if (n == 0)
        return;
    for (std::vector<double>* v : columns) {
        v->reserve(v->size() + n);
        HugePages::advise(v->data(), v->capacity() * sizeof(double));
    }
}

inline void AsciiReader::reserveLinesLeft(DataBuffer& b, bool errors)
{
    if (errors)
        reserveLinesLeft(
            {&b.X.mutableVector(), &b.Y.mutableVector(), &b.EX.mutableVector(), &b.EY.mutableVector()});
    else
        reserveLinesLeft({&b.X.mutableVector(), &b.Y.mutableVector()});
}

// A column of a ragged file may have got far fewer points than were
// reserved for it.
inline void AsciiReader::fitCapacity(DataBuffer& b)
{
    for (SharedColumn* v : {&b.X, &b.Y, &b.EX, &b.EY})
        if (v->capacity() > 2 * v->size() + 1024)
            v->shrink_to_fit();
}

bool AsciiReader::careful(const char* p, size_t len, size_t at)
{
    if (std::memchr(p, '\0', len))
        return false;
    for (size_t i = 0; i < len; ++i) {
        if (static_cast<unsigned char>(p[i]) >= 0x80) {
            utf8_ = file_.utf8();
            break;
        }
    }
    scratch_.assign(p, len);
    // Replacing per line or in the whole text is the same: neither
    // character is part of a line break or of a multi-byte character.
    if (blankCommas_)
        blankOut(scratch_.data(), len, ',');
    if (blankPeriods_)
        blankOut(scratch_.data(), len, '.');
    carefulAt_ = at;
    forEachLine(scratch_.data(), len, utf8_, [this](char* q, size_t n, bool ascii) {
        line(q, n, ascii, carefulAt_ + size_t(q - scratch_.data()));
    });
    return true;
}

std::vector<double>& AsciiReader::pairColumn(int column)
{
    return column == 0 ? sharedX_ : columns_[0]->Y.mutableVector();
}

void AsciiReader::appendPairs(std::vector<double>& v, const double* pairs, int column, size_t rows)
{
    v.insert(v.end(), EveryOther(pairs + column, 0), EveryOther(pairs + column, std::ptrdiff_t(rows)));
}

void AsciiReader::tookPairRows(size_t rows, size_t position)
{
    rowCount_ += double(rows);
    position_ = position;
}

void AsciiReader::pairsAppended(int column, const std::vector<double>& values)
{
    seen_[size_t(column)].catchUp(values);
}

bool AsciiReader::presentPairsAhead(size_t rows)
{
    std::vector<double>& y = columns_[0]->Y.mutableVector();
    const bool stay = sharedX_.capacity() - sharedX_.size() >= rows && y.capacity() - y.size() >= rows;
    if (stay)
        populateAhead({&sharedX_, &y}, rows);
    return stay;
}

// The pages of the columns that the rows of the rest of the text will
// take, made present on a thread of their own ahead of the tasks that
// append the rounds: those then write memory that is there instead of
// waiting while the kernel clears page after page. Where the memory is
// fresh to the machine a 2 MB page takes milliseconds, far longer than
// any task here, and a task of it held its whole round up. Never beyond
// the rows the rest of the text is expected to hold: the columns' last
// pages stay untouched where the file ends.
inline void AsciiReader::populateAhead(std::initializer_list<std::vector<double>*> columns, size_t rows)
{
    const size_t left = expectedLinesLeft();
    size_t lane = 0;
    for (std::vector<double>* v : columns) {
        const size_t written = v->size() + rows;
        const size_t end = std::min(v->capacity(), written + left);
        presenter_.ahead(lane++, v->data(), written * sizeof(double), end * sizeof(double));
    }
}

bool AsciiReader::applyPart(const AsciiFastLines::Result& r, const char* text, size_t offset, size_t begin,
                            size_t end)
{
    const char* const p = text;
    position_ = offset + begin;
    size_t value = 0, nextCareful = 0;
    for (size_t line = 0; line < r.lines.size();) {
        const std::int32_t kind = r.lines[line];
        if (kind == 2 && pairsInStep()) {
            if (const size_t rows = addPairs(r, line, value)) {
                line += rows;
                value += 2 * rows;
                continue;
            }
        }
        ++line;
        if (kind == AsciiFastLines::Skip)
            continue;
        if (kind == AsciiFastLines::Careful) {
            if (!careful(p + r.careful[nextCareful], r.careful[nextCareful + 1],
                         offset + r.careful[nextCareful]))
                return false;
            nextCareful += 2;
            continue;
        }
        // Lines hold a few values: a plain loop, not a call per line.
        for (std::int32_t i = 0; i < kind; ++i)
            values_[size_t(i)] = r.values[value + size_t(i)];
        if (!r.empty.empty())
            for (std::int32_t i = 0; i < kind; ++i)
                empty_[size_t(i)] = r.empty[value + size_t(i)];
        value += size_t(kind);
        if (mode_ == ASCIIImport::ErrorMode)
            addErrorPoint(kind);
        else
            addColumnPoints(kind);
        if (placeFor_) [[unlikely]]
            place(offset + size_t(lineStart(p + begin, p + end, line - 1) - p));
    }
    return true;
}

// Where line `index` (counted from 0 by line feeds) of [p, end) starts.
inline const char* AsciiReader::lineStart(const char* p, const char* end, size_t index)
{
    for (; index > 0 && p < end; --index) {
        const void* nl = std::memchr(p, '\n', size_t(end - p));
        p = nl ? static_cast<const char*>(nl) + 1 : end;
    }
    return p;
}

// The first line of a kind just counted starts at `at`.
inline void AsciiReader::place(size_t at)
{
    if (placeFor_)
        *placeFor_ = at;
    placeFor_ = nullptr;
}

// Counts a line passed over; the first is placed by the caller.
inline void AsciiReader::leaveOut(unsigned reason)
{
    if (leftOut_.lines++ == 0)
        placeFor_ = &leftOut_.first;
    leftOut_.reasons |= reason;
}

// Whether any of the n fields read held something.
inline bool AsciiReader::anyValue(int n) const
{
    for (int i = 0; i < n; ++i)
        if (!empty_[size_t(i)])
            return true;
    return false;
}

// A line that cannot be read as plain ASCII is left out whole; it is
// told of when what is left of it after the comment text starts like a
// number and holds no text to ignore.
inline void AsciiReader::leaveOutUnreadable(const char* p, size_t len, size_t at)
{
    if (!cut_.isEmpty())
        if (const void* hit = memmem(p, len, cut_.constData(), size_t(cut_.size())))
            len = size_t(static_cast<const char*>(hit) - p);
    if (!ignore_.isEmpty() && memmem(p, len, ignore_.constData(), size_t(ignore_.size())))
        return;
    if (!startsLikeNumber(p, len))
        return;
    leaveOut(ImportOutcome::NotPlainAscii);
    place(at);
}

// Blanks, a sign perhaps, then a digit, or a point or comma and a digit.
inline bool AsciiReader::startsLikeNumber(const char* p, size_t len)
{
    const char* const end = p + len;
    while (p < end && isBlank(*p))
        ++p;
    if (p < end && (*p == '+' || *p == '-'))
        ++p;
    if (p < end && (*p == '.' || *p == ','))
        ++p;
    return p < end && *p >= '0' && *p <= '9';
}

// What addColumnPoints does with each row of an x and a y value, both
// there, without its bookkeeping, for the run of such rows from `line`
// on. Returns how many rows were taken.
inline size_t AsciiReader::addPairs(const AsciiFastLines::Result& r, size_t line, size_t value)
{
    const std::int32_t* kinds = r.lines.data() + line;
    const size_t most = r.lines.size() - line;
    const unsigned char* empty = r.empty.empty() ? nullptr : r.empty.data() + value;
    size_t rows = 0;
    while (rows < most && kinds[rows] == 2 && !(empty && (empty[2 * rows] | empty[2 * rows + 1])))
        ++rows;
    if (rows == 0)
        return 0;
    // The run's x and y values straight into their places.
    appendPairs(sharedX_, r.values.data() + value, 0, rows);
    appendPairs(columns_[0]->Y.mutableVector(), r.values.data() + value, 1, rows);
    rowCount_ += double(rows);
    return rows;
}

inline std::unique_ptr<DataBuffer> AsciiReader::newBuffer() const
{
    auto b = std::make_unique<DataBuffer>(style_);
    b->setSource(source_);
    b->setComment(comment_);
    return b;
}

inline void AsciiReader::blankOut(char* p, size_t len, char c)
{
    char* const end = p + len;
    while ((p = static_cast<char*>(std::memchr(p, c, size_t(end - p)))))
        *p++ = ' ';
}

inline void AsciiReader::line(char* p, size_t len, bool ascii, size_t at)
{
    if (dates_ && failedDateLines_ <= ASCIIImport::maxFailedDateLines && !allBlank(p, len)) {
        switch (dates_->parseDateLine(p, len, ascii, rewritten_)) {
        case AsciiDateLines::Nothing:
            break;
        case AsciiDateLines::NoDate:
            ++failedDateLines_;
            break;
        case AsciiDateLines::Rewritten:
            sawDate_ = true;
            if (!isAscii(rewritten_)) {
                leaveOutUnreadable(p, len, at);
                return;
            }
            readLine(rewritten_.data(), rewritten_.size());
            place(at);
            return;
        }
    }
    if (!ascii) {
        leaveOutUnreadable(p, len, at);
        return;
    }
    readLine(p, len);
    place(at);
}

inline bool AsciiReader::allBlank(const char* p, size_t len)
{
    for (size_t i = 0; i < len; ++i)
        if (!isBlank(p[i]))
            return false;
    return true;
}

inline void AsciiReader::readLine(char* p, size_t len)
{
    if (!cut_.isEmpty()) {
        if (void* hit = memmem(p, len, cut_.constData(), size_t(cut_.size()))) {
            len = size_t(static_cast<char*>(hit) - p);
            p[len] = '\0';
        }
    }
    if (len == 0)
        return;
    if (numericOnly_) {
        const char* q = p;
        while (isBlank(*q))
            ++q;
        const char c = *q;
        if (!(c >= '0' && c <= '9') && c != '+' && c != ',' && c != '-' && c != '.')
            return;
    }
    if (!ignore_.isEmpty() && memmem(p, len, ignore_.constData(), size_t(ignore_.size())))
        return;
    const int n = separator_.isEmpty() ? parseNumbersInLine(p, values_.data(), ASCIIImport::maxFields)
                                       : readFields(p, len);
    if (mode_ == ASCIIImport::ErrorMode)
        addErrorPoint(n);
    else
        addColumnPoints(n);
}

// The number of each field; a field of blanks only counts as empty.
inline int AsciiReader::readFields(char* p, size_t len)
{
    const char* sep = separator_.constData();
    const size_t sepLen = size_t(separator_.size());
    char* const end = p + len;
    int n = 0;
    for (;;) {
        char* hit = sepLen == 1 ? static_cast<char*>(std::memchr(p, *sep, size_t(end - p)))
                                : static_cast<char*>(memmem(p, size_t(end - p), sep, sepLen));
        char* const fieldEnd = hit ? hit : end;
        char* q = p;
        while (q < fieldEnd && isBlank(*q))
            ++q;
        if (q == fieldEnd) {
            values_[n] = 0;
            empty_[n] = 1;
        } else {
            // parseNumber reads to the end of its text, and the
            // separator may well be a character of a number.
            const char saved = *fieldEnd;
            *fieldEnd = '\0';
            values_[n] = parseNumber(q);
            *fieldEnd = saved;
            empty_[n] = 0;
        }
        ++n;
        if (!hit || n == ASCIIImport::maxFields)
            return n;
        p = hit + sepLen;
    }
}

inline void AsciiReader::addColumnPoints(int n)
{
    severalValues_ |= n > 1;
    if (n == 1 && !empty_[0]) {
        if (single_->X.empty()) {
            reserveLinesLeft(*single_, false);
            // With an x column a single value makes no column point:
            // the lines of them are left out when columns are made.
            // They are counted by the buffer; the first is placed.
            if (xIndex_ >= 0)
                placeFor_ = &firstSingle_;
        }
        single_->quickAddDoubleValue(singleCount_++, values_[0]);
    }
    if (n <= 0 || xIndex_ >= n) {
        if (n > 1 && anyValue(n))
            leaveOut(ImportOutcome::TooFewValues);
        return;
    }
    // A row without its x value has nothing to place its values at.
    if (xIndex_ >= 0 && empty_[xIndex_] && n > 1 && anyValue(n))
        leaveOut(ImportOutcome::EmptyValue);
    if (xIndex_ < 0 || !empty_[xIndex_]) {
        const double x = xIndex_ < 0 ? rowCount_ : values_[xIndex_];
        const int count = n - (xIndex_ >= 0 ? 1 : 0);
        // New columns first: one is in step when nothing has gone to the
        // shared x values yet, as it has nothing itself.
        while (int(columns_.size()) < count) {
            columns_.push_back(newBuffer());
            const bool first = sharedX_.empty();
            inStep_.push_back(first ? 1 : 0);
            if (first && sharedX_.capacity() == 0)
                reserveLinesLeft({&sharedX_});
            if (first)
                reserveLinesLeft({&columns_.back()->Y.mutableVector()});
            else
                reserveLinesLeft(*columns_.back(), false);
        }
        // The field of column k, and whether the row has a value there.
        const auto field = [this](int k) { return xIndex_ >= 0 && k >= xIndex_ ? k + 1 : k; };
        const auto gets = [&](int k) { return k < count && !empty_[field(k)]; };
        bool sharedGrows = false;
        for (int k = 0; k < int(columns_.size()) && !sharedGrows; ++k)
            sharedGrows = inStep_[std::size_t(k)] && gets(k);
        for (int k = 0; k < int(columns_.size()); ++k) {
            DataBuffer& b = *columns_[std::size_t(k)];
            if (inStep_[std::size_t(k)]) {
                if (gets(k)) {
                    b.Y.push_back(values_[field(k)]);
                    continue;
                }
                if (!sharedGrows)
                    continue;
                // It misses a row the others have: from now on it keeps
                // x values of its own.
                inStep_[std::size_t(k)] = 0;
                b.X = sharedX_;
                reserveLinesLeft({&b.X.mutableVector()});
                continue;
            }
            if (gets(k))
                b.quickAddDoubleValue(x, values_[field(k)]);
        }
        if (sharedGrows)
            sharedX_.push_back(x);
    }
    ++rowCount_;
}

inline void AsciiReader::addErrorPoint(int n)
{
    severalValues_ |= n > 1;
    if (n < 2 || n > 4 || empty_[0] || empty_[1]) {
        if (n > 0 && anyValue(n))
            leaveOut(n < 2       ? ImportOutcome::TooFewValues
                         : n > 4 ? ImportOutcome::TooManyValues
                                 : ImportOutcome::EmptyValue);
        return;
    }
    const double ex = n == 4 ? values_[2] : 0;
    const double ey = n == 4 ? values_[3] : n == 3 ? values_[2] : 0;
    if (errors_->X.empty())
        reserveLinesLeft(*errors_, true);
    errors_->quickAddDoubleValueError(values_[0], values_[1], ex, ey);
}

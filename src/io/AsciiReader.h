#pragma once

// The careful reader of an import and the buffers its points go to.
//
// Takes lines in the order of the text: one by one through careful(), which
// knows every line break, dates (AsciiDateLines), Unicode blanks, decimal
// commas and the whole number syntax; or as the lines of a part the quick
// reader (AsciiFastLines) read, through applyPart(), which hands the lines
// the quick reader left over to careful() in their places. Gives the buffers
// (takeBuffers()), what was left out and why (leftOut()), and whether dates
// were read.
//
// Who calls it: the pass over the text (AsciiRounds) while it reads, then
// the import's entry point (ASCIIImport::importFile) for what it made.
//
// Threads: every call on the thread that made it, but for rows of plain
// pairs. While pairsInStep(), the pass may append the x and the y values of
// such rows to pairColumn(0) and pairColumn(1) by two tasks on any threads,
// one per column, each telling pairsAppended() of its own column; nothing
// else of the reader is used meanwhile.

#include "io/AsciiFastLines.h"
#include "io/AsciiImport.h"
#include "model/DataBuffer.h"
#include "platform/HugePages.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class AsciiDateLines;
class AsciiTextFile;

// How often the byte c occurs in p[0, n).
std::size_t countByte(const char* p, std::size_t n, char c);

class AsciiReader {
public:
    // The new buffers take `source`, `comment` and `style`. The text is that
    // of `file`, which outlives the reader.
    AsciiReader(const ASCIIImport::ImportOptions& options, QString source, QString comment,
                const BufferDefaults& style, AsciiTextFile& file);
    ~AsciiReader();

    // --- While the text is read

    // Measures the first lines of the text, n bytes at p (once, at its
    // start): how long they are and how many values they hold.
    void measureLines(const char* p, std::size_t n);
    double lineBytes() const { return lineBytes_; } // 0: not measured yet
    std::size_t valuesPerLine() const { return valuesPerLine_; }
    // Where the text has been read up to: the room reserved for the columns
    // is judged from what is left after it.
    void setPosition(std::size_t at) { position_ = at; }

    // Whether the date recognition has settled: no dates to look for, or it
    // gave up. Until then every line must go through careful(), in order.
    bool datesSettled() const { return !dates_ || failedDateLines_ > ASCIIImport::maxFailedDateLines; }
    // How many more lines without a date settle it at most.
    std::size_t linesUntilDatesSettle() const
    {
        return std::size_t(ASCIIImport::maxFailedDateLines + 1 - failedDateLines_);
    }

    // One line of the text (without its line feed), which starts at `at` in
    // the text, through the careful reader, on a copy: it may hold several
    // lines by other breaks. False for a NUL byte, which makes the file no
    // text.
    bool careful(const char* p, std::size_t len, std::size_t at);
    // The lines the quick reader read of text[begin, end), a part of the
    // piece `text` that starts at `offset` in the text, in order; its lines
    // for the careful reader through careful(). False as careful().
    bool applyPart(const AsciiFastLines::Result& r, const char* text, std::size_t offset, std::size_t begin,
                   std::size_t end);

    // Whether rows of an x value and one y value may go straight to their
    // columns: the one column is made and in step with the shared x values.
    bool pairsInStep() const
    {
        return mode_ != ASCIIImport::ErrorMode && xIndex_ == 0 && columns_.size() == 1 && inStep_[0];
    }
    // While pairsInStep(): 0 the shared x values, 1 the one column's y
    // values. The pass appends a round's rows to them with appendPairs(),
    // having counted them with tookPairRows() first.
    std::vector<double>& pairColumn(int column);
    // The `rows` values of column `column` (0: x, 1: y) of the pairs at
    // `pairs`, appended to v.
    static void appendPairs(std::vector<double>& v, const double* pairs, int column, std::size_t rows);
    // Rows of pairs that go to the pair columns; the text is read up to
    // `position` once they are there.
    void tookPairRows(std::size_t rows, std::size_t position);
    // The rows appended to pairColumn(column) are taken into its extent,
    // while they are still in cache (on the helper that appended them).
    void pairsAppended(int column, const std::vector<double>& values);
    // Before `rows` rows of pairs are appended: true when the pair columns
    // have room for them, so cannot move, and the pages those rows and the
    // rows after them will take are then made present ahead.
    bool presentPairsAhead(std::size_t rows);
    // The pages made present ahead are let go of: lines that may move the
    // columns come next.
    void releasePages() { presenter_.release(); }

    // --- Once the text is read

    // The buffers that got points, in the order they go to the document.
    std::vector<std::unique_ptr<DataBuffer>> takeBuffers();

    // The finite extents of the x and y values of the one buffer of
    // takeBuffers(), when they are known.
    const DataBuffer::FiniteExtent* knownExtents(std::size_t column) const
    {
        return known_ ? &seen_[column].extent : nullptr;
    }

    bool sawDate() const { return sawDate_; }

    // The lines that began like data and gave no point, once the buffers are
    // taken: where the first one starts in the text (npos: none).
    struct LeftOut {
        std::size_t lines = 0;
        std::size_t first = std::string::npos;
        unsigned reasons = 0;
    };
    LeftOut leftOut() const;
    // Whether any line read gave more than one field (or value).
    bool sawSeveralValues() const { return severalValues_; }

private:
    using Flags = std::array<unsigned char, ASCIIImport::maxFields>;

    const int mode_;
    const QByteArray separator_, ignore_, cut_;
    const bool numericOnly_, blankCommas_, blankPeriods_;
    const int xIndex_;
    const QString source_, comment_;
    const BufferDefaults style_;
    bool utf8_ = true; // read from the file before the first line that is not ASCII
    AsciiTextFile& file_;
    // The extents of the shared x values and of the one column's y values,
    // of their first `end` values: a task that appends a round to one of
    // them takes in what was written, while it is still in cache.
    struct Seen {
        DataBuffer::FiniteExtent extent;
        std::size_t end = 0;
        void catchUp(const std::vector<double>& v)
        {
            extent.widen(v.data(), end, v.size());
            end = v.size();
        }
    };
    std::array<Seen, 2> seen_;
    bool known_ = false;
    std::string scratch_;

    std::unique_ptr<AsciiDateLines> dates_;
    int failedDateLines_ = 0;
    // Lines passed over are counted where they are refused; the place of
    // the first of each kind is found when the line has been dealt with
    // (placeFor_ is then set), by whoever knows where the line stands.
    LeftOut leftOut_;
    std::size_t firstSingle_ = std::string::npos; // the first line of one value
    std::size_t* placeFor_ = nullptr;
    bool singleDropped_ = false;
    bool severalValues_ = false;
    std::size_t carefulAt_ = 0; // of the line the careful reader was given, in the text
    bool sawDate_ = false;
    std::string rewritten_;

    std::unique_ptr<DataBuffer> single_, errors_;
    std::vector<std::unique_ptr<DataBuffer>> columns_;
    // The x values of the columns that got a point in every row so far (they
    // hold no x values of their own until they fall out of step), and which
    // columns those are.
    std::vector<double> sharedX_;
    std::vector<unsigned char> inStep_;
    double singleCount_ = 0;
    double rowCount_ = 0;
    // Makes the pages of the shared x values and of y present ahead of the
    // rounds appended to them; declared after the columns, so that it has
    // stopped before they go.
    HugePages::Presenter presenter_;
    std::array<double, ASCIIImport::maxFields> values_{};
    Flags empty_{}; // separator mode: the field held nothing

    std::size_t position_ = 0; // of the line being read, in the text
    double lineBytes_ = 0; // bytes per line, measured at the start of the text
    std::size_t valuesPerLine_ = 2; // guessed from the start of the text
    std::size_t reserveBudget_ = 0; // points that may still be reserved

    // Defined inline in AsciiReader.cpp, the only place that calls them:
    // most run once per line, and cost what the call costs.
    static inline std::size_t middleWordCount(const char* p, std::size_t n);
    inline std::size_t linesLeft() const;
    inline std::size_t expectedLinesLeft() const;
    inline void reserveLinesLeft(std::initializer_list<std::vector<double>*> columns);
    inline void reserveLinesLeft(DataBuffer& b, bool errors);
    static inline void fitCapacity(DataBuffer& b);
    inline void populateAhead(std::initializer_list<std::vector<double>*> columns, std::size_t rows);
    static inline const char* lineStart(const char* p, const char* end, std::size_t index);
    inline void place(std::size_t at);
    inline void leaveOut(unsigned reason);
    inline bool anyValue(int n) const;
    inline void leaveOutUnreadable(const char* p, std::size_t len, std::size_t at);
    static inline bool startsLikeNumber(const char* p, std::size_t len);
    inline std::size_t addPairs(const AsciiFastLines::Result& r, std::size_t line, std::size_t value);
    inline std::unique_ptr<DataBuffer> newBuffer() const;
    static inline void blankOut(char* p, std::size_t len, char c);
    inline void line(char* p, std::size_t len, bool ascii, std::size_t at);
    static inline bool allBlank(const char* p, std::size_t len);
    inline void readLine(char* p, std::size_t len);
    inline int readFields(char* p, std::size_t len);
    inline void addColumnPoints(int n);
    inline void addErrorPoint(int n);
};

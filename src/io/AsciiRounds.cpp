#include "io/AsciiRounds.h"

#include "io/AsciiReader.h"
#include "io/AsciiTextFile.h"
#include "platform/ParallelRanges.h"

#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>

AsciiRounds::AsciiRounds(AsciiReader& reader, const ASCIIImport::ImportOptions& options)
        : reader_(reader)
{
    setUpQuickLines(options);
}

AsciiRounds::~AsciiRounds() = default;

AsciiRounds::Pass AsciiRounds::readAll(AsciiTextFile& file)
{
    file_ = &file;
    std::string_view piece;
    while (file.next(piece)) {
        piece_ = piece.data();
        const char* p = piece.data();
        const char* const end = p + piece.size();
        reader_.setPosition(file.pieceStart());
        if (reader_.lineBytes() == 0)
            reader_.measureLines(p, piece.size());
        if (p < end && (!quick_ || !reader_.datesSettled())) {
            if (!finishRounds() || !settleAlongside(p, end))
                return Pass::NotText;
            if (!carefulLines(p, end, true))
                return Pass::NotText;
        }
        if (p < end && !readQuickly(p, size_t(end - p), file.pieceStart() + size_t(p - piece.data())))
            return Pass::NotText;
        if (!finishCarefulRounds())
            return Pass::NotText;
    }
    if (!finishRounds())
        return Pass::NotText;
    return file.failed() ? Pass::Unreadable : Pass::Read;
}

void AsciiRounds::setUpQuickLines(const ASCIIImport::ImportOptions& o)
{
    const QByteArray separator = o.separator.toUtf8();
    const bool blankCommas = o.separator.isEmpty() && o.commaSeparates;
    const bool blankPeriods = o.separator.isEmpty() && o.periodSeparates;
    AsciiFastLines::Syntax syntax;
    syntax.whitespace = separator.isEmpty();
    if (separator.size() > 1)
        return;
    if (!syntax.whitespace)
        syntax.separator = separator[0];
    syntax.commaBlank = blankCommas;
    syntax.periodBlank = blankPeriods;
    syntax.cut = o.commentText.toUtf8().toStdString();
    syntax.ignore = o.ignoreText.toUtf8().toStdString();
    for (const std::string* t : {&syntax.cut, &syntax.ignore})
        if ((blankCommas && t->find(',') != std::string::npos)
            || (blankPeriods && t->find('.') != std::string::npos))
            return;
    syntax.numericOnly = o.numericLinesOnly;
    syntax.maxFields = ASCIIImport::maxFields;
    quick_ = std::make_unique<AsciiFastLines>(syntax);
}

// The lines from p on through the careful reader, up to `end` or, with
// `untilSettled`, until the date recognition has settled. False for a
// line that makes the file no text.
bool AsciiRounds::carefulLines(const char*& p, const char* end, bool untilSettled)
{
    reader_.releasePages(); // the lines may move the columns
    while (p < end && !(untilSettled && quick_ && reader_.datesSettled())) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        const char* e = nl ? nl : end;
        if (!reader_.careful(p, size_t(e - p), file_->pieceStart() + size_t(p - piece_)))
            return false;
        p = nl ? nl + 1 : end;
        reader_.setPosition(file_->pieceStart() + size_t(p - piece_));
    }
    return true;
}

// The date recognition looks at the first lines one by one, and most
// files have settled it after a known number of them. While those lines
// go through the careful reader, the lines after them are read quickly
// on the other threads, and the next piece of the file is read ahead.
// When it has settled by then, the careful reader gave the lines after
// that what the quick reader would have given them, and the round read
// goes on to the buffers; otherwise the round is dropped and the careful
// reader goes on. p moves past what was read. False for a line that
// makes the file no text.
bool AsciiRounds::settleAlongside(const char*& p, const char* end)
{
    if (!quick_ || reader_.datesSettled())
        return true;
    // Some more lines than the recognition needs at least, for a blank
    // line or two among them.
    size_t lines = reader_.linesUntilDatesSettle() + 16;
    const char* guess = p;
    while (lines-- > 0 && guess < end) {
        const void* nl = std::memchr(guess, '\n', size_t(end - guess));
        guess = nl ? static_cast<const char*>(nl) + 1 : end;
    }
    const size_t n = size_t(end - guess);
    const size_t threads = ParallelRanges::threadsFor(n, kPartBytes);
    if (threads == 1)
        return true;
    size_t roundEnd = n;
    if (n > 2 * threads * kPartBytes) {
        const size_t at = threads * kPartBytes;
        const void* nl = std::memchr(guess + at, '\n', n - at);
        roundEnd = nl ? size_t(static_cast<const char*>(nl) - guess) + 1 : n;
    }
    Round& round = freeRound();
    const size_t offset = file_->pieceStart() + size_t(guess - piece_);
    cut(round, guess, offset, 0, roundEnd, threads);
    const char* from = p;
    if (!step(&round, file_->startReadAhead(), [&] { return carefulLines(from, guess, false); }))
        return false;
    p = guess;
    if (!reader_.datesSettled()) {
        queued_ = 0;
        return true;
    }
    p = guess + roundEnd;
    reader_.setPosition(offset + roundEnd);
    return true;
}

// Lines [p, p + n) of the text at `offset`: read quickly in parts, in
// rounds of a few parts per thread, so the values waiting for their
// turn stay few and the next round reads into the same memory, still in
// cache. With several threads, each batch of work keeps every thread
// busy: the threads read a round while the round read before it goes
// to the buffers, and read the next piece of the file ahead. A round
// may wait for the next piece.
bool AsciiRounds::readQuickly(const char* p, size_t n, size_t offset)
{
    const size_t threads = ParallelRanges::threadsFor(n, kPartBytes);
    if (threads == 1) {
        if (!finishRounds())
            return false;
        reader_.releasePages(); // the lines may move the columns
        Round& round = freeRound();
        cut(round, p, offset, 0, n, 1);
        for (size_t k = 0; k < round.count; ++k)
            readPart(round, k);
        return apply(round);
    }
    size_t ahead = file_->startReadAhead();
    const size_t roundBytes = 2 * threads * kPartBytes;
    for (size_t start = 0; start < n;) {
        size_t end = n;
        if (n - start > roundBytes + roundBytes / 2) {
            const void* nl = std::memchr(p + start + roundBytes, '\n', n - start - roundBytes);
            end = nl ? size_t(static_cast<const char*>(nl) - p) + 1 : n;
        }
        while (queued_ == rounds_.size())
            if (!step(nullptr, 0))
                return false;
        Round& next = freeRound();
        cut(next, p, offset, start, end, threads);
        if (!step(&next, ahead))
            return false;
        ahead = 0;
        start = end;
    }
    return true;
}

// The rounds that point into the piece read (their careful lines) go to
// the buffers before the piece goes.
bool AsciiRounds::finishCarefulRounds()
{
    for (size_t i = 0; i < queued_; ++i)
        for (size_t k = 0; k < queued(i).count; ++k)
            if (!queued(i).parts[k].careful.empty())
                return finishRounds();
    return true;
}

// All rounds read into the buffers. False for a line that makes the
// file no text.
bool AsciiRounds::finishRounds()
{
    while (queued_ > 0)
        if (!step(nullptr, 0))
            return false;
    return true;
}

// One batch of work on all threads. The parts of `reading` are read;
// the oldest round read before goes to the buffers: when it gave only
// plain rows of the one column in step, its x and its y values are
// appended to their columns by two tasks of their own, else its lines
// are applied one by one; and `ahead` blocks of the file are read ahead.
// False for a line that makes the file no text.
//
// With nothing queued, `alone` may stand in for the round applied: work
// of the calling thread's that goes along with the others.
bool AsciiRounds::step(Round* reading, size_t ahead, const std::function<bool()>& alone)
{
    Round* const waiting = queued_ > 0 ? &queued(0) : nullptr;
    size_t appends = 0, applies = alone && !waiting ? 1 : 0;
    const bool pairs = waiting && reader_.pairsInStep();
    std::vector<double>* const x = pairs ? &reader_.pairColumn(0) : nullptr;
    std::vector<double>* const y = pairs ? &reader_.pairColumn(1) : nullptr;
    bool columnsStay = false;
    if (waiting) {
        const size_t rows = y ? plainRows(*waiting) : kMixed;
        if (rows != kMixed) {
            appends = 2;
            reader_.tookPairRows(rows, waiting->offset + waiting->bounds[waiting->count]);
            columnsStay = reader_.presentPairsAhead(rows);
        } else {
            applies = 1;
        }
    }
    // Pages are made present only while the columns cannot move.
    if (!columnsStay)
        reader_.releasePages();
    const size_t reads = reading ? reading->count : 0;
    const size_t tasks = appends + applies + ahead + reads;
    bool applied = true;
    failures_.assign(tasks, nullptr);
    const auto task = [&](size_t k) {
        const size_t index = k;
        try {
            if (k < appends) {
                std::vector<double>& column = k == 0 ? *x : *y;
                for (size_t part = 0; part < waiting->count; ++part)
                    AsciiReader::appendPairs(column, waiting->parts[part].values.data(), int(k),
                                             waiting->pairs[part]);
                reader_.pairsAppended(int(k), column);
                return;
            }
            k -= appends;
            if (k < applies) {
                applied = waiting ? apply(*waiting) : alone();
                return;
            }
            k -= applies;
            if (k < ahead) {
                file_->readAhead(k);
                return;
            }
            k -= ahead;
            readPart(*reading, k);
            reading->pairs[k] = plainPairs(reading->parts[k]);
        } catch (...) {
            failures_[index] = std::current_exception();
        }
    };
    // The tasks go one at a time to the next thread free, longest first,
    // but for the lines applied one by one: those stay on the calling
    // thread, where the buffers, the date formats and whatever else they
    // make belong. On a helper they would take memory from a heap of its
    // own, which grows by a page at a time, and hand it to this thread.
    const size_t onCaller = applies ? appends : tasks;
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> callerTaskTaken{false};
    std::atomic<size_t> next{0};
    const size_t threads = std::min(tasks, ParallelRanges::threadsFor(tasks, 1));
    ParallelRanges::run(threads, 1, [&](size_t, size_t) {
        if (onCaller < tasks && std::this_thread::get_id() == caller && !callerTaskTaken.exchange(true))
            task(onCaller);
        for (size_t k; (k = next.fetch_add(1)) < tasks;)
            if (k != onCaller)
                task(k);
    });
    // The helpers took every range before this thread came to one.
    if (onCaller < tasks && !callerTaskTaken.exchange(true))
        task(onCaller);
    for (const std::exception_ptr& failure : failures_)
        if (failure)
            std::rethrow_exception(failure);
    if (!applied)
        return false;
    if (waiting) {
        head_ = (head_ + 1) % rounds_.size();
        --queued_;
    }
    if (reading)
        ++queued_; // it is freeRound()
    return true;
}

// The parts of [start, end) of the piece p at `offset`, cut after line
// feeds: a few per thread, which take the next part free, so that a
// thread the machine holds back leaves its share to the others.
void AsciiRounds::cut(Round& r, const char* p, size_t offset, size_t start, size_t end, size_t threads)
{
    constexpr size_t kPartsPerThread = 4;
    const size_t n = end - start;
    const size_t parts
        = std::min(kPartsPerThread * threads, std::max<size_t>(1, n * kPartsPerThread / kPartBytes));
    r.bounds.assign(parts + 1, end);
    r.bounds[0] = start;
    for (size_t k = 1; k < parts; ++k) {
        size_t at = std::max(r.bounds[k - 1], start + n / parts * k);
        const void* nl = at < end ? std::memchr(p + at, '\n', end - at) : nullptr;
        r.bounds[k] = nl ? size_t(static_cast<const char*>(nl) - p) + 1 : end;
    }
    if (r.parts.size() < parts) {
        const size_t had = r.parts.size();
        r.parts.resize(parts);
        for (size_t k = had; k < parts; ++k)
            r.parts[k].useArena(&partRoom_);
    }
    // A part keeps its room from round to round; room for the lines
    // expected of it spares most of its growing, which would leave
    // fresh pages of the arena behind at every step. A value takes two
    // bytes at least, with its blank.
    const double bytes = double(n) / double(parts);
    const double lines = bytes / std::max(reader_.lineBytes(), 1.0) * 1.25 + 64;
    const double values = std::min(lines * double(reader_.valuesPerLine()), bytes / 2 + 64);
    for (size_t k = 0; k < parts; ++k) {
        r.parts[k].clear();
        quick_->reserve(r.parts[k], size_t(lines), size_t(values));
    }
    r.pairs.resize(parts);
    r.count = parts;
    r.text = p;
    r.offset = offset;
}

void AsciiRounds::readPart(Round& r, size_t k) const
{
    AsciiFastLines::Result& out = r.parts[k];
    out.clear();
    quick_->read(r.text + r.bounds[k], r.bounds[k + 1] - r.bounds[k], r.bounds[k], out);
}

// The rows of x and y values of a part that holds nothing else (lines
// that give nothing aside), or kMixed.
size_t AsciiRounds::plainPairs(const AsciiFastLines::Result& r)
{
    if (!r.careful.empty() || r.values.size() % 2 != 0)
        return kMixed;
    bool other = false;
    for (size_t i = 0; i < r.lines.size(); ++i) {
        const std::int32_t kind = r.lines[i];
        other |= kind != 2 && kind != 0 && kind != AsciiFastLines::Skip;
    }
    unsigned char empty = 0;
    for (size_t i = 0; i < r.empty.size(); ++i)
        empty |= r.empty[i];
    return other || empty ? kMixed : r.values.size() / 2;
}

size_t AsciiRounds::plainRows(const Round& round)
{
    size_t rows = 0;
    for (size_t k = 0; k < round.count; ++k) {
        if (round.pairs[k] == kMixed)
            return kMixed;
        rows += round.pairs[k];
    }
    return rows;
}

// The lines of a round that was read, in order, to the buffers. False
// for a line that makes the file no text.
bool AsciiRounds::apply(const Round& round)
{
    for (size_t k = 0; k < round.count; ++k)
        if (!reader_.applyPart(round.parts[k], round.text, round.offset, round.bounds[k],
                               round.bounds[k + 1]))
            return false;
    return true;
}

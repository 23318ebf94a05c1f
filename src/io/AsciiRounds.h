#pragma once

// The pass over the text of an import: which reader reads which lines, and
// on which threads.
//
// Takes the text a piece at a time (AsciiTextFile) and hands every line, in
// order, to the reader (AsciiReader), which keeps the points. While
// the date recognition is still deciding, lines go to it one by one; after
// that, plain lines are read by the quick reader (AsciiFastLines) and the
// reader takes what it read (AsciiReader::applyPart), which sends the lines
// the quick reader left to the careful one.
//
// The quick reading goes in rounds: a round is the text of a few parts per
// thread, each part cut after a line feed and read by the next thread free.
// While the threads read a round, the round read before it goes to the
// reader, and the next piece of the file is read ahead. A round that gave
// only rows of an x and a y value goes to the reader's pair columns by two
// tasks of their own, one per column, on whichever threads take them; any
// other round is applied on the calling thread, where the buffers and the
// date formats belong. A text too short to be worth a
// second thread is read on the calling thread alone.
//
// Called by the import's entry point (ASCIIImport::importFile), once, on
// the thread that made the reader; it returns when every line is with the
// reader and no helper thread works for it any more.

#include "io/AsciiFastLines.h"
#include "io/AsciiImport.h"
#include "platform/ScratchArena.h"

#include <array>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class AsciiReader;
class AsciiTextFile;

class AsciiRounds {
public:
    // The quick reader stands in for the careful one where `options` allow
    // (one separator byte or none, and texts to cut at and to ignore that
    // the blanking of commas and periods does not touch); else every line
    // goes to the careful reader.
    AsciiRounds(AsciiReader& reader, const ASCIIImport::ImportOptions& options);
    ~AsciiRounds();

    // How the pass over the text ended; the import makes it its outcome.
    enum class Pass {
        Read,
        NotText, // a line the careful reader refused (a NUL byte)
        Unreadable // the file failed to read
    };
    Pass readAll(AsciiTextFile& file);

    // The least text worth a thread.
    static constexpr std::size_t kPartBytes = 256 * 1024;

private:
    // A round of parts read together: where they are in their piece (cut
    // after line feeds) and what was read.
    struct Round {
        std::vector<std::size_t> bounds;
        std::vector<AsciiFastLines::Result> parts;
        // Per part: how many rows of an x and a y value (both there) it
        // gave, when it gave nothing else, else kMixed.
        std::vector<std::size_t> pairs;
        std::size_t count = 0;
        const char* text = nullptr; // the piece: the careful lines point into it
        std::size_t offset = 0; // of the piece in the text
    };
    static constexpr std::size_t kMixed = std::size_t(-1);

    AsciiReader& reader_;
    std::unique_ptr<AsciiFastLines> quick_;
    AsciiTextFile* file_ = nullptr;
    const char* piece_ = nullptr; // the piece of the text being read
    // The room of the rounds' parts: the threads grow it as they read, and
    // it goes back to the kernel in one piece when the import is done.
    ScratchArena partRoom_;
    // The rounds read and not yet in the buffers, oldest first, from
    // rounds_[head_] on: each round is read into the one after those queued.
    std::array<Round, 2> rounds_;
    std::size_t head_ = 0;
    std::size_t queued_ = 0;
    std::vector<std::exception_ptr> failures_; // of the tasks of a batch

    Round& queued(std::size_t i) { return rounds_[(head_ + i) % rounds_.size()]; }
    // The round the next one is read into (queued_ < rounds_.size()).
    Round& freeRound() { return queued(queued_); }

    void setUpQuickLines(const ASCIIImport::ImportOptions& options);
    bool carefulLines(const char*& p, const char* end, bool untilSettled);
    bool settleAlongside(const char*& p, const char* end);
    bool readQuickly(const char* p, std::size_t n, std::size_t offset);
    bool finishCarefulRounds();
    bool finishRounds();
    bool step(Round* reading, std::size_t ahead, const std::function<bool()>& alone = {});
    void cut(Round& r, const char* p, std::size_t offset, std::size_t start, std::size_t end,
             std::size_t threads);
    void readPart(Round& r, std::size_t k) const;
    static std::size_t plainPairs(const AsciiFastLines::Result& r);
    static std::size_t plainRows(const Round& round);
    bool apply(const Round& round);
};

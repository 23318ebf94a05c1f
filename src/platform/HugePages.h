#pragma once

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <type_traits>
#include <vector>

// Asks the kernel to back the whole 2 MB pages of a large, freshly allocated
// block with huge pages. A column of millions of values written once from
// start to end otherwise takes a page fault every 4 KB, and on a virtual
// machine those faults cost more than the writing itself. Only advice: the
// memory stays its owner's, and small blocks are left alone.
namespace HugePages {

void advise(void* data, std::size_t bytes);

// Makes the pages of [data, data + bytes) present and writable at once, as
// a write to each would, without changing a byte of them: the kernel clears
// a new page here rather than in the first write to it, so another thread
// can do that work ahead of the writer. Only advice, like advise().
void populate(void* data, std::size_t bytes);

// populate() over the whole pages of a large block, split among the threads
// while the caller waits: the kernel clears the pages of fresh memory on
// every core instead of on the one thread that writes them first, the
// larger part of the time it takes to fill a new column of millions of
// values. Blocks too small to pay for the threads are left to their writer.
void populateOnThreads(void* data, std::size_t bytes);

// Makes the pages of blocks that a writer fills from start to end present
// on a thread of its own, ahead of the writer, while the caller and its
// threads go on with other work. Where the memory is fresh to the machine
// (a virtual machine whose host took back the pages its guest freed), the
// kernel takes milliseconds for each 2 MB page, and the host makes one page
// present after another however many threads ask: work of that kind done in
// tasks among others holds every round of them up, and spread over all
// threads at once it holds all of them up. Here it goes along beside them.
//
// Only advice, like populate(): no byte of the blocks changes, and a page
// the writer reaches first is made present by its write, as ever. The
// blocks must stay where they are until stop() or the block's lane is
// given another block, or release(); a lane whose writer has passed pages
// skips them.
class Presenter {
public:
    static constexpr std::size_t lanes = 2;

    // Any thread may call these; the thread is started by the first
    // ahead() with pages to make present.
    Presenter()
            : state_(std::make_shared<State>())
    {
    }
    ~Presenter() { stop(); }
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // Bytes [written, end) of the block at `base` are to be made present,
    // those below `written` are the writer's already. A new base starts the
    // lane over.
    void ahead(std::size_t lane, void* base, std::size_t written, std::size_t end);
    // Drops every lane and waits for the page being made present, if any:
    // the blocks may move or go. The thread stays for later lanes.
    void release();
    // release(), and the thread is told to end. It is not waited for: on a
    // busy machine a thread may wait milliseconds for a core just to end.
    void stop();

private:
    struct Lane {
        char* base = nullptr;
        std::size_t next = 0, end = 0;
    };
    // What the thread and its owner share; the thread keeps it until it
    // ends, after the owner perhaps.
    struct State {
        std::mutex lock;
        std::condition_variable wake, idle;
        std::array<Lane, lanes> lane{};
        bool started = false;
        bool stopping = false;
        bool busy = false; // a page of a lane is being made present
    };
    static void serve(std::shared_ptr<State> state);

    std::shared_ptr<State> state_;
};

// Uninitialised memory for scratch arrays of plain numbers. A large block
// starts on a 2 MB boundary and is advised whole before anything touches it,
// so every page of it can be a huge one. Throws std::bad_alloc.
void* allocate(std::size_t bytes);

struct Free {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using Array = std::unique_ptr<T[], Free>;

template <class T> Array<T> makeArray(std::size_t count)
{
    static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>);
    if (count > std::size_t(-1) / sizeof(T))
        throw std::bad_alloc();
    return Array<T>(static_cast<T*>(allocate(count * sizeof(T))));
}

// Room for `count` values in a vector about to be filled whole, advised
// before anything touches it and made present (the values already there are
// kept).
template <class T> void reserve(std::vector<T>& v, std::size_t count)
{
    v.reserve(count);
    advise(v.data(), v.capacity() * sizeof(T));
    populateOnThreads(v.data() + v.size(), (count - std::min(count, v.size())) * sizeof(T));
}

// A vector of `count` zeros on advised memory, for a caller that writes
// every one of them.
template <class T> std::vector<T> makeVector(std::size_t count)
{
    std::vector<T> v;
    reserve(v, count);
    v.resize(count);
    return v;
}

} // namespace HugePages

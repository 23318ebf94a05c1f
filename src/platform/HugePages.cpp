/*
 * Gets large blocks of memory backed by 2 MB pages and has their pages made present before the
 * writer reaches them. advise() rounds a block inward to whole huge pages before advising, and
 * populate() rounds its start down to a system page and asks the kernel to fault the pages in for
 * writing. populateOnThreads() cuts a block into huge-page chunks and hands them to
 * ParallelRanges. Presenter shares one mutex-guarded State with a detached thread, started by the
 * first ahead() with work, which takes one lane at a time and populates up to the next 2 MB
 * boundary. release() and stop() clear the lanes and wait while busy is set.
 */
#include "platform/HugePages.h"

#include "platform/ParallelRanges.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <system_error>

namespace {

// The huge page size, 2 << 20 = 2097152 bytes, used both as the alignment and as the unit of work.
constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;

} // namespace

void HugePages::advise(void* data, std::size_t bytes)
{
    if (!data || bytes < 2 * kHuge)
        return;
    // The start rounds up and the end rounds down, so only whole aligned pages are advised: a 5 MB
    // block at address 1 MB gives a = 2 MB and e = 6 MB, so 4 MB is advised.
    const std::uintptr_t a = (reinterpret_cast<std::uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t e = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kHuge - 1);
    // When no whole aligned huge page lies inside the block, e is not above a and nothing is
    // advised.
    if (e > a)
        madvise(reinterpret_cast<void*>(a), e - a, MADV_HUGEPAGE);
}

void HugePages::populate(void* data, std::size_t bytes)
{
    if (!data || bytes == 0)
        return;
    const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    // madvise needs a page-aligned start, so the start rounds down to the system page; the kernel
    // rounds the length up itself, so the end is left as it is.
    const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(data) & ~(page - 1);
    const std::uintptr_t e = reinterpret_cast<std::uintptr_t>(data) + bytes;
    // The result is ignored: if the call fails, each page is made present by the first write to it
    // instead.
    madvise(reinterpret_cast<void*>(a), e - a, MADV_POPULATE_WRITE); // older kernels: EINVAL
}

void HugePages::populateOnThreads(void* data, std::size_t bytes)
{
    // Pages are cleared at some gigabytes a second: a thread takes 16 MB at
    // least, some milliseconds of work, against tens of microseconds to
    // wake it.
    constexpr std::size_t kShare = std::size_t(16) << 20;
    // Below 32 MB there are fewer than two 16 MB shares, so the caller's own writes make the pages
    // present.
    if (!data || bytes < 2 * kShare)
        return;
    // Shares end on the 2 MB boundaries, so that no huge page is two
    // threads' work.
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t end = begin + bytes;
    const std::uintptr_t base = begin & ~(kHuge - 1);
    // Chunks count from the huge page holding the start: a 40 MB block that starts 1 MB past a
    // boundary spans 41 MB, which is 21 chunks.
    const std::size_t chunks = (end - base + kHuge - 1) / kHuge;
    // At least 8 chunks (16 MB) go to each thread; when that allows only one thread, the block is
    // left to its writer.
    if (ParallelRanges::threadsFor(chunks, kShare / kHuge) <= 1)
        return;
    ParallelRanges::run(chunks, kShare / kHuge, [&](std::size_t first, std::size_t last) {
        // The first and last chunks are clamped to the block, so no byte outside [begin, end) is
        // passed to populate().
        const std::uintptr_t from = std::max(begin, base + first * kHuge);
        const std::uintptr_t to = std::min(end, base + last * kHuge);
        populate(reinterpret_cast<void*>(from), to - from);
    });
}

// Under the lock, the lane's range is recorded; a new base resets the lane so that progress made
// on an old block is not applied to the new one. next and end only grow through max, so a repeated
// or stale call never moves a lane back.
void HugePages::Presenter::ahead(std::size_t lane, void* base, std::size_t written, std::size_t end)
{
    {
        std::lock_guard<std::mutex> g(state_->lock);
        State& s = *state_;
        if (s.stopping)
            return;
        Lane& l = s.lane[lane];
        if (l.base != base)
            l = {static_cast<char*>(base), 0, 0};
        l.next = std::max(l.next, written);
        l.end = std::max(l.end, end);
        if (l.next >= l.end)
            return;
        if (!s.started) {
            try {
                // The thread holds its own copy of the shared pointer, so State outlives the
                // Presenter if the thread ends later.
                std::thread(serve, state_).detach();
                s.started = true;
            } catch (const std::system_error&) {
                // With stopping set, every later ahead() returns at once and no thread is tried
                // again.
                s.stopping = true; // no thread: the writers make their pages present
                return;
            }
        }
    }
    // Notified after the lock is released, so the woken thread does not block on the mutex at
    // once.
    state_->wake.notify_one();
}

void HugePages::Presenter::release()
{
    std::unique_lock<std::mutex> g(state_->lock);
    // With every lane cleared, serve finds nothing to take; the wait on busy then covers the one
    // page already taken, so the caller may free or move the blocks once this returns.
    state_->lane.fill(Lane{});
    state_->idle.wait(g, [&] { return !state_->busy; });
}

void HugePages::Presenter::stop()
{
    {
        std::unique_lock<std::mutex> g(state_->lock);
        state_->lane.fill(Lane{});
        // Set under the lock, so that serve's wait predicate sees it once it is woken below.
        state_->stopping = true;
        state_->idle.wait(g, [&] { return !state_->busy; });
    }
    state_->wake.notify_one();
}

void HugePages::Presenter::serve(std::shared_ptr<State> state)
{
    State& s = *state;
    std::unique_lock<std::mutex> g(s.lock);
    for (std::size_t turn = 0;; ++turn) {
        Lane* l = nullptr;
        s.wake.wait(g, [&] {
            // The lanes take turns, a huge page at a time, so that their
            // writers find their pages present alike.
            for (std::size_t k = 0; k < lanes && !l; ++k) {
                // turn moves the starting lane on by one for each page, so with both lanes pending
                // the pages alternate between them.
                Lane& c = s.lane[(turn + k) % lanes];
                if (c.next < c.end)
                    l = &c;
            }
            return s.stopping || l;
        });
        if (s.stopping)
            return;
        char* const from = l->base + l->next;
        const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(from);
        // n runs up to the next 2 MB boundary or to the lane's end, whichever is nearer: from
        // address 0x300000 the boundary is 0x400000, so n is 1 MB.
        const std::size_t n = std::min(l->end - l->next, std::size_t(((at + kHuge) & ~(kHuge - 1)) - at));
        // next advances before the unlock, so the range counts as taken while the lock is not
        // held.
        l->next += n;
        s.busy = true;
        g.unlock();
        // populate runs without the lock, so ahead() and release() are not held up by the page;
        // busy tells release() and stop() to wait for it.
        populate(from, n);
        g.lock();
        s.busy = false;
        s.idle.notify_all();
    }
}

void* HugePages::allocate(std::size_t bytes)
{
    void* p = nullptr;
    // Large blocks are rounded up to whole huge pages because aligned_alloc wants a size that is a
    // multiple of the alignment: 5 MB becomes 6 MB. The upper bound keeps that rounding from
    // overflowing.
    if (bytes >= 2 * kHuge && bytes <= std::size_t(-1) - kHuge) {
        const std::size_t whole = (bytes + kHuge - 1) & ~(kHuge - 1);
        p = std::aligned_alloc(kHuge, whole);
        if (p)
            madvise(p, whole, MADV_HUGEPAGE);
    } else {
        // Zero bytes are asked for as one, so a successful call never gives back null.
        p = std::malloc(bytes ? bytes : 1);
    }
    if (!p)
        throw std::bad_alloc();
    return p;
}

#include "platform/ScratchArena.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>

namespace {

constexpr std::size_t kAlign = 64;
// The first block; each one after is twice the last, so a large job takes
// a few blocks, a small one a single block of which it touches few pages.
constexpr std::size_t kFirstBlock = std::size_t(4) << 20;

} // namespace

ScratchArena::~ScratchArena()
{
    for (const Block& b : blocks_)
        munmap(b.data, b.size);
}

void* ScratchArena::allocate(std::size_t bytes)
{
    if (bytes > std::size_t(-1) / 2)
        throw std::bad_alloc();
    bytes = std::max<std::size_t>(kAlign, (bytes + kAlign - 1) & ~(kAlign - 1));
    std::lock_guard<std::mutex> g(lock_);
    if (blocks_.empty() || blocks_.back().size - used_ < bytes) {
        const std::size_t grown = blocks_.empty() ? kFirstBlock : 2 * blocks_.back().size;
        const std::size_t size = std::max(grown, bytes);
        blocks_.reserve(blocks_.size() + 1);
        // Pages straight from the kernel: malloc would take a block this
        // large from the kernel too, but from a helper thread's own heap.
        void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        blocks_.push_back({static_cast<char*>(p), size});
        used_ = 0;
    }
    void* p = blocks_.back().data + used_;
    used_ += bytes;
    return p;
}

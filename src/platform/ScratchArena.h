#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

// Memory for scratch arrays that several threads grow while they work and
// that all go together at the end: taken from a few large blocks and given
// back only when the arena goes. Once a process has threads on other cores,
// every range of pages it gives back to the kernel costs a round of
// interrupts to those cores, and on a virtual machine each round takes about
// a millisecond: scratch freed array by array (and the malloc heaps of the
// helper threads, grown and trimmed as they go) cost more than the work they
// held. Here the pages go back once, in a few blocks.
//
// allocate() may be called from any thread. Memory is never given back
// before the arena goes; an array that grows leaves its old room unused, so
// a caller that doubles its arrays wastes at most as much as it keeps.
class ScratchArena {
public:
    ScratchArena() = default;
    ~ScratchArena();
    ScratchArena(const ScratchArena&) = delete;
    ScratchArena& operator=(const ScratchArena&) = delete;

    // Room for `bytes`, aligned to 64 bytes. Throws std::bad_alloc.
    void* allocate(std::size_t bytes);

private:
    struct Block {
        char* data;
        std::size_t size;
    };
    std::mutex lock_;
    std::vector<Block> blocks_;
    std::size_t used_ = 0; // of the last block
};

// Scratch room taken by several threads at once: every piece aligned, none
// overlapping another, small and large alike, and all of it writable.

#include "platform/ScratchArena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

TEST(ScratchArena, PiecesFromManyThreadsAreAlignedApartAndWritable)
{
    ScratchArena arena;
    std::mutex m;
    std::vector<std::pair<std::uintptr_t, std::size_t>> pieces;
    const auto take = [&](int seed) {
        // Sizes from one byte to past the first block, as growing arrays ask.
        for (std::size_t bytes : {std::size_t(1), std::size_t(63), std::size_t(4096), std::size_t(100000),
                                  std::size_t(5) << 20, std::size_t(3) << 10}) {
            bytes += std::size_t(seed);
            auto* p = static_cast<unsigned char*>(arena.allocate(bytes));
            std::memset(p, seed, bytes);
            std::lock_guard<std::mutex> g(m);
            pieces.push_back({reinterpret_cast<std::uintptr_t>(p), bytes});
        }
    };
    std::vector<std::thread> threads;
    for (int t = 1; t <= 6; ++t)
        threads.emplace_back(take, t);
    take(0);
    for (std::thread& t : threads)
        t.join();
    ASSERT_EQ(pieces.size(), 7u * 6);
    std::sort(pieces.begin(), pieces.end());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(pieces[i].first % 64, 0u);
        if (i > 0) {
            EXPECT_LE(pieces[i - 1].first + pieces[i - 1].second, pieces[i].first);
        }
    }
}

} // namespace

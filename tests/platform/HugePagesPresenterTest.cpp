// Pages made present on a thread of their own while writers fill the same
// blocks: not one byte written is lost or changed, whether the thread is
// ahead of the writers or behind them, and it lets go of the blocks when
// told, so that they can be freed.

#include "platform/HugePages.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kValues = std::size_t(3) << 20; // 24 MB: a dozen huge pages

// Writes value i of lane k as i * (k + 2), telling the presenter how far it
// has come every `step` values.
void fill(HugePages::Presenter& presenter, std::size_t lane, double* block, std::size_t step)
{
    for (std::size_t i = 0; i < kValues; ++i) {
        if (i % step == 0)
            presenter.ahead(lane, block, i * sizeof(double), kValues * sizeof(double));
        block[i] = double(i) * double(lane + 2);
    }
}

std::size_t wrong(const double* block, std::size_t lane)
{
    std::size_t bad = 0;
    for (std::size_t i = 0; i < kValues; ++i)
        bad += block[i] != double(i) * double(lane + 2);
    return bad;
}

TEST(HugePagesPresenter, WritersBesideItKeepEveryValue)
{
    // Told often (it falls behind and skips what was written) and seldom
    // (it runs ahead of the writers).
    for (const std::size_t step : {std::size_t(512), kValues / 4}) {
        SCOPED_TRACE(step);
        HugePages::Presenter presenter;
        std::vector<HugePages::Array<double>> blocks;
        for (std::size_t k = 0; k < HugePages::Presenter::lanes; ++k)
            blocks.push_back(HugePages::makeArray<double>(kValues));
        std::vector<std::thread> writers;
        for (std::size_t k = 0; k < blocks.size(); ++k)
            writers.emplace_back(fill, std::ref(presenter), k, blocks[k].get(), step);
        for (std::thread& w : writers)
            w.join();
        presenter.release();
        for (std::size_t k = 0; k < blocks.size(); ++k)
            EXPECT_EQ(wrong(blocks[k].get(), k), 0u) << "lane " << k;
        // Released blocks may go; new ones start their lanes over.
        blocks[0] = HugePages::makeArray<double>(kValues);
        fill(presenter, 0, blocks[0].get(), step);
        presenter.stop();
        EXPECT_EQ(wrong(blocks[0].get(), 0), 0u);
        // Once stopped, it makes nothing present and starts no thread.
        presenter.ahead(1, blocks[1].get(), 0, kValues * sizeof(double));
        EXPECT_EQ(wrong(blocks[1].get(), 1), 0u);
    }
}

} // namespace

// Data operations over long buffers: moving-mean smoothing (whatever the
// window), the column expression, and the other operations that must stay
// linear in the number of points.

#include "app/AlertQuestions.h"
#include "model/DataBuffer.h"
#include "model/DataBufferOperations.h"
#include "model/VexaDocument.h"
#include "model/VexaDocumentOperations.h"
#include "platform/UserDefaults.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include "support/BenchMain.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

// Every fixed-size run uses this many points, and the items-processed counters multiply it by the
// iteration count.
constexpr int kPoints = 1000000;

// The x column steps by 0.001, so a million points span 0 to 999.999. The y column is a slow sine
// plus a small, fast ripple.
std::unique_ptr<DataBuffer> wave(int n, bool shuffled = false)
{
    auto b = std::make_unique<DataBuffer>();
    b->X.resize(std::size_t(n));
    b->Y.resize(std::size_t(n));
    double* bx = b->X.mutableData();
    double* by = b->Y.mutableData();
    for (int i = 0; i < n; ++i) {
        bx[i] = i * 0.001;
        by[i] = std::sin(i * 0.001) + 0.1 * std::sin(i * 0.37);
    }
    if (shuffled) {
        std::mt19937 rng(1);
        // Only x is shuffled, with a fixed seed, so every run sees the same order. Each y stays at
        // its index, which makes the points new pairs in random x order for sort to put back.
        std::shuffle(bx, bx + n, rng);
    }
    b->rescale();
    return b;
}

// state.range(0) points, window factor state.range(1).
void BM_Smooth(benchmark::State& state)
{
    const auto source = wave(int(state.range(0)));
    for (auto _ : state) {
        // The copy is made with the timer paused, so its cost stays out of the time. Each
        // iteration then works on fresh data rather than on the output of the one before.
        state.PauseTiming();
        auto b = source->copyWithZone();
        state.ResumeTiming();
        b->smooth(int(state.range(1)));
        benchmark::DoNotOptimize(b->Y.data());
    }
    // This value lets the second registration below fit its times to a line.
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Factors 5 and 5000 on the same million points show whether the time depends on the window.
BENCHMARK(BM_Smooth)->Args({kPoints, 5})->Args({kPoints, 5000})->Unit(benchmark::kMillisecond);
// CreateRange with multiplier 2 gives 131072, 262144, 524288 and 1048576 points, all with factor
// 50. Complexity(oN) then reports how well the times fit a straight line in N.
BENCHMARK(BM_Smooth)
    ->ArgsProduct({benchmark::CreateRange(1 << 17, 1 << 20, 2), {50}})
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_Calc(benchmark::State& state)
{
    const auto source = wave(kPoints);
    // This supplies the value 2 for the k that the expression reads.
    const QHash<QString, double> vars{{QStringLiteral("k"), 2}};
    for (auto _ : state) {
        state.PauseTiming();
        auto b = source->copyWithZone();
        state.ResumeTiming();
        b->calc(CalcY, QStringLiteral("sin(x)*e^(-x/10)+y^2*k+dp/np"), {}, vars, nullptr);
        benchmark::DoNotOptimize(b->Y.data());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_Calc)->Unit(benchmark::kMillisecond);

void BM_ReductionCutSwap(benchmark::State& state)
{
    const auto source = wave(kPoints);
    for (auto _ : state) {
        state.PauseTiming();
        auto b = source->copyWithZone();
        state.ResumeTiming();
        // The three operations run one after another on the same copy, all inside the timed
        // region.
        b->reduction(3);
        b->cut(1, -0.5, 0.5, 1);
        b->swapXY();
        benchmark::DoNotOptimize(b->Y.data());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_ReductionCutSwap)->Unit(benchmark::kMillisecond);

void BM_SortShuffled(benchmark::State& state)
{
    // A sorted x would give sort nothing to do, so the source is shuffled.
    const auto source = wave(kPoints, true);
    for (auto _ : state) {
        state.PauseTiming();
        auto b = source->copyWithZone();
        state.ResumeTiming();
        b->sort();
        benchmark::DoNotOptimize(b->X.data());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_SortShuffled)->Unit(benchmark::kMillisecond);

// Document operations that make a new buffer from 1,000,000 points:
// 0 derivative with 2 neighbours a side, 1 running integral, 2 linear
// regression, 3 difference of two buffers on interleaved grids.
void BM_DocumentOperation(benchmark::State& state)
{
    VexaDocument doc;
    doc.DB.push_back(wave(kPoints));
    // The second buffer's x is moved by 0.0005, half the 0.001 step, so its points fall midway
    // between the first one's. These are the interleaved grids that case 3 subtracts.
    doc.DB.push_back(wave(kPoints));
    for (double& x : doc.DB[1]->X.mutableVector())
        x += 0.0005;
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0:
            doc.diff(0, 0.0025, AlertQuestions::instance());
            break;
        case 1:
            doc.integrate(0, AlertQuestions::instance());
            break;
        case 2:
            // The range 0 to 1e9 covers every x of the wave, whose largest value is about 1000.
            doc.reg(0, 0, 1e9, RegLinear);
            break;
        default:
            doc.calcBuf(0, 1, ArithSubtract, AlertQuestions::instance());
            break;
        }
        // The newest buffer is taken as the operation's result. Resizing to 2, with the timer
        // paused, drops it, so the next iteration starts from the two inputs and the deletion goes
        // untimed.
        benchmark::DoNotOptimize(doc.DB.back()->Y.data());
        state.PauseTiming();
        doc.DB.resize(2);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
// DenseRange registers arguments 0 to 3, one for each case of the switch.
BENCHMARK(BM_DocumentOperation)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_FunctionGenerator(benchmark::State& state)
{
    VexaDocument doc;
    for (auto _ : state) {
        doc.functionGenerator(0, 0, 100, kPoints, QStringLiteral("sin(x)*x"));
        benchmark::DoNotOptimize(doc.DB.back()->Y.data());
        // Clearing keeps the document empty at the start of each iteration. This happens inside
        // the timed region.
        doc.DB.clear();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_FunctionGenerator)->Unit(benchmark::kMillisecond);

} // namespace

// The magnitude spectrum of a long buffer, FFT smoothing, and the spline
// resampling of a long buffer, through the document operations the menus and
// macros call (buffer in, new buffer appended), plus the bare transform.

#include "app/AlertQuestions.h"
#include "model/ManagerServices.h"
#include "model/Spectral.h"
#include "model/VexaDocument.h"
#include "platform/UserDefaults.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include "support/BenchMain.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// A fixed pseudo-random stream, so every run sees the same data.
struct Lcg {
    // Every Lcg starts from the same state, so each call to signal() draws the same noise.
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    double next()
    {
        // Unsigned arithmetic wraps modulo 2^64; the top 53 bits divided by 2^53 give a double in
        // [0, 1), so all ones yields 1 - 2^-53.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return double(state >> 11) / double(1ull << 53);
    }
};

// A slow sine, a fast sine at 1.7 rad per sample and noise below 0.1; with unevenX each X step is
// drawn from [0.5, 1.5), so X still rises but unevenly, otherwise the step is exactly 1.
std::unique_ptr<DataBuffer> signal(int n, bool unevenX)
{
    Lcg rng;
    auto b = std::make_unique<DataBuffer>();
    double x = 0;
    for (int i = 0; i < n; ++i) {
        b->quickAddDoubleValue(x, std::sin(0.01 * i) + 0.3 * std::sin(1.7 * i) + 0.1 * rng.next());
        x += unevenX ? 0.5 + rng.next() : 1.0;
    }
    b->rescale();
    return b;
}

void BM_FftSpectrumDocument(benchmark::State& state)
{
    VexaDocument doc;
    doc.DB.push_back(signal(int(state.range(0)), false));
    for (auto _ : state) {
        // doFFT appends its result to DB; popping it right after leaves only the source buffer, so
        // every iteration starts from the same document.
        doc.doFFT(0, FFTHanning, AlertQuestions::instance());
        benchmark::DoNotOptimize(doc.DB.back()->Y.data());
        doc.DB.pop_back();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FftSpectrumDocument)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_FftSpectrumPrepare(benchmark::State& state)
{
    const int n = int(state.range(0));
    const auto b = signal(n, false);
    std::vector<float> work(std::size_t(Spectral::spectrumLength(n)));
    for (auto _ : state) {
        // The first n floats are copied from Y each iteration so every timed call sees the same
        // input, whatever the previous call left in work.
        for (int i = 0; i < n; ++i)
            work[std::size_t(i)] = float(b->Y[std::size_t(i)]);
        benchmark::DoNotOptimize(Spectral::fftSpectrumPrepare(work, n));
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FftSpectrumPrepare)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_FftSmoothDocument(benchmark::State& state)
{
    VexaDocument doc;
    doc.DB.push_back(signal(int(state.range(0)), false));
    for (auto _ : state) {
        // Like doFFT, fftsmooth appends a buffer, which is removed so DB stays at one buffer.
        doc.fftsmooth(0, 20, AlertQuestions::instance());
        doc.DB.pop_back();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FftSmoothDocument)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// Arguments: points, parts per interval.
void BM_SplineDocument(benchmark::State& state)
{
    VexaDocument doc;
    // Uneven spacing gives the spline unequal intervals between sorted X values.
    doc.DB.push_back(signal(int(state.range(0)), true));
    for (auto _ : state) {
        doc.spline(0, int(state.range(1)), 2, AlertQuestions::instance());
        benchmark::DoNotOptimize(doc.DB.back()->Y.data());
        doc.DB.pop_back();
    }
    // Items count input points, not the points the spline produces.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// The same 100000 points cut into 1 and into 10 parts per interval.
BENCHMARK(BM_SplineDocument)->Args({100000, 1})->Args({100000, 10})->Unit(benchmark::kMillisecond);

} // namespace

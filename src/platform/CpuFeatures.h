#pragma once

#include <atomic>
#include <utility>

// What the processor offers beyond what the program is built for. Every
// vector kernel asks here, and only here, which path to take, so one switch
// holds the whole program to narrower paths: the tests run each kernel with
// its vector path off and on and compare the results bit for bit.
namespace CpuFeatures {

// The widest paths the kernels may take, narrowest first.
enum class Width { Scalar, Avx2, Avx512 };

namespace detail {

struct Offered {
    bool avx = false;
    bool fma = false;
    bool avx2 = false;
    bool avx512 = false;
    bool avx512Bytes = false;
};

const Offered& offered();

inline constinit std::atomic<Width> limit{Width::Avx512};

inline bool within(Width w)
{
    return w <= limit.load(std::memory_order_relaxed);
}

} // namespace detail

// 256-bit registers. Not subject to the limit: it says whether their upper
// halves need clearing, which is true of the processor whatever path runs.
inline bool avx()
{
    return detail::offered().avx;
}

// Kernels built for AVX2 (and FMA, for those that fuse) may run.
inline bool avx2()
{
    return detail::offered().avx2 && detail::within(Width::Avx2);
}
inline bool fma()
{
    return detail::offered().fma && detail::within(Width::Avx2);
}

// Kernels built for AVX-512 F may run.
inline bool avx512()
{
    return detail::offered().avx512 && detail::within(Width::Avx512);
}

// AVX-512 with its byte permutations and compressions (F, BW, DQ, VBMI,
// VBMI2), and the bit instructions that go with them (BMI1, BMI2, POPCNT).
inline bool avx512Bytes()
{
    return detail::offered().avx512Bytes && detail::within(Width::Avx512);
}

// For tests: holds every kernel to paths no wider than `widest`, until the
// next call; Width::Avx512 gives back everything the processor offers.
inline void limitTo(Width widest)
{
    detail::limit.store(widest, std::memory_order_relaxed);
}

inline Width limit()
{
    return detail::limit.load(std::memory_order_relaxed);
}

// Plain loops that the compiler widens by itself are built twice, for the
// baseline and for AVX2 (the same operations in the same order, four
// doubles at a time), and run as the limit allows: `Loops::run` holds the
// loops and is marked VEXA_ALWAYS_INLINE, so that each build gets a copy.
#define VEXA_ALWAYS_INLINE __attribute__((always_inline)) inline

namespace detail {
#if defined(__x86_64__)
template <class Loops, class... Args> __attribute__((target("avx2"))) void avx2Build(Args&&... args)
{
    Loops::run(std::forward<Args>(args)...);
}
#endif
template <class Loops, class... Args> void baselineBuild(Args&&... args)
{
    Loops::run(std::forward<Args>(args)...);
}
} // namespace detail

template <class Loops, class... Args> void runWidest(Args&&... args)
{
#if defined(__x86_64__)
    if (avx2()) {
        detail::avx2Build<Loops>(std::forward<Args>(args)...);
        return;
    }
#endif
    detail::baselineBuild<Loops>(std::forward<Args>(args)...);
}

} // namespace CpuFeatures

#include "platform/CpuFeatures.h"

namespace CpuFeatures::detail {

namespace {

Offered read()
{
    Offered o;
#if defined(__x86_64__)
    // Asked for possibly before any constructor ran (a kernel reached from
    // another file's static initialiser): the features must be read first.
    __builtin_cpu_init();
    o.avx = __builtin_cpu_supports("avx");
    o.fma = __builtin_cpu_supports("fma");
    o.avx2 = __builtin_cpu_supports("avx2");
    o.avx512 = __builtin_cpu_supports("avx512f");
    o.avx512Bytes = o.avx512 && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq")
        && __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2")
        && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2")
        && __builtin_cpu_supports("popcnt");
#endif
    return o;
}

} // namespace

const Offered& offered()
{
    static const Offered o = read();
    return o;
}

} // namespace CpuFeatures::detail

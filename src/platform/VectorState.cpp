/*
 * Clears the upper halves of the AVX registers when the processor reports AVX; on other
 * architectures it does nothing.
 */
#include "platform/VectorState.h"

#include "platform/CpuFeatures.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace {

__attribute__((target("avx"))) void zeroUpper()
{
    _mm256_zeroupper();
}

} // namespace

void VectorState::clearUpper()
{
    // The feature check keeps this AVX instruction from running on processors without AVX.
    if (CpuFeatures::avx())
        zeroUpper();
}
#else
void VectorState::clearUpper()
{
}
#endif

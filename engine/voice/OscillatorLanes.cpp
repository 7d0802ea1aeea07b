#include "engine/voice/OscillatorLanes.h"

namespace oscillatorlanes
{
const Kernels& baselineKernels() noexcept;
#if defined (QUILLMERE_LANES_X86)
const Kernels& avx2Kernels() noexcept;
const Kernels& avx512Kernels() noexcept;
#endif

namespace
{
const Kernels& choose() noexcept
{
#if defined (QUILLMERE_LANES_X86)
    __builtin_cpu_init();

    if (__builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512dq") && __builtin_cpu_supports ("avx512vl"))
        return avx512Kernels();

    if (__builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma"))
        return avx2Kernels();
#endif
    return baselineKernels();
}
} // namespace

const Kernels& kernels() noexcept
{
    // Chosen on first use, which the processor's constructor makes on the message thread.
    static const Kernels& chosen = choose();
    return chosen;
}
} // namespace oscillatorlanes

/*
 * Tests the processor's features once and lists the kernel sets it can run, baseline first, then
 * by rising vector width.
 */
#include "engine/voice/OscillatorLanes.h"

namespace oscillatorlanes
{
namespace
{
KernelChoice choose() noexcept
{
    KernelChoice choice { { &baselineKernels(), nullptr, nullptr }, 1 };
#if defined (QUILLMERE_LANES_X86)
    __builtin_cpu_init();

    if (__builtin_cpu_supports ("avx2"))
        choice.sets[choice.count++] = &avx2Kernels();

    // All three features must be present; without AVX2 this set would take slot 1, so a slot
    // number does not identify a set.
    if (__builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512dq") && __builtin_cpu_supports ("avx512vl"))
        choice.sets[choice.count++] = &avx512Kernels();
#endif
    return choice;
}
} // namespace

const KernelChoice& kernelChoice() noexcept
{
    // A function-local static is built once, even under concurrent first calls, so callers may
    // keep its address.
    static const KernelChoice chosen = choose();
    return chosen;
}
} // namespace oscillatorlanes

#include "engine/voice/VoiceLanes.h"

#include "engine/voice/OscillatorLanes.h"

namespace voicelanes
{
namespace
{
KernelChoice choose() noexcept
{
    KernelChoice choice { { &baselineKernels(), nullptr, nullptr }, 1 };
#if defined (QUILLMERE_LANES_X86)
    // The same instruction sets as the oscillators': their choice has tested the processor.
    const auto& oscillators = oscillatorlanes::kernelChoice();

    for (int k = 1; k < oscillators.count; ++k)
    {
        const auto lanes = oscillators.sets[k]->lanes;

        if (lanes == avx2Kernels().lanes)
            choice.sets[choice.count++] = &avx2Kernels();
        else if (lanes == avx512Kernels().lanes)
            choice.sets[choice.count++] = &avx512Kernels();
    }
#endif
    return choice;
}
} // namespace

const KernelChoice& kernelChoice() noexcept
{
    static const KernelChoice chosen = choose();
    return chosen;
}

void processLanes (const Kernels& kernels, Chunk chunk, int numLanes) noexcept
{
    // Up to four vectors in one call: their recursions are independent, so they overlap.
    while (numLanes > 0)
    {
        const auto vectors = numLanes / kernels.lanes;
        const auto index = vectors >= 4 ? 2 : vectors >= 2 ? 1 : 0;
        kernels.process[index] (chunk);

        const auto done = kernels.lanes << index;
        chunk.firstLane += done;
        numLanes -= done;
    }
}
} // namespace voicelanes

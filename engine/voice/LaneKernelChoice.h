#pragma once

// The kernel sets a processor runs, narrowest first: the baseline's, then AVX2's and AVX-512's
// where the processor has them. A section with few lanes in use runs fastest at the narrowest
// width that holds them all.
template <typename Kernels>
struct LaneKernelChoice
{
    const Kernels* sets[3];
    int count;

    const Kernels& forLanes (int lanesInUse) const noexcept
    {
        for (int k = 0; k < count - 1; ++k)
            if (lanesInUse <= sets[k]->lanes)
                return *sets[k];

        return *sets[count - 1];
    }
};

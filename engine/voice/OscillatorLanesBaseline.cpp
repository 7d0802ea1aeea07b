// The oscillator lane kernels at 4 lanes, for the instruction set the whole build targets.
#define QUILLMERE_LANE_WIDTH 4
#define QUILLMERE_LANE_NAMESPACE oscillatorlanesbaseline
#define QUILLMERE_LANE_NAME "baseline"
#include "engine/voice/OscillatorLaneKernels.inl"

namespace oscillatorlanes
{
const Kernels& baselineKernels() noexcept
{
    return oscillatorlanesbaseline::kernelTable;
}
} // namespace oscillatorlanes

// The oscillator lane kernels at 8 lanes; the build compiles this file for avx2 alone.
#define QUILLMERE_LANE_WIDTH 8
#define QUILLMERE_LANE_NAMESPACE oscillatorlanesavx2
#define QUILLMERE_LANE_NAME "avx2"
#include "engine/voice/OscillatorLaneKernels.inl"

namespace oscillatorlanes
{
const Kernels& avx2Kernels() noexcept
{
    return oscillatorlanesavx2::kernelTable;
}
} // namespace oscillatorlanes

// The oscillator lane kernels at 16 lanes; the build compiles this file for avx512 alone.
#define QUILLMERE_LANE_WIDTH 16
#define QUILLMERE_LANE_NAMESPACE oscillatorlanesavx512
#define QUILLMERE_LANE_NAME "avx512"
#include "engine/voice/OscillatorLaneKernels.inl"

namespace oscillatorlanes
{
const Kernels& avx512Kernels() noexcept
{
    return oscillatorlanesavx512::kernelTable;
}
} // namespace oscillatorlanes

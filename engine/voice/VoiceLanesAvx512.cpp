// The voice lane kernels at 16 lanes, the build compiles this file for AVX-512.
#define QUILLMERE_LANE_WIDTH 16
#define QUILLMERE_LANE_NAME "avx512"
#define QUILLMERE_LANE_ACCESSOR avx512Kernels
#include "engine/voice/VoiceLaneKernels.inl"

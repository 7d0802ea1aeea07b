// The voice lane kernels at 8 lanes, the build compiles this file for AVX2.
#define QUILLMERE_LANE_WIDTH 8
#define QUILLMERE_LANE_NAME "avx2"
#define QUILLMERE_LANE_ACCESSOR avx2Kernels
#include "engine/voice/VoiceLaneKernels.inl"

// The voice lane kernels at 4 lanes, for the instruction set the whole build targets.
#define QUILLMERE_LANE_WIDTH 4
#define QUILLMERE_LANE_NAME "baseline"
#define QUILLMERE_LANE_ACCESSOR baselineKernels
#include "engine/voice/VoiceLaneKernels.inl"

#pragma once

#include "engine/voice/VoiceLanes.h"

// The voice filter's 2x oversampler: the framework's half-band polyphase IIR design (its
// `Oversampling` with one stage, normal quality and integer latency) and the latency-rounding
// delay of that mode, as coefficients for the lane kernels. They compute both with the framework's
// arithmetic in its order, so the oversampler sounds bit for bit the same.
voicelanes::Design designHalfBandOversampler();

#pragma once

#include "engine/voice/LaneKernelChoice.h"

#include <cstdint>

// The voice section of several voices at once, for kernels built once per instruction set like
// the oscillator lanes. The filter section has every voice's two channels side by side in lanes
// (voice v's left in lane 2v, its right in 2v + 1): the oversampler up, the drive and the
// character at twice the rate, the oversampler down, the latency-rounding delay and "Clean" at the
// voice's rate. The envelopes have one voice per lane.
// The stages both envelope modes go through, numbered as the lane kernels read them.
enum class EnvelopeStage : int
{
    idle,
    attack,
    decay,
    sustain,
    release
};

namespace voicelanes
{
// The analog envelope's attack aims at 1.3 and switches to the decay at 1.0; a decay or release
// ends within this of its target.
constexpr double envelopeAttackTarget = 1.3;
constexpr float envelopeStageThreshold = 0.0001f;

constexpr int maxVoices = 16;
constexpr int maxLanes = 2 * maxVoices;

// The framework's half-band designs at normal quality have these lengths (checked when the
// coefficients are taken over): all-pass sections of the direct path, and of the delayed path
// after its one-sample delay.
constexpr int upDirectSections = 3, upDelayedSections = 2;
constexpr int downDirectSections = 2, downDelayedSections = 2;

// The filter's coefficients that do not depend on the voice.
struct Design
{
    float upDirect[upDirectSections] {}, upDelayed[upDelayedSections] {};
    float downDirect[downDirectSections] {}, downDelayed[downDelayedSections] {};
    float thiranCoefficient = 0.0f;
    bool thiranDelay = false;
};

// The rows of every lane's states and chunk settings: the oversampler's first (up to the end of
// the latency-rounding delay), then the characters', then the drive's settings.
namespace row
{
constexpr int upDirect = 0;
constexpr int upDelayed = upDirect + upDirectSections;
constexpr int downDirect = upDelayed + upDelayedSections;
constexpr int downDelayed = downDirect + downDirectSections;
constexpr int downPrevious = downDelayed + downDelayedSections; // the delayed path's last output
constexpr int thiranInput = downPrevious + 1;                   // the delay's last input and output
constexpr int thiranOutput = thiranInput + 1;
constexpr int endOfOversampler = thiranOutput + 1;
constexpr int ladder = endOfOversampler; // four stages
constexpr int highPass = ladder + 4;     // the Acid feedback's high pass
constexpr int svf = highPass + 1;        // [stage][s1, s2]
constexpr int clean = svf + 4;           // [stage][s1, s2]
constexpr int numStates = clean + 4;
constexpr int driveGain = numStates;
constexpr int driveNormaliser = driveGain + 1;
constexpr int driveMix = driveNormaliser + 1;
constexpr int count = driveMix + 1;
} // namespace row

struct LaneStates
{
    alignas (64) float rows[row::count][maxLanes];
};

enum class Shaper
{
    none,
    ladder,
    acid,
    vintage
};

// One kernel call: lanes [firstLane, firstLane + the kernel's lanes) of a chunk. The signal,
// cutoffs and resonances are interleaved by sample with `stride` floats per sample (the cutoffs
// and resonances `settingsStride`: 0 when every lane's are held through the chunk); the signal
// is filtered in place; `oversampled` has room for twice its samples.
struct Chunk
{
    LaneStates* states = nullptr;
    const Design* design = nullptr;
    float* signal = nullptr;
    float* oversampled = nullptr;
    const float* cutoff = nullptr;
    const float* resonance = nullptr;
    int stride = 0;
    int settingsStride = 0;
    int firstLane = 0;
    int numSamples = 0;
    int mode = 0;       // FilterMode
    Shaper shaper = Shaper::none;
    bool drive = false;
    bool clean = false; // the "Clean" stages after the way down
    double sampleRate = 44100.0;
    float highPassCoefficient = 0.0f; // the Acid feedback's, at the oversampled rate
};

using ProcessFunction = void (*) (const Chunk& chunk);

// The filter and amplitude envelopes of up to maxVoices voices, one voice per lane: set 0 the
// filter envelope's, set 1 the amplitude envelope's, each in the mode it runs in.
struct EnvelopeLanes
{
    alignas (64) float level[2][maxVoices];
    alignas (64) float attack[2][maxVoices];  // the linear mode's rate or the analog mode's coefficient
    alignas (64) float decay[2][maxVoices];
    alignas (64) float release[2][maxVoices];
    alignas (64) float sustain[2][maxVoices];
    alignas (64) std::int32_t stage[2][maxVoices];  // EnvelopeStage
    alignas (64) std::int32_t analog[2][maxVoices]; // -1 in the analog mode, 0 in the linear
    alignas (64) float velocityGain[maxVoices];
    alignas (64) std::int32_t length[maxVoices]; // out: the samples up to the amplitude envelope's end
};

// Up to numSamples samples of lanes [0, numLanes), a whole number of the kernels' vectors: each
// sample's filter envelope value and gain (amplitude envelope × velocity gain), by sample with
// `stride` floats per sample. A lane stops after the sample its amplitude envelope ends on.
struct EnvelopeChunk
{
    EnvelopeLanes* lanes = nullptr;
    float* filterLevels = nullptr;
    float* gains = nullptr;
    int stride = 0;
    int numLanes = 0;
    int numSamples = 0;
};

using EnvelopeFunction = void (*) (const EnvelopeChunk& chunk);

struct Kernels
{
    ProcessFunction process[3]; // for 1, 2 and 4 vectors per call
    EnvelopeFunction envelopes;
    int lanes;                  // the vector width the kernels were built for
    const char* name;
};

const Kernels& baselineKernels() noexcept;
const Kernels& avx2Kernels() noexcept;
const Kernels& avx512Kernels() noexcept;

// The kernel sets this processor runs, as the oscillator lanes chose them.
using KernelChoice = LaneKernelChoice<Kernels>;

const KernelChoice& kernelChoice() noexcept;

// Runs the chunk's lanes [0, numLanes), numLanes a whole number of the kernels' vectors, in calls
// of up to four vectors each.
void processLanes (const Kernels& kernels, Chunk chunk, int numLanes) noexcept;
} // namespace voicelanes

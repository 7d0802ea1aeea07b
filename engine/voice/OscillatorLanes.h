#pragma once

#include "engine/voice/LaneKernelChoice.h"

#include <cstdint>

// One oscillator's voices (its unison stack, its centre and its extra thickening voices) laid side
// by side in lanes, for the kernels that render them at the processor's vector width. Phases are
// 32-bit integers in turns: they wrap exactly, so a long note never drifts.
namespace oscillatorlanes
{
// 16 stack voices, the centre and 6 extra voices, padded to whole vectors of up to 16 lanes.
constexpr int maxLanes = 32;
constexpr float turnsPerUnit = 4294967296.0f; // 2^32: a phase of one turn
constexpr int maxRunLength = 64;                // samples in one stretch at most
constexpr int laneRowLength = maxRunLength + 16; // one lane's values along a run, with room for a last whole vector
constexpr int tableSize = maxLanes * laneRowLength; // holds either layout of the per-sample tables

struct LaneBlock
{
    alignas (64) std::uint32_t phase[maxLanes];
    alignas (64) float increment[maxLanes];       // turns per sample before the pitch modulation
    alignas (64) std::uint32_t fixedStep[maxLanes]; // the integer step at multiplier 1 (0: held)
    alignas (64) float fixedDt[maxLanes];         // the clamped increment at multiplier 1
    alignas (64) float fixedInverseDt[maxLanes];
    alignas (64) std::int32_t advance[maxLanes];  // -1 for a lane whose phase moves, 0 for a held one
    alignas (64) float gainLeft[maxLanes];
    alignas (64) float gainRight[maxLanes];

    // Read only while the unison amount moves within a stretch, when the gains above are those
    // without the amount: the stack's and the centre's share of the mix, the extra voices'
    // positions per unit of amount (0 in mono and for the other lanes) and a mask of -1 on the
    // extra voices' lanes.
    alignas (64) float mixShare[maxLanes];
    alignas (64) float positionPerAmount[maxLanes];
    alignas (64) std::int32_t extraMask[maxLanes];
    int numLanes = 0; // in use, a whole number of vectors
};

// Per-sample inputs of a stretch of samples. `multiplier` is null when every sample's is 1: the
// ways along the samples take that case, the ways per sample a multiplier.
struct StretchInputs
{
    const float* multiplier = nullptr;
    const float* fmIndex = nullptr; // null without FM
    int start = 0;
    int end = 0;
    // With a moving unison amount: the clamped amount and the power normalisation of each sample,
    // and (with a multiplier) the extra voices' increment per sample, in rows of numLanes from
    // sample 0 (the other lanes' entries are not read).
    const float* unisonAmount = nullptr;
    const float* unisonNorm = nullptr;
    const float* incrementPerSample = nullptr;
    // With a moving unison amount and no multiplier, along the samples: the extra voices' phases
    // before each sample and their clamped increments, in rows of laneRowLength per lane from
    // sample 0 (the other lanes' rows are not read, and the extra voices' phases are not moved).
    const std::uint32_t* phaseAlongSamples = nullptr;
    const float* incrementAlongSamples = nullptr;
};

// Renders samples start..end-1 of the lanes: the gain-weighted sums into left and right (which
// are written, not added to) and every moving phase advanced by its step.
using RenderFunction = void (*) (LaneBlock& block, const StretchInputs& inputs, float* left, float* right);

// The ways through a stretch: lane by lane per sample, with a multiplier; the same with a moving
// unison amount; and sample vectors lane by lane for steps that hold through the stretch, or that
// only the unison amount moves.
enum Way
{
    perSample = 0,
    movingAmount = 1,
    heldSteps = 2,
    movingAlongSamples = 3
};

// One extra voice's steps and increments along a run at a moving unison amount, from its pitch
// ratios: exactly the integer step and the increment of a held amount at each sample, 0 and `held`
// where the amount is 0. For increments the clamp leaves alone; whole vectors: the inputs and
// outputs hold maxRunLength values.
using ExtraStepsFunction = void (*) (const double* ratio, const float* amount, double centreIncrement, float held,
                                     int numSamples, std::uint32_t* steps, float* increments);

struct Kernels
{
    RenderFunction tone[3][2][4]; // [sine, square, saw][without, with FM][way]
    ExtraStepsFunction extraSteps;
    int lanes;                 // the vector width the kernels were built for
    const char* name;
};

// The kernel sets, one per instruction set; the wider two exist only in x86-64 builds.
const Kernels& baselineKernels() noexcept;
const Kernels& avx2Kernels() noexcept;
const Kernels& avx512Kernels() noexcept;

using KernelChoice = LaneKernelChoice<Kernels>;

// Worked out once, on first use (the processor's construction, on the message thread).
const KernelChoice& kernelChoice() noexcept;
} // namespace oscillatorlanes

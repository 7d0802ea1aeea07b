// The lane kernels, written once with the compiler's vector types and built once per instruction
// set: the including file defines QUILLMERE_LANE_WIDTH (lanes per vector), QUILLMERE_LANE_NAME and
// QUILLMERE_LANE_ACCESSOR (the function that hands out its table) and compiles for its set. Single precision, no branch on a
// lane, no library call.

#include "engine/voice/OscillatorLanes.h"

#include <cstring>

namespace
{
using namespace oscillatorlanes;

constexpr int width = QUILLMERE_LANE_WIDTH;
typedef float VF __attribute__ ((vector_size (width * 4)));
typedef std::int32_t VI __attribute__ ((vector_size (width * 4)));
typedef std::uint32_t VU __attribute__ ((vector_size (width * 4)));

constexpr float twoPi = 6.283185307179586f;

inline VF splat (float x) noexcept { return VF {} + x; }

inline VF load (const float* p) noexcept
{
    VF v;
    std::memcpy (&v, p, sizeof (v));
    return v;
}

inline VU loadU (const std::uint32_t* p) noexcept
{
    VU v;
    std::memcpy (&v, p, sizeof (v));
    return v;
}

inline VI loadI (const std::int32_t* p) noexcept
{
    VI v;
    std::memcpy (&v, p, sizeof (v));
    return v;
}

inline VF select (VI mask, VF a, VF b) noexcept
{
    return (VF) (((VI) a & mask) | ((VI) b & ~mask));
}

inline VF minF (VF a, VF b) noexcept { return select (a < b, a, b); }
inline VF maxF (VF a, VF b) noexcept { return select (a > b, a, b); }
inline VF absF (VF a) noexcept { return (VF) ((VI) a & 0x7fffffff); }

// sin (2 pi p) for p in [-0.5, 0.5]: folded to [-0.25, 0.25], then the Taylor series to x^13,
// accurate to about 1e-8 there.
inline VF sinTurns (VF p) noexcept
{
    const auto folded = select (p > 0.25f, 0.5f - p, select (p < -0.25f, -0.5f - p, p));
    const auto x = folded * twoPi;
    const auto x2 = x * x;
    return x * (1.0f + x2 * (-1.0f / 6.0f + x2 * (1.0f / 120.0f + x2 * (-1.0f / 5040.0f + x2 * (1.0f / 362880.0f
           + x2 * (-1.0f / 39916800.0f + x2 * (1.0f / 6227020800.0f)))))));
}

// An integer phase as turns in [-0.5, 0.5) and in [0, 1).
inline VF signedTurns (VU phase) noexcept { return __builtin_convertvector ((VI) phase, VF) * (1.0f / turnsPerUnit); }
inline VF unsignedTurns (VU phase) noexcept
{
    return __builtin_convertvector ((VI) (phase >> 8), VF) * (1.0f / 16777216.0f);
}

// The fractional part of a value in (-1, 2).
inline VF fractionOfNear (VF x) noexcept
{
    return x + select (x < 0.0f, splat (1.0f), select (x >= 1.0f, splat (-1.0f), VF {}));
}

// The polynomial step correction around a wrap at t = 0, non-zero only within dt of the step.
inline VF polyBlep (VF t, VF dt, VF inverseDt) noexcept
{
    const auto x = t * inverseDt;
    const auto y = (t - 1.0f) * inverseDt;
    const auto rising = 2.0f * x - x * x - 1.0f;
    const auto falling = y * y + 2.0f * y + 1.0f;
    return select (t < dt, rising, VF {}) + select (t > 1.0f - dt, falling, VF {});
}

template <int waveform> // 0 sine, 1 square, 2 saw
inline VF tone (VF phi, VF dt, VF inverseDt) noexcept
{
    if constexpr (waveform == 0)
    {
        return sinTurns (phi - select (phi >= 0.5f, splat (1.0f), VF {}));
    }
    else if constexpr (waveform == 1)
    {
        const auto low = phi < 0.5f;
        const auto shifted = phi + select (low, splat (0.5f), splat (-0.5f));
        return select (low, splat (1.0f), splat (-1.0f)) + polyBlep (phi, dt, inverseDt)
               - polyBlep (shifted, dt, inverseDt);
    }
    else
    {
        return 2.0f * phi - 1.0f - polyBlep (phi, dt, inverseDt);
    }
}

// The sum of n floats by halving: a few vector additions instead of a chain of n - 1.
template <int n>
inline float sumOf (const float* p) noexcept
{
    if constexpr (n == 2)
    {
        return p[0] + p[1];
    }
    else
    {
        typedef float Half __attribute__ ((vector_size (sizeof (float) * (std::size_t) (n / 2))));
        Half low, high;
        std::memcpy (&low, p, sizeof (Half));
        std::memcpy (&high, p + n / 2, sizeof (Half));
        const Half sum = low + high;
        float halves[(std::size_t) (n / 2)];
        std::memcpy (halves, &sum, sizeof (Half));
        return sumOf<n / 2> (halves);
    }
}

inline float sumLanes (VF v) noexcept
{
    float lanes[width];
    std::memcpy (lanes, &v, sizeof (v));
    return sumOf<width> (lanes);
}

// One waveform's values at integer phases, with self-FM of index fm when withFm.
template <int waveform, bool withFm>
inline VF laneValue (VU phase, VF dt, VF inverseDt, VF fm) noexcept
{
    if constexpr (withFm)
    {
        const auto sine = sinTurns (signedTurns (phase));
        const auto cosine = sinTurns (signedTurns (phase + 0x40000000u));
        const auto phi = fractionOfNear (unsignedTurns (phase) + fm * sine);
        const auto stretch = 1.0f + twoPi * fm * cosine;
        const auto d = minF (maxF (absF (stretch) * dt, splat (0.000001f)), splat (0.45f));
        return tone<waveform> (phi, d, 1.0f / d);
    }
    else if constexpr (waveform == 0)
    {
        return sinTurns (signedTurns (phase));
    }
    else
    {
        return tone<waveform> (unsignedTurns (phase), dt, inverseDt);
    }
}

template <int waveform, bool withFm, bool movingAmount>
void render (LaneBlock& b, const StretchInputs& in, float* left, float* right)
{
    constexpr int maxVectors = maxLanes / width;
    const auto vectors = b.numLanes / width;
    VU phase[maxVectors];

    for (int v = 0; v < vectors; ++v)
        phase[v] = loadU (b.phase + v * width);

    for (int i = in.start; i < in.end; ++i)
    {
        VF sumLeft {}, sumRight {};
        const auto amount = splat (movingAmount ? in.unisonAmount[i] : 0.0f);
        const auto norm = splat (movingAmount ? in.unisonNorm[i] : 1.0f);

        for (int v = 0; v < vectors; ++v)
        {
            const auto o = v * width;
            VF dt, inverseDt;
            VU step;
            auto gainLeft = load (b.gainLeft + o);
            auto gainRight = load (b.gainRight + o);

            if constexpr (movingAmount)
            {
                // The extra voices' place follows the amount and their level the amount and the
                // normalisation, the other voices' level the normalisation.
                const auto extra = loadI (b.extraMask + o);
                const auto position = load (b.positionPerAmount + o) * amount;
                const auto weight = select (extra, amount, load (b.mixShare + o)) * norm;
                gainLeft = gainLeft * (1.0f - maxF (position, VF {})) * weight;
                gainRight = gainRight * (1.0f + minF (position, VF {})) * weight;
                // The extra voices' increments come per sample, the others' hold; an amount of 0
                // holds the extra voices.
                const auto row = i * b.numLanes + o;
                const auto moves = loadI (b.advance + o) & ((amount > 0.0f) | ~extra);
                const auto increment = select (extra, load (in.incrementPerSample + row), load (b.increment + o));
                dt = minF (maxF (in.multiplier[i] * increment, splat (0.000001f)), splat (0.45f));
                step = (VU) (__builtin_convertvector (dt * turnsPerUnit, VI) & moves);
                inverseDt = 1.0f / dt;
            }
            else
            {
                dt = minF (maxF (in.multiplier[i] * load (b.increment + o), splat (0.000001f)), splat (0.45f));
                step = (VU) (__builtin_convertvector (dt * turnsPerUnit, VI) & loadI (b.advance + o));
                inverseDt = 1.0f / dt;
            }

            const auto value = laneValue<waveform, withFm> (phase[v], dt, inverseDt, splat (withFm ? in.fmIndex[i] : 0.0f));

            sumLeft += gainLeft * value;
            sumRight += gainRight * value;
            phase[v] += step;
        }

        left[i] = sumLanes (sumLeft);
        right[i] = sumLanes (sumRight);
    }

    for (int v = 0; v < vectors; ++v)
        std::memcpy (b.phase + v * width, &phase[v], sizeof (VU));
}

// 0, 1, 2, ... in the lanes: a vector's samples counted from its first.
inline VU indices() noexcept
{
    VU v {};

    for (int k = 0; k < width; ++k)
        v[k] = (std::uint32_t) k;

    return v;
}

// Lanes whose steps hold through the stretch (no pitch modulation, one unison amount): a lane's
// phase at any sample is its phase plus a multiple of its step, so the vectors run along the
// samples, lane after lane, and each sample's sum comes in lane order whatever the width.
template <int waveform, bool withFm>
void renderBySamples (LaneBlock& b, const StretchInputs& in, float* left, float* right)
{
    const auto count = in.end - in.start;
    const auto vectors = (count + width - 1) / width;
    alignas (64) float sumLeft[maxRunLength] {};
    alignas (64) float sumRight[maxRunLength] {};
    alignas (64) float fm[maxRunLength] {};

    if constexpr (withFm)
        std::memcpy (fm, in.fmIndex + in.start, sizeof (float) * (std::size_t) count);

    const auto sampleIndex = indices();

    for (int lane = 0; lane < b.numLanes; ++lane)
    {
        const auto step = b.fixedStep[lane];
        const auto startPhase = b.phase[lane];
        b.phase[lane] = startPhase + step * (std::uint32_t) count;

        // A silent lane only moves on (the centre under a full stack, the padding).
        if (b.gainLeft[lane] == 0.0f && b.gainRight[lane] == 0.0f)
            continue;

        auto phase = startPhase + sampleIndex * step;
        const auto stride = step * (std::uint32_t) width;
        const auto dt = splat (b.fixedDt[lane]), inverseDt = splat (b.fixedInverseDt[lane]);
        const auto gainLeft = splat (b.gainLeft[lane]), gainRight = splat (b.gainRight[lane]);

        for (int v = 0; v < vectors; ++v)
        {
            const auto o = v * width;
            const auto value = laneValue<waveform, withFm> (phase, dt, inverseDt, load (fm + o));
            const auto l = load (sumLeft + o) + gainLeft * value;
            const auto r = load (sumRight + o) + gainRight * value;
            std::memcpy (sumLeft + o, &l, sizeof (l));
            std::memcpy (sumRight + o, &r, sizeof (r));
            phase += stride;
        }
    }

    std::memcpy (left + in.start, sumLeft, sizeof (float) * (std::size_t) count);
    std::memcpy (right + in.start, sumRight, sizeof (float) * (std::size_t) count);
}

// A moving unison amount without a multiplier, along the samples as above: the stack's and the
// centre's phases move by their fixed steps, the extra voices' phases come worked out per sample;
// every lane's gain follows the amount per sample as in the per-sample way.
template <int waveform, bool withFm>
void renderMovingAlongSamples (LaneBlock& b, const StretchInputs& in, float* left, float* right)
{
    const auto count = in.end - in.start;
    const auto vectors = (count + width - 1) / width;
    alignas (64) float sumLeft[maxRunLength] {};
    alignas (64) float sumRight[maxRunLength] {};
    alignas (64) float fm[maxRunLength] {};
    alignas (64) float amount[maxRunLength] {};
    alignas (64) float norm[maxRunLength] {};

    if constexpr (withFm)
        std::memcpy (fm, in.fmIndex + in.start, sizeof (float) * (std::size_t) count);

    std::memcpy (amount, in.unisonAmount + in.start, sizeof (float) * (std::size_t) count);
    std::memcpy (norm, in.unisonNorm + in.start, sizeof (float) * (std::size_t) count);

    const auto sampleIndex = indices();

    for (int lane = 0; lane < b.numLanes; ++lane)
    {
        const auto extra = b.extraMask[lane] != 0;
        const auto step = b.fixedStep[lane];
        const auto startPhase = b.phase[lane];

        if (! extra)
        {
            b.phase[lane] = startPhase + step * (std::uint32_t) count;

            if (b.mixShare[lane] == 0.0f || (b.gainLeft[lane] == 0.0f && b.gainRight[lane] == 0.0f))
                continue;
        }

        auto phase = startPhase + sampleIndex * step;
        const auto stride = step * (std::uint32_t) width;
        const auto* const phaseRow = in.phaseAlongSamples + lane * laneRowLength + in.start;
        const auto* const incrementRow = in.incrementAlongSamples + lane * laneRowLength + in.start;
        const auto fixedDt = splat (b.fixedDt[lane]), fixedInverseDt = splat (b.fixedInverseDt[lane]);
        const auto baseLeft = splat (b.gainLeft[lane]), baseRight = splat (b.gainRight[lane]);
        const auto position = splat (b.positionPerAmount[lane]), share = splat (b.mixShare[lane]);

        for (int v = 0; v < vectors; ++v)
        {
            const auto o = v * width;
            const auto a = load (amount + o);
            VF dt = fixedDt, inverseDt = fixedInverseDt, weight;
            auto p = position;

            if (extra)
            {
                phase = loadU (phaseRow + o);
                dt = load (incrementRow + o);
                inverseDt = 1.0f / dt;
                p = position * a;
                weight = a * load (norm + o);
            }
            else
            {
                weight = share * load (norm + o);
            }

            const auto value = laneValue<waveform, withFm> (phase, dt, inverseDt, load (fm + o));
            const auto gainLeft = baseLeft * (1.0f - maxF (p, VF {})) * weight;
            const auto gainRight = baseRight * (1.0f + minF (p, VF {})) * weight;
            const auto l = load (sumLeft + o) + gainLeft * value;
            const auto r = load (sumRight + o) + gainRight * value;
            std::memcpy (sumLeft + o, &l, sizeof (l));
            std::memcpy (sumRight + o, &r, sizeof (r));
            phase += stride;
        }
    }

    std::memcpy (left + in.start, sumLeft, sizeof (float) * (std::size_t) count);
    std::memcpy (right + in.start, sumRight, sizeof (float) * (std::size_t) count);
}

typedef double VD __attribute__ ((vector_size (width * 8)));

void extraSteps (const double* ratio, const float* amount, double centreIncrement, float held, int numSamples,
                 std::uint32_t* steps, float* increments)
{
    for (int i = 0; i < numSamples; i += width)
    {
        VD r;
        std::memcpy (&r, ratio + i, sizeof (r));
        // The rounding of the scalar code: the increment is below half a turn, so the 32-bit
        // conversion truncates as the 64-bit one would. (The double vectors may be wider than a
        // register: no function takes or returns them.)
        const auto clamped = centreIncrement * r;
        const auto turns = __builtin_convertvector (clamped * 4294967296.0 + 0.5, VI);
        const auto moves = load (amount + i) > 0.0f;
        const auto step = (VU) (turns & moves);
        const auto narrow = select (moves, __builtin_convertvector (clamped, VF), splat (held));
        std::memcpy (steps + i, &step, sizeof (step));
        std::memcpy (increments + i, &narrow, sizeof (narrow));
    }
}

const Kernels kernelTable {
    { { { render<0, false, false>, render<0, false, true>, renderBySamples<0, false>,
          renderMovingAlongSamples<0, false> },
        { render<0, true, false>, render<0, true, true>, renderBySamples<0, true>,
          renderMovingAlongSamples<0, true> } },
      { { render<1, false, false>, render<1, false, true>, renderBySamples<1, false>,
          renderMovingAlongSamples<1, false> },
        { render<1, true, false>, render<1, true, true>, renderBySamples<1, true>,
          renderMovingAlongSamples<1, true> } },
      { { render<2, false, false>, render<2, false, true>, renderBySamples<2, false>,
          renderMovingAlongSamples<2, false> },
        { render<2, true, false>, render<2, true, true>, renderBySamples<2, true>,
          renderMovingAlongSamples<2, true> } } },
    extraSteps,
    width,
    QUILLMERE_LANE_NAME
};
} // namespace

namespace oscillatorlanes
{
const Kernels& QUILLMERE_LANE_ACCESSOR() noexcept
{
    return kernelTable;
}
} // namespace oscillatorlanes

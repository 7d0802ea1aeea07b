// The voice filter's lane kernels, written once with the compiler's vector types and built once
// per instruction set: the including file defines QUILLMERE_LANE_WIDTH (lanes per vector),
// QUILLMERE_LANE_NAME and QUILLMERE_LANE_ACCESSOR (the function that hands out its table) and
// compiles for its set. Every lane computes what the one-voice filter computed for its channel, in
// the same order; the coefficients are worked out again only for a vector whose cutoff or
// resonance moved.

#include "engine/voice/VoiceLaneMath.h"
#include "engine/voice/VoiceLanes.h"
#include "engine/voice/FilterTypes.h"

#include <cmath>

namespace
{
using namespace voicelanes;
using namespace voicelanemath;

constexpr int width = QUILLMERE_LANE_WIDTH;
using VF = Vectors<width>::F;
using VI = Vectors<width>::I;

inline VF splat (float x) noexcept { return VF {} + x; }
inline VF load (const float* p) noexcept { return loadVector<VF> (p); }
inline void store (float* p, VF v) noexcept { storeVector (p, v); }

inline size_t lanesOf (int k) noexcept { return (size_t) (k * width); }

inline bool anyLane (VI mask) noexcept
{
    std::int32_t bits = 0;

    for (int j = 0; j < width; ++j)
        bits |= mask[j];

    return bits != 0;
}

// The row's vectors of this call's lanes.
struct Rows
{
    float (*rows)[maxLanes];
    int firstLane;

    float* at (int rowIndex, int k) const noexcept { return &rows[(size_t) rowIndex][(size_t) firstLane + lanesOf (k)]; }
};

// One first-order all-pass section of the half-band paths: out = a x + s, s = x − a out.
inline VF allPass (VF x, VF a, VF& s) noexcept
{
    const auto out = a * x + s;
    s = x - a * out;
    return out;
}

template <int K>
void upsample (const Chunk& c) noexcept
{
    const Rows rows { c.states->rows, c.firstLane };
    VF a[(size_t) upDirectSections], b[(size_t) upDelayedSections];
    VF direct[(size_t) K][(size_t) upDirectSections], delayed[(size_t) K][(size_t) upDelayedSections];

    for (int n = 0; n < upDirectSections; ++n)
        a[n] = splat (c.design->upDirect[n]);

    for (int n = 0; n < upDelayedSections; ++n)
        b[n] = splat (c.design->upDelayed[n]);

    for (int k = 0; k < K; ++k)
    {
        for (int n = 0; n < upDirectSections; ++n)
            direct[k][n] = load (rows.at (row::upDirect + n, k));

        for (int n = 0; n < upDelayedSections; ++n)
            delayed[k][n] = load (rows.at (row::upDelayed + n, k));
    }

    for (int i = 0; i < c.numSamples; ++i)
    {
        const auto* in = c.signal + (size_t) i * (size_t) c.stride + c.firstLane;
        auto* even = c.oversampled + (size_t) (2 * i) * (size_t) c.stride + c.firstLane;
        auto* odd = even + c.stride;

        for (int k = 0; k < K; ++k)
        {
            const auto x = load (in + lanesOf (k));
            auto d = x, l = x;

            for (int n = 0; n < upDirectSections; ++n)
                d = allPass (d, a[n], direct[k][n]);

            for (int n = 0; n < upDelayedSections; ++n)
                l = allPass (l, b[n], delayed[k][n]);

            store (even + lanesOf (k), d);
            store (odd + lanesOf (k), l);
        }
    }

    for (int k = 0; k < K; ++k)
    {
        for (int n = 0; n < upDirectSections; ++n)
            store (rows.at (row::upDirect + n, k), direct[k][n]);

        for (int n = 0; n < upDelayedSections; ++n)
            store (rows.at (row::upDelayed + n, k), delayed[k][n]);
    }
}

// The ladder of the "Ladder" and "Acid" characters, lane by lane as LadderFilter.
template <bool isAcid>
struct LadderLanes
{
    VF s[4], highPass;
    VF g1Stage, gStage, feedback, inputGain, compensation;

    VF lastResonance = VF {} - 1.0f;

    void setCoefficients (VF cutoff, VF resonance, float oversampledRate, float highPassCoefficient) noexcept
    {
        constexpr auto pi = 3.14159265358979323846f;
        const auto g = tanOfFloat<width> (pi * minLanes (cutoff, 0.49f * oversampledRate) / oversampledRate);
        const auto g1 = isAcid ? 2.0f * g : g;
        g1Stage = g1 / (1.0f + g1);
        gStage = g / (1.0f + g);
        const auto gTotal = gStage * gStage * gStage * g1Stage;

        // Mostly only the cutoff moves: the square root for the feedback only on a new resonance.
        if (anyLane (resonance != lastResonance))
        {
            auto r = clampLanes ((resonance - 0.707f) / 9.293f, 0.0f, 1.0f);

            for (int j = 0; j < width; ++j)
                r[j] = std::sqrt (r[j]);

            feedback = r * (isAcid ? 4.8f : 4.15f);
            compensation = isAcid ? splat (1.0f) : 1.0f + 0.6f * feedback;
            lastResonance = resonance;
        }

        const auto gt = isAcid ? gTotal * (1.0f - highPassCoefficient) : gTotal;
        inputGain = 0.7f / (1.0f + feedback * gt);
    }

    template <int mode>
    VF process (VF x, float highPassCoefficient) noexcept
    {
        constexpr float ladderGain[] = { 1.38f, 1.57f, 1.12f, 1.16f, 0.65f, 0.457f };
        constexpr float acidGain[] = { 1.40f, 0.87f, 1.16f, 1.20f, 0.589f, 0.394f };
        const auto G1 = g1Stage;
        const auto G = gStage;

        auto S = (((1.0f - G1) * s[0] * G + (1.0f - G) * s[1]) * G + (1.0f - G) * s[2]) * G + (1.0f - G) * s[3];

        if constexpr (isAcid)
            S = (S - highPass) * (1.0f - highPassCoefficient);

        const auto u = fastTanhLanes ((x - feedback * S) * inputGain) * (1.0f / 0.7f);

        auto v = (u - s[0]) * G1;
        const auto y1 = s[0] + v;
        s[0] = y1 + v;
        v = (y1 - s[1]) * G;
        const auto y2 = s[1] + v;
        s[1] = y2 + v;
        v = (y2 - s[2]) * G;
        const auto y3 = s[2] + v;
        s[2] = y3 + v;
        v = (y3 - s[3]) * G;
        const auto y4 = s[3] + v;
        s[3] = y4 + v;

        if constexpr (isAcid)
            highPass += 2.0f * (y4 - highPass) * highPassCoefficient;

        constexpr auto gain = isAcid ? acidGain[mode] : ladderGain[mode];

        if constexpr (mode == (int) FilterMode::lowCut12)
            return (u - 2.0f * y1 + y2) * gain;
        else if constexpr (mode == (int) FilterMode::lowCut24)
            return (u - 4.0f * y1 + 6.0f * y2 - 4.0f * y3 + y4) * gain;
        else if constexpr (mode == (int) FilterMode::highCut12)
            return y2 * compensation * gain;
        else if constexpr (mode == (int) FilterMode::highCut24)
            return y4 * compensation * gain;
        else if constexpr (mode == (int) FilterMode::bandPass12)
            return (y1 - y2) * 2.0f * compensation * gain;
        else
            return (y2 - 2.0f * y3 + y4) * 4.0f * compensation * gain;
    }

    void load (const Rows& rows, int k) noexcept
    {
        for (int n = 0; n < 4; ++n)
            s[n] = ::load (rows.at (row::ladder + n, k));

        highPass = ::load (rows.at (row::highPass, k));
    }

    void store (const Rows& rows, int k) const noexcept
    {
        for (int n = 0; n < 4; ++n)
            ::store (rows.at (row::ladder + n, k), s[n]);

        ::store (rows.at (row::highPass, k), highPass);
    }
};

// The "Vintage SVF" character: a trapezoidal state-variable filter whose band-pass integrator
// saturates. The 24 dB modes run two stages that form a fourth-order Butterworth pair at
// resonance 0.707, the resonance acting on the second stage only.
struct VintageLanes
{
    VF s1[2], s2[2]; // [stage]
    VF g, twoK[2], feedback[2], normaliser[2];

    template <int mode>
    void setCoefficients (VF cutoff, VF resonance, float oversampledRate, float) noexcept
    {
        constexpr auto pi = 3.14159265358979323846f;
        g = tanOfFloat<width> (pi * minLanes (cutoff, 0.49f * oversampledRate) / oversampledRate);
        const auto r = clampLanes (resonance, 0.1f, 10.0f);

        // 0.9238729 = 1 / (2 × 0.5412): the damping of the low-Q half of a fourth-order Butterworth;
        // 1.3066 / 0.7071 lifts the resonance of the high-Q half to match at r = 0.707.
        const VF k[] = { isSteepFilterMode (mode) ? splat (0.9238729f) : 1.0f / (2.0f * r),
                         1.0f / (2.0f * r * 1.3066f / 0.7071f) };

        for (int i = 0; i < 2; ++i)
        {
            twoK[i] = 2.0f * k[i];
            feedback[i] = twoK[i] + g;
            normaliser[i] = 1.0f / (1.0f + twoK[i] * g + g * g);
        }
    }

    template <int mode>
    VF stage (VF x, int i) noexcept
    {
        const auto hp = (x - feedback[i] * s1[i] - s2[i]) * normaliser[i];
        const auto bp = fastTanhLanes ((hp * g + s1[i]) * 0.35f) * (1.0f / 0.35f);
        s1[i] = 2.0f * bp - s1[i];
        const auto t = bp * g;
        const auto lp = t + s2[i];
        s2[i] += 2.0f * t;

        if constexpr (mode == (int) FilterMode::lowCut12 || mode == (int) FilterMode::lowCut24)
            return hp;
        else if constexpr (mode == (int) FilterMode::highCut12 || mode == (int) FilterMode::highCut24)
            return lp;
        else
            return twoK[i] * bp * 0.81f;
    }

    template <int mode>
    VF process (VF x, float) noexcept
    {
        const auto y = stage<mode> (x, 0);

        if constexpr (isSteepFilterMode (mode))
            return stage<mode> (y, 1);
        else
            return y;
    }

    void load (const Rows& rows, int k) noexcept
    {
        for (int i = 0; i < 2; ++i)
        {
            s1[i] = ::load (rows.at (row::svf + 2 * i, k));
            s2[i] = ::load (rows.at (row::svf + 2 * i + 1, k));
        }
    }

    void store (const Rows& rows, int k) const noexcept
    {
        for (int i = 0; i < 2; ++i)
        {
            ::store (rows.at (row::svf + 2 * i, k), s1[i]);
            ::store (rows.at (row::svf + 2 * i + 1, k), s2[i]);
        }
    }
};

// The drive alone: passes the signal on.
struct NoShaper
{
    template <int>
    void setCoefficients (VF, VF, float, float) noexcept {}
    template <int>
    VF process (VF x, float) noexcept { return x; }
    void load (const Rows&, int) noexcept {}
    void store (const Rows&, int) const noexcept {}
};

template <typename Filter, int mode>
inline void setFilterCoefficients (Filter& f, VF cutoff, VF resonance, float rate, float highPassCoefficient) noexcept
{
    if constexpr (std::is_same_v<Filter, VintageLanes> || std::is_same_v<Filter, NoShaper>)
        f.template setCoefficients<mode> (cutoff, resonance, rate, highPassCoefficient);
    else
        f.setCoefficients (cutoff, resonance, rate, highPassCoefficient);
}

// The drive and the character at the oversampled rate, two samples per cutoff and resonance.
template <int K, int mode, typename Filter, bool useDrive>
void shape (const Chunk& c) noexcept
{
    const Rows rows { c.states->rows, c.firstLane };
    const auto rate = (float) (2.0 * c.sampleRate);
    const auto highPassCoefficient = c.highPassCoefficient;
    Filter filters[(size_t) K];
    VF lastCutoff[(size_t) K], lastResonance[(size_t) K], driveGain[(size_t) K], driveNormaliser[(size_t) K], driveMix[(size_t) K];

    for (int k = 0; k < K; ++k)
    {
        filters[k].load (rows, k);
        lastCutoff[k] = lastResonance[k] = splat (-1.0f);
        driveGain[k] = load (rows.at (row::driveGain, k));
        driveNormaliser[k] = load (rows.at (row::driveNormaliser, k));
        driveMix[k] = load (rows.at (row::driveMix, k));
    }

    for (int m = 0; m < c.numSamples; ++m)
    {
        const auto settingsOffset = (size_t) m * (size_t) c.settingsStride + (size_t) c.firstLane;

        for (int k = 0; k < K; ++k)
        {
            const auto cutoff = load (c.cutoff + settingsOffset + lanesOf (k));
            const auto resonance = load (c.resonance + settingsOffset + lanesOf (k));

            if (anyLane ((cutoff != lastCutoff[k]) | (resonance != lastResonance[k])))
            {
                setFilterCoefficients<Filter, mode> (filters[k], cutoff, resonance, rate, highPassCoefficient);
                lastCutoff[k] = cutoff;
                lastResonance[k] = resonance;
            }
        }

        for (int j = 0; j < 2; ++j)
        {
            auto* data = c.oversampled + (size_t) (2 * m + j) * (size_t) c.stride + c.firstLane;

            for (int k = 0; k < K; ++k)
            {
                auto v = load (data + lanesOf (k));

                if constexpr (useDrive)
                    v = driveLanes<width> (v, driveGain[k], driveNormaliser[k], driveMix[k]);

                store (data + lanesOf (k), filters[k].template process<mode> (v, highPassCoefficient));
            }
        }
    }

    for (int k = 0; k < K; ++k)
        filters[k].store (rows, k);
}

// The "Clean" character: two topology-preserving state-variable stages (the second for the 24 dB
// modes) that share one cutoff and resonance, in the same precisions as the framework's
// state-variable filter, whose sound this keeps.
struct CleanLanes
{
    VF s1[2], s2[2];
    VF g, h, r2;

    void setCoefficients (VF cutoff, VF resonance, double rate) noexcept
    {
        using V = Vectors<width>;
        constexpr auto pi = 3.14159265358979323846;
        const V::D warped = pi * __builtin_convertvector (cutoff, V::D) / rate;
        V::D tangent;
        tanLanes<V::D, V::L> (warped, tangent);
        g = __builtin_convertvector (tangent, VF);
        r2 = __builtin_convertvector (1.0 / __builtin_convertvector (resonance, V::D), VF);
        const auto damping = __builtin_convertvector (r2 * g, V::D);
        const auto square = __builtin_convertvector (g * g, V::D);
        h = __builtin_convertvector (1.0 / (1.0 + damping + square), VF);
    }

    template <int type> // 0 low-pass, 1 band-pass, 2 high-pass
    VF process (int i, VF x) noexcept
    {
        const auto yHP = h * (x - s1[i] * (g + r2) - s2[i]);
        const auto yBP = yHP * g + s1[i];
        s1[i] = yHP * g + yBP;
        const auto yLP = yBP * g + s2[i];
        s2[i] = yBP * g + yLP;

        if constexpr (type == 0)
            return yLP;
        else if constexpr (type == 1)
            return yBP;
        else
            return yHP;
    }
};

// The way down, the latency-rounding delay and, for "Clean", its stages at the voice's rate.
template <int K, int mode, bool clean>
void downsample (const Chunk& c) noexcept
{
    constexpr auto steep = isSteepFilterMode (mode);
    constexpr int type = mode <= (int) FilterMode::lowCut24 ? 2 : mode <= (int) FilterMode::highCut24 ? 0 : 1;

    const Rows rows { c.states->rows, c.firstLane };
    VF a[(size_t) downDirectSections], b[(size_t) downDelayedSections];
    VF direct[(size_t) K][(size_t) downDirectSections], delayed[(size_t) K][(size_t) downDelayedSections];
    VF previous[(size_t) K], thiranInput[(size_t) K], thiranOutput[(size_t) K], lastCutoff[(size_t) K], lastResonance[(size_t) K];
    CleanLanes stages[(size_t) K];
    const auto thiran = splat (c.design->thiranCoefficient);
    const auto thiranDelay = c.design->thiranDelay;

    for (int n = 0; n < downDirectSections; ++n)
        a[n] = splat (c.design->downDirect[n]);

    for (int n = 0; n < downDelayedSections; ++n)
        b[n] = splat (c.design->downDelayed[n]);

    for (int k = 0; k < K; ++k)
    {
        for (int n = 0; n < downDirectSections; ++n)
            direct[k][n] = load (rows.at (row::downDirect + n, k));

        for (int n = 0; n < downDelayedSections; ++n)
            delayed[k][n] = load (rows.at (row::downDelayed + n, k));

        previous[k] = load (rows.at (row::downPrevious, k));
        thiranInput[k] = load (rows.at (row::thiranInput, k));
        thiranOutput[k] = load (rows.at (row::thiranOutput, k));

        for (int i = 0; i < 2; ++i)
        {
            stages[k].s1[i] = load (rows.at (row::clean + 2 * i, k));
            stages[k].s2[i] = load (rows.at (row::clean + 2 * i + 1, k));
        }

        lastCutoff[k] = lastResonance[k] = splat (-1.0f);
    }

    for (int i = 0; i < c.numSamples; ++i)
    {
        const auto offset = (size_t) i * (size_t) c.stride + (size_t) c.firstLane;
        const auto settingsOffset = (size_t) i * (size_t) c.settingsStride + (size_t) c.firstLane;
        const auto* even = c.oversampled + (size_t) (2 * i) * (size_t) c.stride + c.firstLane;
        const auto* odd = even + c.stride;

        for (int k = 0; k < K; ++k)
        {
            auto d = load (even + lanesOf (k)), l = load (odd + lanesOf (k));

            for (int n = 0; n < downDirectSections; ++n)
                d = allPass (d, a[n], direct[k][n]);

            for (int n = 0; n < downDelayedSections; ++n)
                l = allPass (l, b[n], delayed[k][n]);

            auto y = (previous[k] + d) * 0.5f;
            previous[k] = l;

            if (thiranDelay)
            {
                thiranOutput[k] = thiranInput[k] + thiran * (y - thiranOutput[k]);
                thiranInput[k] = y;
                y = thiranOutput[k];
            }

            if constexpr (clean)
            {
                const auto cutoff = load (c.cutoff + settingsOffset + lanesOf (k));
                const auto resonance = load (c.resonance + settingsOffset + lanesOf (k));

                if (anyLane ((cutoff != lastCutoff[k]) | (resonance != lastResonance[k])))
                {
                    stages[k].setCoefficients (cutoff, resonance, c.sampleRate);
                    lastCutoff[k] = cutoff;
                    lastResonance[k] = resonance;
                }

                y = stages[k].template process<type> (0, y);

                if constexpr (steep)
                    y = stages[k].template process<type> (1, y);
            }

            store (c.signal + offset + lanesOf (k), y);
        }
    }

    for (int k = 0; k < K; ++k)
    {
        for (int n = 0; n < downDirectSections; ++n)
            store (rows.at (row::downDirect + n, k), direct[k][n]);

        for (int n = 0; n < downDelayedSections; ++n)
            store (rows.at (row::downDelayed + n, k), delayed[k][n]);

        store (rows.at (row::downPrevious, k), previous[k]);
        store (rows.at (row::thiranInput, k), thiranInput[k]);
        store (rows.at (row::thiranOutput, k), thiranOutput[k]);

        for (int i = 0; i < 2; ++i)
        {
            store (rows.at (row::clean + 2 * i, k), stages[k].s1[i]);
            store (rows.at (row::clean + 2 * i + 1, k), stages[k].s2[i]);
        }
    }
}

template <int K, int mode>
void processWithMode (const Chunk& c) noexcept
{
    upsample<K> (c);

    const auto withDrive = [&] (auto filter)
    {
        using Filter = decltype (filter);

        if (c.drive)
            shape<K, mode, Filter, true> (c);
        else if constexpr (! std::is_same_v<Filter, NoShaper>)
            shape<K, mode, Filter, false> (c);
    };

    switch (c.shaper)
    {
        case Shaper::ladder: withDrive (LadderLanes<false>()); break;
        case Shaper::acid: withDrive (LadderLanes<true>()); break;
        case Shaper::vintage: withDrive (VintageLanes()); break;
        case Shaper::none:
        default: withDrive (NoShaper()); break;
    }

    if (c.clean)
        downsample<K, mode, true> (c);
    else
        downsample<K, mode, false> (c);
}

template <int K>
void process (const Chunk& c) noexcept
{
    withFilterMode (c.mode, [&] (auto m) { processWithMode<K, decltype (m)::value> (c); });
}

inline VF selectF (VI mask, VF a, VF b) noexcept { return selectBits (mask, a, b); }
inline VI selectI (VI mask, VI a, VI b) noexcept { return (a & mask) | (b & ~mask); }
inline VI splatI (std::int32_t x) noexcept { return VI {} + x; }
inline VI loadI (const std::int32_t* p) noexcept
{
    VI v;
    std::memcpy (&v, p, sizeof (v));
    return v;
}
inline void storeI (std::int32_t* p, VI v) noexcept { std::memcpy (p, &v, sizeof (v)); }

// One envelope sample in every lane, as AnalogEnvelope::getNextSample in the lane's mode: the
// stage's step and its hand-over, the output the value after it (0 while the linear mode idles).
struct EnvelopeStep
{
    VF level, output;
    VI stage;
};

enum class Modes
{
    linear,
    analog,
    mixed
};

template <Modes modes>
inline EnvelopeStep stepEnvelopes (VF level, VI stage, VI analog, VF attack, VF decay, VF release, VF sustain) noexcept
{
    constexpr auto idle = (std::int32_t) EnvelopeStage::idle, attacking = (std::int32_t) EnvelopeStage::attack,
                   decaying = (std::int32_t) EnvelopeStage::decay, sustaining = (std::int32_t) EnvelopeStage::sustain,
                   releasing = (std::int32_t) EnvelopeStage::release;
    constexpr auto stageThreshold = voicelanes::envelopeStageThreshold;
    const VF one = splat (1.0f), zero {};
    const VI isIdle = stage == idle, isAttack = stage == attacking, isDecay = stage == decaying,
             isSustain = stage == sustaining;

    const auto byStage = [&] (VF whenAttack, VF whenDecay, VF whenRelease)
    {
        return selectF (isIdle, level, selectF (isAttack, whenAttack, selectF (isDecay, whenDecay,
                                                                              selectF (isSustain, sustain, whenRelease))));
    };
    const auto stageByStage = [&] (VI whenAttack, VI whenDecay, VI whenRelease)
    {
        return selectI (isIdle, stage, selectI (isAttack, whenAttack, selectI (isDecay, whenDecay,
                                                                              selectI (isSustain, stage, whenRelease))));
    };

    EnvelopeStep linearNext, analogNext;

    if constexpr (modes != Modes::analog)
    {
        // The linear mode: straight lines, each stage ending on its target.
        auto linearAttack = level + attack;
        const VI linearAttackEnds = linearAttack >= 1.0f;
        linearAttack = selectF (linearAttackEnds, one, linearAttack);
        const auto linearAttackStage = selectI (linearAttackEnds, selectI (decay > 0.0f, splatI (decaying), splatI (sustaining)),
                                                splatI (attacking));
        auto linearDecay = level - decay;
        const VI linearDecayEnds = linearDecay <= sustain;
        linearDecay = selectF (linearDecayEnds, sustain, linearDecay);
        const auto linearDecayStage = selectI (linearDecayEnds, splatI (sustaining), splatI (decaying));
        auto linearRelease = level - release;
        const VI linearReleaseEnds = linearRelease <= 0.0f;
        linearRelease = selectF (linearReleaseEnds, zero, linearRelease);
        const auto linearReleaseStage = selectI (linearReleaseEnds, splatI (idle), splatI (releasing));

        linearNext.level = byStage (linearAttack, linearDecay, linearRelease);
        linearNext.output = selectF (isIdle, zero, linearNext.level);
        linearNext.stage = stageByStage (linearAttackStage, linearDecayStage, linearReleaseStage);
    }

    if constexpr (modes != Modes::linear)
    {
        // The analog mode: exponential segments; the attack's distance to its target in double.
        using V = Vectors<width>;
        const V::D wideLevel = __builtin_convertvector (level, V::D);
        const V::D distance = voicelanes::envelopeAttackTarget - wideLevel;
        auto analogAttack = level + __builtin_convertvector (distance, VF) * attack;
        const VI analogAttackEnds = analogAttack >= 1.0f;
        analogAttack = selectF (analogAttackEnds, one, analogAttack);
        const auto analogAttackStage = selectI (analogAttackEnds, splatI (decaying), splatI (attacking));
        const auto analogDecay = (level - sustain) * decay + sustain;
        const auto analogDecayStage = selectI (analogDecay - sustain < stageThreshold, splatI (sustaining), splatI (decaying));
        auto analogRelease = level * release;
        const VI analogReleaseEnds = analogRelease < stageThreshold;
        analogRelease = selectF (analogReleaseEnds, zero, analogRelease);
        const auto analogReleaseStage = selectI (analogReleaseEnds, splatI (idle), splatI (releasing));

        analogNext.level = analogNext.output = byStage (analogAttack, analogDecay, analogRelease);
        analogNext.stage = stageByStage (analogAttackStage, analogDecayStage, analogReleaseStage);
    }

    if constexpr (modes == Modes::linear)
        return linearNext;
    else if constexpr (modes == Modes::analog)
        return analogNext;
    else
        return { selectF (analog, analogNext.level, linearNext.level), selectF (analog, analogNext.output, linearNext.output),
                 selectI (analog, analogNext.stage, linearNext.stage) };
}

// The samples of one vector of lanes, each lane up to the sample its amplitude envelope ends on;
// returns each lane's length.
template <Modes modes>
VI runEnvelopes (const EnvelopeChunk& c, size_t at, VF* level, VI* stage, const VI* analog, const VF* attack,
                 const VF* decay, const VF* release, const VF* sustain, VF velocityGain) noexcept
{
    VI running = splatI (-1), length {};

    for (int i = 0; i < c.numSamples; ++i)
    {
        VF output[2];

        for (size_t s = 0; s < 2; ++s)
        {
            const auto next = stepEnvelopes<modes> (level[s], stage[s], analog[s], attack[s], decay[s], release[s], sustain[s]);
            level[s] = selectF (running, next.level, level[s]);
            stage[s] = selectI (running, next.stage, stage[s]);
            output[s] = next.output;
        }

        const auto offset = (size_t) i * (size_t) c.stride + at;
        store (c.filterLevels + offset, output[0]);
        store (c.gains + offset, output[1] * velocityGain);

        length = selectI (running, splatI (i + 1), length);
        running &= stage[1] != (std::int32_t) EnvelopeStage::idle;

        if (! anyLane (running))
            break;
    }

    return length;
}

void renderEnvelopes (const EnvelopeChunk& c) noexcept
{
    auto& e = *c.lanes;

    for (int first = 0; first < c.numLanes; first += width)
    {
        const auto at = (size_t) first;
        VF level[2], attack[2], decay[2], release[2], sustain[2];
        VI stage[2], analog[2];

        for (size_t s = 0; s < 2; ++s)
        {
            level[s] = load (&e.level[s][at]);
            attack[s] = load (&e.attack[s][at]);
            decay[s] = load (&e.decay[s][at]);
            release[s] = load (&e.release[s][at]);
            sustain[s] = load (&e.sustain[s][at]);
            stage[s] = loadI (&e.stage[s][at]);
            analog[s] = loadI (&e.analog[s][at]);
        }

        const auto velocityGain = load (&e.velocityGain[at]);
        VI length {};

        // Both envelopes of every lane held at their sustain: so they stay through the chunk.
        constexpr auto sustaining = (std::int32_t) EnvelopeStage::sustain;

        if (! anyLane ((stage[0] != sustaining) | (stage[1] != sustaining)))
        {
            level[0] = sustain[0];
            level[1] = sustain[1];
            const auto gain = sustain[1] * velocityGain;

            for (int i = 0; i < c.numSamples; ++i)
            {
                const auto offset = (size_t) i * (size_t) c.stride + at;
                store (c.filterLevels + offset, sustain[0]);
                store (c.gains + offset, gain);
            }

            length = splatI (c.numSamples);
        }
        else
        {
            // The modes are fixed through a chunk: only those some lane runs are worked out.
            const auto anyAnalog = anyLane (analog[0] | analog[1]);
            const auto anyLinear = anyLane (~analog[0] | ~analog[1]);

            if (! anyAnalog)
                length = runEnvelopes<Modes::linear> (c, at, level, stage, analog, attack, decay, release, sustain, velocityGain);
            else if (! anyLinear)
                length = runEnvelopes<Modes::analog> (c, at, level, stage, analog, attack, decay, release, sustain, velocityGain);
            else
                length = runEnvelopes<Modes::mixed> (c, at, level, stage, analog, attack, decay, release, sustain, velocityGain);
        }

        for (size_t s = 0; s < 2; ++s)
        {
            storeVector (&e.level[s][at], level[s]);
            storeI (&e.stage[s][at], stage[s]);
        }

        storeI (&e.length[at], length);
    }
}

const Kernels kernels { { &process<1>, &process<2>, &process<4> }, &renderEnvelopes, width, QUILLMERE_LANE_NAME };
} // namespace

namespace voicelanes
{
const Kernels& QUILLMERE_LANE_ACCESSOR() noexcept
{
    return kernels;
}
} // namespace voicelanes

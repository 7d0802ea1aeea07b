/*
 * Turns oscillator settings into phases, steps and gains for parallel voices held in lanes, then
 * mixes the enabled oscillators into a left and a right buffer. configure derives what holds for a
 * whole call, startNote sets the phases, and render works through one run of samples. The lanes
 * and their kernel set are shared: for one oscillator at a time, render loads the lanes from its
 * stored phases, sets steps and gains, runs the stretches and stores the phases back before the
 * next oscillator overwrites them. Phases are 32-bit fractions of a turn, so an addition wraps at
 * a full turn by itself.
 */
#include "engine/voice/OscillatorBank.h"

#include "engine/voice/OscillatorLanes.h"
#include "engine/voice/OscillatorMath.h"

#include <algorithm>
#include <cmath>

namespace
{

// Positions of the extra voices in the stereo field and in pitch (times 25 cents), in table order.
constexpr std::array<double, OscillatorBank::numExtraVoices> extraOffsets { -1.0, -2.0 / 3.0, -1.0 / 3.0,
                                                                            1.0 / 3.0, 2.0 / 3.0, 1.0 };
constexpr double extraDetuneCents = 25.0;

// A phase or an increment in [0, 1) turns as a 32-bit integer.
std::uint32_t toTurns (double turns) noexcept
{
    // Adding 0.5 rounds to the nearest step: 0.25 turns become 1073741824. A value just below 1
    // can round up to 2^32, which a 32-bit integer can't hold; the detour through 64 bits makes it
    // wrap to 0, the same point of the cycle.
    return (std::uint32_t) (std::int64_t) (turns * 4294967296.0 + 0.5);
}

// The extra voices' pitch ratios at a unison amount. The offsets are thirds: one power of two
// gives every ratio.
double ratioOfThird (float amount) noexcept
{
    // 3600 is 3 times the 1200 cents of an octave, so this is the ratio of a third of the detune.
    // At amount 1 it is 2^(25/3600), about 1.00483, and its cube, about 1.01455, is the full 25
    // cents.
    return std::exp2 ((double) amount * extraDetuneCents / 3600.0);
}

// The result is in the order of extraOffsets, from -1 to 1; a change to that table must be made
// here too. Multiplying replaces five more calls of exp2.
std::array<double, OscillatorBank::numExtraVoices> extraRatios (double third) noexcept
{
    const auto down = 1.0 / third;
    return { down * down * down, down * down, down, third, third * third, third * third * third };
}
} // namespace

// dt must not be zero, because its reciprocal is taken here.
double OscillatorBank::polyBlep (double t, double dt) noexcept
{
    return oscillatormath::polyBlep (t, dt, 1.0 / dt);
}

void OscillatorBank::balanceGains (float position, float& left, float& right) noexcept
{
    left = position > 0.0f ? 1.0f - position : 1.0f;
    right = position < 0.0f ? 1.0f + position : 1.0f;
}

// One octave up, 5 semitones down and 50 cents make 7.5 semitones, a ratio of about 1.542, so 440
// Hz becomes about 679 Hz. The result stays between 1 Hz and 0.45 of the sample rate, and the
// upper limit wins because it is applied last.
double OscillatorBank::oscillatorBaseFrequency (double noteFrequency, double bendRatio, int octave, int semitone,
                                                float detuneCents, double rate) noexcept
{
    const auto semitones = (double) (octave * 12 + semitone) + (double) detuneCents / 100.0;
    const auto f = noteFrequency * bendRatio * std::exp2 (semitones / 12.0);
    return std::min (std::max (f, 1.0), 0.45 * rate);
}

// Derives everything render needs from the settings without touching the stored phases, so a
// sounding note carries on smoothly in phase when its settings change.
void OscillatorBank::configure (const Setup& s) noexcept
{
    sampleRate = s.sampleRate;
    stereo = s.stereo;

    numEnabled = 0;

    // Packs the enabled oscillators' indices to the front, so render visits just those; the phases
    // of a disabled one stand still meanwhile.
    for (int n = 0; n < numOscillators; ++n)
        if (s.oscillators[(size_t) n].enabled)
            enabledIndices[(size_t) numEnabled++] = n;

    const auto& u = s.unison;
    // The index 0 to 3 selects 2, 4, 8 or 16 voices; with unison off a single voice remains.
    stackCount = u.enabled ? 2 << std::clamp (u.voicesIndex, 0, 3) : 1;
    useCentre = u.enabled && stackCount > 1;
    // The mix fades from the centre voice to the stack. At 0 the stack is inactive and the centre
    // sounds alone; at 1 the centre is silent, yet it keeps its lane and its phase moves on.
    unisonMix = useCentre ? std::clamp (u.mix, 0.0f, 1.0f) : 1.0f;
    stackActive = stackCount == 1 || unisonMix > 0.0f;
    centreHeard = useCentre && unisonMix < 1.0f;

    const auto detune = (double) std::clamp (u.detuneCents, 0.0f, 50.0f);
    const auto spread = std::clamp (u.spread, 0.0f, 1.0f);
    std::array<double, maxStackVoices> stackPosition {};

    for (int m = 0; m < stackCount; ++m)
    {
        // Spaces the voices evenly from -1 to 1: four of them sit at -1, -1/3, 1/3 and 1. A lone
        // voice sits at 0, which also avoids dividing by zero.
        const auto x = stackCount > 1 ? 2.0 * m / (stackCount - 1) - 1.0 : 0.0;
        stackPosition[(size_t) m] = x;

        float gainLeft = 1.0f, gainRight = 1.0f;

        if (stereo)
            balanceGains ((float) x * spread, gainLeft, gainRight);

        // Dividing by the voice count keeps the stack, even with its voices all in phase, at the
        // level of one voice.
        stackGainLeft[(size_t) m] = gainLeft / (float) stackCount;
        stackGainRight[(size_t) m] = gainRight / (float) stackCount;
    }

    const auto maximumFrequency = 0.45 * sampleRate;
    // Each oscillator gets an equal share of the level, so enabling another one lowers the rest.
    // The minimum of 1 avoids a division by zero when none is enabled.
    const auto levelDivisor = (float) std::max (numEnabled, 1);

    for (int n = 0; n < numOscillators; ++n)
    {
        const auto& o = s.oscillators[(size_t) n];
        auto& os = setup[(size_t) n];

        // The clamp also guards the kernel table in render, which is indexed by the waveform.
        os.waveform = (OscillatorWaveform) std::clamp (o.waveform, 0, 3);
        os.frequency = oscillatorBaseFrequency (s.noteFrequency, s.bendRatio, o.octave, o.semitone, o.detuneCents,
                                                sampleRate);
        os.centreIncrement = os.frequency / sampleRate;

        for (int m = 0; m < stackCount; ++m)
        {
            // At 20 cents of detune the outermost voices lie 20 cents below and above the
            // oscillator. The spread can push a voice past the limits already applied to
            // os.frequency, hence the second clamp below.
            const auto f = stackCount > 1
                               ? os.frequency * std::exp2 (stackPosition[(size_t) m] * detune / 1200.0)
                               : os.frequency;
            os.stackIncrement[(size_t) m] = std::min (std::max (f, 1.0), maximumFrequency) / sampleRate;
        }

        // -100 dB and below counts as silence; above it, -6 dB gives about 0.501.
        const auto gain = o.volumeDb > -100.0f ? std::pow (10.0f, o.volumeDb / 20.0f) : 0.0f;
        os.gain = gain / levelDivisor;
        os.pan = std::clamp (o.pan, -1.0f, 1.0f);
        os.fmAmount = std::clamp (o.fmAmount, 0.0f, 1.0f);
        os.unisonAmount = std::clamp (o.unisonAmount, 0.0f, 1.0f);
        // Amounts are clamped to 0 to 1, so -1 matches none, and the next audible amount makes
        // setExtraStepsAndGains rebuild the steps and gains.
        os.extraAmount = -1.0f; // the increments depend on this call's frequency
    }

    if (s.cpuFriendly)
    {
        // Keeps just the outermost pair, at offsets -1 and 1, so the extra voices stay balanced in
        // pitch and in the stereo field. The power factor equals the number of voices in use and
        // must change along with it.
        usedExtraSlots[0] = 0;
        usedExtraSlots[1] = numExtraVoices - 1;
        numUsedExtra = 2;
        extraPowerFactor = 2.0f;
    }
    else
    {
        for (int j = 0; j < numExtraVoices; ++j)
            usedExtraSlots[(size_t) j] = j;

        numUsedExtra = numExtraVoices;
        extraPowerFactor = 6.0f;
    }
}

void OscillatorBank::startNote (juce::Random& phaseRandom) noexcept
{
    for (auto& st : state)
    {
        st.stackPhase.fill (0);
        st.centrePhase = 0;
    }

    // Draws a phase for every extra voice of every oscillator, in use or not. The number of draws
    // per note is therefore fixed, and the same seed gives the same phases whatever is enabled.
    for (auto& st : state)
        for (auto& phase : st.extraPhase)
            phase = toTurns (phaseRandom.nextDouble());
}

// Two caches with different lifetimes meet here. The ratios depend on the amount alone and live in
// the state, so they outlast configure; the steps also depend on the frequency and live in the
// setup, which configure marks as stale.
void OscillatorBank::updateExtraVoices (int index, float amount) noexcept
{
    auto& st = state[(size_t) index];
    auto& os = setup[(size_t) index];

    if (amount != st.ratioAmount)
    {
        st.extraRatio = extraRatios (ratioOfThird (amount));
        st.ratioAmount = amount;
    }

    os.extraNorm = extraNormFor (amount);

    for (int k = 0; k < numUsedExtra; ++k)
    {
        const auto j = (size_t) usedExtraSlots[(size_t) k];
        os.extraIncrement[j] = os.centreIncrement * st.extraRatio[j];

        float gainLeft = 1.0f, gainRight = 1.0f;

        // The amount widens the voices as well as raising them: at 0.5 the first slot sits at
        // -0.5, giving left 1 and right 0.5 before the weight.
        if (stereo)
            balanceGains ((float) extraOffsets[j] * amount, gainLeft, gainRight);

        const auto weight = amount * os.extraNorm;
        os.extraGainLeft[j] = gainLeft * weight;
        os.extraGainRight[j] = gainRight * weight;
    }

    os.extraAmount = amount;
}

// Loads one oscillator's phases in a fixed order: the stack, the centre voice if unison is on,
// then the extra voices if wanted. The later steps find their lanes through centreLane and
// firstExtraLane, so this must run before them.
void OscillatorBank::fillLanes (int index, bool withExtras, bool widest) noexcept
{
    const auto& st = state[(size_t) index];
    int lane = 0;

    for (int m = 0; m < stackCount; ++m)
        lanes.phase[lane++] = st.stackPhase[(size_t) m];

    centreLane = useCentre ? lane : -1;

    if (useCentre)
        lanes.phase[lane++] = st.centrePhase;

    firstExtraLane = lane;
    extrasInLanes = withExtras;

    if (withExtras)
        for (int k = 0; k < numUsedExtra; ++k)
            lanes.phase[lane++] = st.extraPhase[(size_t) usedExtraSlots[(size_t) k]];

    // The set can differ from one oscillator to the next, and the padding below depends on its
    // width.
    kernels = &kernelChoice->forLanes (widest ? oscillatorlanes::maxLanes : lane);
    const auto width = kernels->lanes;
    // Rounds up to whole vectors: 4 stack voices, the centre and 6 extra voices make 11 lanes,
    // which become 16 at a width of 8.
    lanes.numLanes = (lane + width - 1) / width * width;

    // Padding lanes would otherwise keep the values of an earlier oscillator. Zero gains and a
    // still phase silence them, while 0.5 and its reciprocal 2 keep the arithmetic on them finite.
    for (; lane < lanes.numLanes; ++lane)
    {
        lanes.phase[lane] = 0;
        lanes.increment[lane] = 0.0f;
        lanes.fixedStep[lane] = 0;
        lanes.fixedDt[lane] = 0.5f;
        lanes.fixedInverseDt[lane] = 2.0f;
        lanes.advance[lane] = 0;
        lanes.gainLeft[lane] = lanes.gainRight[lane] = 0.0f;
        lanes.mixShare[lane] = lanes.positionPerAmount[lane] = 0.0f;
        lanes.extraMask[lane] = 0;
    }
}

// advance is a mask, all bits set for a moving lane and zero for a still one. The clamped step can
// be worked out ahead only when no multiplier changes it; otherwise the fixed fields are not
// updated and must not be relied on.
void OscillatorBank::setLaneStep (int lane, double increment, bool moves, bool fixedMultiplier) noexcept
{
    lanes.increment[lane] = (float) increment;
    lanes.advance[lane] = moves ? -1 : 0;

    if (fixedMultiplier)
    {
        const auto clamped = oscillatormath::clampIncrement (increment);
        lanes.fixedStep[lane] = moves ? toTurns (clamped) : 0;
        lanes.fixedDt[lane] = (float) clamped;
        lanes.fixedInverseDt[lane] = 1.0f / (float) clamped;
    }
}

// A stack silenced by the mix holds its phases, whereas the centre moves even when it is unheard.
void OscillatorBank::setStackSteps (int index, bool fixedMultiplier) noexcept
{
    const auto& os = setup[(size_t) index];
    // Unison off: one voice at the centre position with gain 1 on both sides.
    const auto stackMoves = stackCount == 1 || stackActive;

    for (int m = 0; m < stackCount; ++m)
        setLaneStep (m, os.stackIncrement[(size_t) m], stackMoves, fixedMultiplier);

    if (centreLane >= 0)
        setLaneStep (centreLane, os.centreIncrement, true, fixedMultiplier);
}

void OscillatorBank::setExtraStepsAndGains (int index, float unisonAmount, bool fixedMultiplier) noexcept
{
    auto& os = setup[(size_t) index];
    const auto extrasOn = unisonAmount > 0.0f;

    if (extrasOn && unisonAmount != os.extraAmount)
        updateExtraVoices (index, unisonAmount);

    // The norm scales the stack and the centre along with the extra voices. At a mix of 0.25 the
    // stack gets 0.25 and the centre 0.75 of it; without audible extra voices the norm is 1.
    const auto norm = extrasOn ? os.extraNorm : 1.0f;
    const auto stackWeight = stackCount == 1 || stackActive ? (centreHeard ? unisonMix : 1.0f) * norm : 0.0f;
    const auto centreWeight = centreHeard ? (stackActive ? 1.0f - unisonMix : 1.0f) * norm : 0.0f;

    for (int m = 0; m < stackCount; ++m)
    {
        lanes.gainLeft[m] = stackGainLeft[(size_t) m] * stackWeight;
        lanes.gainRight[m] = stackGainRight[(size_t) m] * stackWeight;
    }

    if (centreLane >= 0)
        lanes.gainLeft[centreLane] = lanes.gainRight[centreLane] = centreWeight;

    // The extra voices may hold lanes because another part of the run needs them. At amount 0 they
    // get no gain and no step, so their phases wait just as if they had no lanes.
    for (int k = 0; extrasInLanes && k < numUsedExtra; ++k)
    {
        const auto j = (size_t) usedExtraSlots[(size_t) k];
        const auto lane = firstExtraLane + k;
        setLaneStep (lane, os.extraIncrement[j], extrasOn, fixedMultiplier);
        lanes.gainLeft[lane] = extrasOn ? os.extraGainLeft[j] : 0.0f;
        lanes.gainRight[lane] = extrasOn ? os.extraGainRight[j] : 0.0f;
    }
}

// The counterpart of setExtraStepsAndGains for an amount that changes within the run. The gains
// set here leave out the amount and its norm, which render hands to the kernels per sample.
void OscillatorBank::setMovingExtras (int index, const RunValues& run, int numSamples, bool fixedMultiplier) noexcept
{
    const auto& os = setup[(size_t) index];
    const auto stackShare = stackCount == 1 || stackActive ? (centreHeard ? unisonMix : 1.0f) : 0.0f;
    const auto centreShare = centreHeard ? (stackActive ? 1.0f - unisonMix : 1.0f) : 0.0f;

    for (int lane = 0; lane < lanes.numLanes; ++lane)
    {
        const auto isStack = lane < stackCount;
        lanes.gainLeft[lane] = isStack ? stackGainLeft[(size_t) lane] : 1.0f;
        lanes.gainRight[lane] = isStack ? stackGainRight[(size_t) lane] : 1.0f;
        lanes.mixShare[lane] = isStack ? stackShare : (lane == centreLane ? centreShare : 0.0f);
        lanes.positionPerAmount[lane] = 0.0f;
        lanes.extraMask[lane] = 0;
    }

    for (int k = 0; k < numUsedExtra; ++k)
    {
        const auto lane = firstExtraLane + k;
        setLaneStep (lane, os.centreIncrement, true, fixedMultiplier);
        lanes.positionPerAmount[lane] = stereo ? (float) extraOffsets[(size_t) usedExtraSlots[(size_t) k]] : 0.0f;
        lanes.extraMask[lane] = -1;
    }

    // The extra voices' steps per sample, worked out exactly as for a held amount, so that their
    // phases follow the same path.
    const auto samples = (size_t) numSamples;
    std::array<std::array<double, maxRunLength>, numExtraVoices> ratios;

    for (size_t i = 0; i < samples; ++i)
    {
        // An amount of 0 gives a ratio of exactly 1 without a call of exp2.
        const auto r = extraRatios (run.unisonAmount[i] > 0.0f ? ratioOfThird (run.unisonAmount[i]) : 1.0);

        for (size_t j = 0; j < (size_t) numExtraVoices; ++j)
            ratios[j][i] = r[j];
    }

    // Only the first numSamples entries have been written so far; this gives the remainder a
    // defined value.
    for (auto& ratio : ratios)
        std::fill (ratio.begin() + numSamples, ratio.end(), 1.0);

    const auto centre = os.centreIncrement;
    // The increment for samples at amount 0, where the voice stands still. With a multiplier it
    // stays unclamped, like the other increments of that case, since the clamp belongs after the
    // multiplication.
    const auto held = (float) (fixedMultiplier ? oscillatormath::clampIncrement (centre) : centre);
    // Away from the clamp's bounds (every note but the highest), steps in vectors; the margin
    // covers the rounding of the ratios.
    const auto widestRatio = std::exp2 (extraDetuneCents / 1200.0);
    // At 44.1 kHz the upper test holds for centre frequencies up to about 19.5 kHz; above that the
    // loop below clamps sample by sample.
    const auto unclamped = centre * widestRatio < 0.449 && centre / widestRatio > 0.0000011;

    for (int k = 0; k < numUsedExtra; ++k)
    {
        const auto lane = (size_t) (firstExtraLane + k);
        const auto& ratio = ratios[(size_t) usedExtraSlots[(size_t) k]];

        if (fixedMultiplier)
        {
            // Along the samples: the phase before each sample, then the phase after the run.
            auto* const phases = phaseAlongSamples.data() + lane * (size_t) oscillatorlanes::laneRowLength;
            // This buffer has two layouts. Here each lane has a row of laneRowLength samples, so
            // sample i of lane 5 is at 5 * laneRowLength + i; in the other branch each sample has
            // a row of numLanes values, which puts it at i * numLanes + 5. The kernel that render
            // picks must match.
            auto* const increments = incrementPerSample.data() + lane * (size_t) oscillatorlanes::laneRowLength;
            std::array<std::uint32_t, maxRunLength> steps;

            if (unclamped)
            {
                kernels->extraSteps (ratio.data(), run.unisonAmount.data(), centre, held, numSamples, steps.data(),
                                     increments);
            }
            else
            {
                for (size_t i = 0; i < samples; ++i)
                {
                    const auto moves = run.unisonAmount[i] > 0.0f;
                    const auto clamped = oscillatormath::clampIncrement (centre * ratio[i]);
                    increments[i] = moves ? (float) clamped : held;
                    steps[i] = moves ? toTurns (clamped) : 0u;
                }
            }

            auto phase = lanes.phase[lane];

            // A running sum that stores the phase before adding the step, so the first sample uses
            // the phase the last run ended on.
            for (size_t i = 0; i < samples; ++i)
            {
                phases[i] = phase;
                phase += steps[i];
            }

            std::fill (phases + samples, phases + oscillatorlanes::laneRowLength, phase);
            std::fill (increments + samples, increments + oscillatorlanes::laneRowLength, held);
            lanes.phase[lane] = phase;
        }
        else
        {
            // Per sample, in rows of every lane.
            const auto width = (size_t) lanes.numLanes;

            for (size_t i = 0; i < samples; ++i)
                incrementPerSample[i * width + lane] = run.unisonAmount[i] > 0.0f ? (float) (centre * ratio[i]) : held;
        }
    }
}

// The reverse of fillLanes, with the same lane order. It has to run before the lanes are loaded
// again, or the progress of the run is lost; padding lanes are dropped.
void OscillatorBank::storePhases (int index) noexcept
{
    auto& st = state[(size_t) index];

    for (int m = 0; m < stackCount; ++m)
        st.stackPhase[(size_t) m] = lanes.phase[m];

    if (centreLane >= 0)
        st.centrePhase = lanes.phase[centreLane];

    for (int k = 0; extrasInLanes && k < numUsedExtra; ++k)
        st.extraPhase[(size_t) usedExtraSlots[(size_t) k]] = lanes.phase[firstExtraLane + k];
}

// Gives every moving voice its own random value per sample. The phases advance as for a tone
// although the noise doesn't use them, and the multiplier is read for each sample, so render has
// to fill it even without pitch modulation.
void OscillatorBank::renderNoise (RunValues& run, int start, int end) noexcept
{
    // The draws keep the order of the voices: the centre, the stack, then the extra voices.
    std::array<float, oscillatorlanes::maxLanes> values {};
    std::array<int, oscillatorlanes::maxLanes> order {};
    int count = 0;

    if (centreLane >= 0)
        order[(size_t) count++] = centreLane;

    for (int lane = 0; lane < lanes.numLanes; ++lane)
        if (lane != centreLane)
            order[(size_t) count++] = lane;

    for (int i = start; i < end; ++i)
    {
        float l = 0.0f, r = 0.0f;

        for (int k = 0; k < count; ++k)
        {
            const auto lane = order[(size_t) k];

            // Padding lanes and still voices draw nothing, so the sequence of random numbers does
            // not depend on the kernel width.
            if (lanes.advance[lane] == 0)
                continue;

            // An unheard centre voice draws no number either and its value stays 0, but its phase
            // still advances below.
            if (lane != centreLane || centreHeard)
                values[(size_t) lane] = noiseRandom.nextFloat() * 2.0f - 1.0f;

            const auto step = oscillatormath::clampIncrement ((double) run.multiplier[(size_t) i] * (double) lanes.increment[lane]);
            lanes.phase[lane] += toTurns (step);
            l += lanes.gainLeft[lane] * values[(size_t) lane];
            r += lanes.gainRight[lane] * values[(size_t) lane];
        }

        run.left[(size_t) i] = l;
        run.right[(size_t) i] = r;
    }
}

// Overwrites both outputs, so with no oscillator enabled they come out silent. A modulation offset
// counts only if its flag in use is set; where one is, modulation must hold a record for each of
// the numSamples samples.
void OscillatorBank::render (const VoiceModulation* modulation, const ModulationUse& use, int numSamples, float* left,
                             float* right) noexcept
{
    jassert (numSamples <= maxRunLength);
    std::fill (left, left + numSamples, 0.0f);
    std::fill (right, right + numSamples, 0.0f);

    RunValues run;
    const auto clampFm = [] (float fm) noexcept
    {
        // An index of 0.5 becomes 0.25, and negative sums end at 0, which means no FM.
        const auto clamped = std::min (std::max (fm, 0.0f), 1.0f);
        return clamped * clamped; // squared for a gentler start
    };
    const auto clampUnison = [] (float amount) noexcept { return std::min (std::max (amount, 0.0f), 1.0f); };
    // The pan law of balanceGains; a mono output ignores every position: both gains stay 1.
    const auto panGains = [this] (float position, float& gainLeft, float& gainRight) noexcept
    {
        const auto x = stereo ? std::min (std::max (position, -1.0f), 1.0f) : 0.0f;
        gainLeft = 1.0f - std::max (x, 0.0f);
        gainRight = 1.0f + std::min (x, 0.0f);
    };

    for (int k = 0; k < numEnabled; ++k)
    {
        const auto n = (size_t) enabledIndices[(size_t) k];
        const auto& os = setup[n];
        // Only the parts a source moves are read from the records, each in a loop of its own;
        // the others hold their set values through the run.
        const auto samples = (size_t) numSamples;
        auto fixedMultiplier = true;
        auto extrasHeard = false;
        auto constantPanLeft = 1.0f, constantPanRight = 1.0f;

        if (use.fm[n])
            for (size_t i = 0; i < samples; ++i)
                run.fmIndex[i] = clampFm (os.fmAmount + modulation[i].fmOffset[n]);
        else
            std::fill (run.fmIndex.begin(), run.fmIndex.begin() + numSamples, clampFm (os.fmAmount));

        if (use.unison[n])
        {
            for (size_t i = 0; i < samples; ++i)
            {
                run.unisonAmount[i] = clampUnison (os.unisonAmount + modulation[i].unisonOffset[n]);
                extrasHeard |= run.unisonAmount[i] > 0.0f;
            }
        }
        else
        {
            const auto amount = clampUnison (os.unisonAmount);
            std::fill (run.unisonAmount.begin(), run.unisonAmount.begin() + numSamples, amount);
            extrasHeard = amount > 0.0f;
        }

        if (use.pitch[n])
        {
            // Pitch modulation that is exactly zero throughout the run still allows the fixed
            // steps; a single sample off zero sends the whole run through the multiplier.
            for (size_t i = 0; i < samples; ++i)
                fixedMultiplier &= modulation[i].pitchOctaves[n] == 0.0;

            for (size_t i = 0; i < samples; ++i)
            {
                const auto pitch = modulation[i].pitchOctaves[n];
                run.multiplier[i] = pitch == 0.0 ? 1.0f : (float) std::exp2 (pitch);
            }
        }
        else if (os.waveform == OscillatorWaveform::whiteNoise)
        {
            // renderNoise reads the multiplier unconditionally, whereas the tone kernels get a
            // null pointer when it is fixed.
            std::fill (run.multiplier.begin(), run.multiplier.begin() + numSamples, 1.0f);
        }

        if (use.pan[n])
            for (size_t i = 0; i < samples; ++i)
                panGains (os.pan + modulation[i].panOffset[n], run.panLeft[i], run.panRight[i]);
        else
            panGains (os.pan, constantPanLeft, constantPanRight);

        // An amount that moves within the run (an LFO on it) is followed per sample by the kernels;
        // noise takes one amount per stretch. Steps that hold through the run go along the samples,
        // at the widest vectors.
        const auto amountMoves = use.unison[n] && extrasHeard && os.waveform != OscillatorWaveform::whiteNoise
                                 && std::any_of (run.unisonAmount.begin() + 1, run.unisonAmount.begin() + numSamples,
                                                 [&run] (float a) { return a != run.unisonAmount[0]; });
        // An empty run never reaches the search above, which starts at the second sample, because
        // extrasHeard is then false.
        const auto way = amountMoves ? (fixedMultiplier ? oscillatorlanes::movingAlongSamples : oscillatorlanes::movingAmount)
                                     : (fixedMultiplier ? oscillatorlanes::heldSteps : oscillatorlanes::perSample);

        // Without a multiplier the kernels go along the samples.
        const auto index = (int) n;
        // One audible sample is enough to give the extra voices lanes for the whole run. Noise is
        // computed lane by lane without the kernels, so it asks for the narrowest set that fits,
        // which means less padding.
        fillLanes (index, extrasHeard, fixedMultiplier && os.waveform != OscillatorWaveform::whiteNoise);
        setStackSteps (index, fixedMultiplier);
        // No real amount is negative, so the first stretch sets the gains, which fillLanes and
        // setStackSteps leave unset for the voices.
        auto lanesAmount = -1.0f;

        if (amountMoves)
        {
            setMovingExtras (index, run, numSamples, fixedMultiplier);

            for (size_t i = 0; i < (size_t) numSamples; ++i)
                run.unisonNorm[i] = extraNormFor (run.unisonAmount[i]);
        }

        // Stretches with and without FM (an LFO may take the index through zero) and, unless the
        // kernels follow it, with one unison amount each run separately.
        const auto oneStretch = ! use.fm[n] && (amountMoves || ! use.unison[n]);

        // Noise with the amounts 0, 0, 0.2, 0.2 runs as samples 0 to 1 and then 2 to 3. Each
        // stretch has at least one sample, so the loop advances, and lanes.phase carries the
        // phases from one stretch to the next.
        for (int start = 0; start < numSamples;)
        {
            const auto withFm = run.fmIndex[(size_t) start] > 0.0f && os.waveform != OscillatorWaveform::whiteNoise;
            const auto amount = run.unisonAmount[(size_t) start];
            auto end = oneStretch ? numSamples : start + 1;

            while (end < numSamples && (run.fmIndex[(size_t) end] > 0.0f) == (run.fmIndex[(size_t) start] > 0.0f)
                   && (amountMoves || run.unisonAmount[(size_t) end] == amount))
                ++end;

            // For a moving amount this must be skipped, as it would replace the gains of
            // setMovingExtras with those of a single amount.
            if (! amountMoves && amount != lanesAmount)
            {
                setExtraStepsAndGains (index, amount, fixedMultiplier);
                lanesAmount = amount;
            }

            if (os.waveform == OscillatorWaveform::whiteNoise)
            {
                renderNoise (run, start, end);
            }
            else
            {
                oscillatorlanes::StretchInputs inputs { fixedMultiplier ? nullptr : run.multiplier.data(),
                                                        run.fmIndex.data(), start, end };
                inputs.unisonAmount = run.unisonAmount.data();
                inputs.unisonNorm = run.unisonNorm.data();
                inputs.phaseAlongSamples = phaseAlongSamples.data();
                // Both names point to the one buffer, whose layout depends on fixedMultiplier, as
                // does the choice of way.
                inputs.incrementPerSample = inputs.incrementAlongSamples = incrementPerSample.data();
                kernels->tone[(int) os.waveform][withFm ? 1 : 0][way] (lanes, inputs, run.left.data(), run.right.data());
            }

            start = end;
        }

        storePhases (index);

        const auto g = os.gain;

        if (use.pan[n])
        {
            // Adds to the outputs, because the oscillators share them, while run.left and
            // run.right hold just the current one.
            for (size_t i = 0; i < samples; ++i)
            {
                left[i] += run.panLeft[i] * g * run.left[i];
                right[i] += run.panRight[i] * g * run.right[i];
            }
        }
        else
        {
            const auto gainLeft = constantPanLeft * g, gainRight = constantPanRight * g;

            for (size_t i = 0; i < samples; ++i)
            {
                left[i] += gainLeft * run.left[i];
                right[i] += gainRight * run.right[i];
            }
        }
    }
}

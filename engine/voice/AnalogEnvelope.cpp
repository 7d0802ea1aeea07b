/*
 * Turns attack, decay, sustain and release settings into one level per sample, with either
 * straight or exponential segments. The settings become per-sample rates and coefficients for the
 * current sample rate; noteOn then picks which kind runs, and it stays picked until the next
 * noteOn. The two kinds keep separate stages and levels, and noteOff and the lane copies act on
 * the picked one. Its state can travel to an envelope lane and back: copyToLane, the kernel run
 * and copyFromLane belong together, with no noteOn between them.
 */
#include "engine/voice/AnalogEnvelope.h"

#include <cmath>

namespace
{
// The attack aims at 1.3 and switches to the decay at 1.0, which it reaches after exactly
// ln (1.3 / 0.3) = 1.466 time constants. Decay and release fall to 1 % in 4.6 time constants.
constexpr double attackTimeConstants = 1.466;
constexpr double fallTimeConstants = 4.6;
// Floor for a time of 0, which would otherwise divide by zero. At 44100 Hz it is 0.441 samples, so
// an attack of 0 s covers about 90 % of the way to 1.3 in one sample, 1.165 from a level of 0, and
// is over at once.
constexpr double shortestTimeConstant = 0.00001;

double samplesPerTimeConstant (float seconds, double timeConstants, double sampleRate) noexcept
{
    return std::max ((double) seconds / timeConstants, shortestTimeConstant) * sampleRate;
}

// exp (-1 / samples), the factor by which the distance to a target shrinks each sample.
float shrinkFactor (float seconds, double timeConstants, double sampleRate) noexcept
{
    return (float) std::exp (-1.0 / samplesPerTimeConstant (seconds, timeConstants, sampleRate));
}

// 1 - exp (-1 / samples), worked out in double: a long attack's coefficient is tiny and would lose
// most of its digits if subtracted from 1 in float.
float approachFactor (float seconds, double timeConstants, double sampleRate) noexcept
{
    return (float) -std::expm1 (-1.0 / samplesPerTimeConstant (seconds, timeConstants, sampleRate));
}
} // namespace

void LinearEnvelope::setParameters (const Parameters& newParameters) noexcept
{
    parameters = newParameters;
    recalculateRates();
}

void LinearEnvelope::recalculateRates() noexcept
{
    const auto rate = [this] (float distance, float seconds)
    {
        // A time of 0 gives -1, and a decay to a sustain of 1 covers no distance and gives 0;
        // neither is above 0, which is the test for skipping a stage. A decay of 0.1 s to 0.5 at
        // 44100 Hz falls by 0.5 / 4410 per sample.
        return seconds > 0.0f ? (float) (distance / (seconds * sampleRate)) : -1.0f;
    };

    attackRate = rate (1.0f, parameters.attack);
    decayRate = rate (1.0f - parameters.sustain, parameters.decay);
    releaseRate = rate (parameters.sustain, parameters.release);

    // New settings can leave the running stage with no rate, or already past its goal: a decay at
    // level 0.4 is over once the sustain rises to 0.5. Without this step a rate of -1 would move
    // the level the wrong way.
    if ((stage == EnvelopeStage::attack && attackRate <= 0.0f)
        || (stage == EnvelopeStage::decay && (decayRate <= 0.0f || level <= parameters.sustain))
        || (stage == EnvelopeStage::release && releaseRate <= 0.0f))
        goToNextStage();
}

void LinearEnvelope::goToNextStage() noexcept
{
    if (stage == EnvelopeStage::attack)
        stage = decayRate > 0.0f ? EnvelopeStage::decay : EnvelopeStage::sustain;
    else if (stage == EnvelopeStage::decay)
        stage = EnvelopeStage::sustain;
    else if (stage == EnvelopeStage::release)
        reset();
}

void LinearEnvelope::noteOn() noexcept
{
    if (attackRate > 0.0f)
    {
        // The attack climbs from the level as it stands, not from 0, so a retrigger at 0.6 does
        // not jump and needs only 40 % of the attack time.
        stage = EnvelopeStage::attack;
    }
    else if (decayRate > 0.0f)
    {
        level = 1.0f;
        stage = EnvelopeStage::decay;
    }
    else
    {
        level = parameters.sustain;
        stage = EnvelopeStage::sustain;
    }
}

void LinearEnvelope::noteOff() noexcept
{
    if (stage == EnvelopeStage::idle)
        return;

    if (parameters.release > 0.0f)
    {
        // The slope comes from the level at this moment, not from the sustain that
        // recalculateRates uses, so a note let go in mid-attack still takes the full release time
        // to fall to 0.
        releaseRate = (float) (level / (parameters.release * sampleRate));
        stage = EnvelopeStage::release;
    }
    else
    {
        reset();
    }
}

float LinearEnvelope::getNextSample() noexcept
{
    switch (stage)
    {
        case EnvelopeStage::idle:
            return 0.0f;

        case EnvelopeStage::attack:
            level += attackRate;

            if (level >= 1.0f)
            {
                level = 1.0f;
                goToNextStage();
            }
            break;

        case EnvelopeStage::decay:
            level -= decayRate;

            if (level <= parameters.sustain)
            {
                level = parameters.sustain;
                goToNextStage();
            }
            break;

        case EnvelopeStage::sustain:
            level = parameters.sustain;
            break;

        case EnvelopeStage::release:
            level -= releaseRate;

            if (level <= 0.0f)
                goToNextStage();
            break;
    }

    return level;
}

void LinearEnvelope::reset() noexcept
{
    level = 0.0f;
    stage = EnvelopeStage::idle;
}

void AnalogEnvelope::setSampleRate (double newSampleRate) noexcept
{
    if (! (newSampleRate > 0.0))
        return;

    sampleRate = newSampleRate;
    linear.setSampleRate (newSampleRate);
    linear.setParameters (linear.getParameters());
    updateAnalogCoefficients();
}

void AnalogEnvelope::setParameters (float attack, float decay, float sustain, float release, bool analog) noexcept
{
    if (attack != cachedAttack || decay != cachedDecay || sustain != cachedSustain || release != cachedRelease)
    {
        // A release keeps the slope noteOff gave it. Recalculating now would take it from the
        // sustain, and a sustain of 0 would give a rate of 0 and cut the release short.
        if (! released)
            linear.setParameters ({ attack, decay, sustain, release });

        parametersPending = released;
    }

    analogRequested = analog;
    cachedAttack = attack;
    cachedDecay = decay;
    cachedSustain = sustain;
    cachedRelease = release;
    updateAnalogCoefficients();
}

void AnalogEnvelope::updateAnalogCoefficients() noexcept
{
    attackCoefficient = approachFactor (cachedAttack, attackTimeConstants, sampleRate);
    decayCoefficient = shrinkFactor (cachedDecay, fallTimeConstants, sampleRate);
    releaseCoefficient = shrinkFactor (cachedRelease, fallTimeConstants, sampleRate);
}

void AnalogEnvelope::noteOn() noexcept
{
    released = false;

    if (parametersPending)
    {
        linear.setParameters ({ cachedAttack, cachedDecay, cachedSustain, cachedRelease });
        parametersPending = false;
    }

    // Latched here because each mode has its own level: a switch in mid-note would jump from one
    // to the other.
    analogActive = analogRequested;

    if (analogActive)
        analogState = level >= 1.0f ? AnalogState::decay : AnalogState::attack;
    else
        linear.noteOn();
}

void AnalogEnvelope::noteOff() noexcept
{
    released = true;

    if (analogActive)
    {
        if (analogState != AnalogState::idle)
            analogState = AnalogState::release;
    }
    else
    {
        linear.noteOff();
    }
}

void AnalogEnvelope::copyToLane (voicelanes::EnvelopeLanes& lanes, int set, int lane) const noexcept
{
    const auto s = (size_t) set, l = (size_t) lane;

    if (analogActive)
    {
        lanes.stage[s][l] = (std::int32_t) analogState;
        lanes.level[s][l] = level;
        lanes.attack[s][l] = attackCoefficient;
        lanes.decay[s][l] = decayCoefficient;
        lanes.release[s][l] = releaseCoefficient;
        lanes.sustain[s][l] = cachedSustain;
        lanes.analog[s][l] = -1;
    }
    else
    {
        lanes.stage[s][l] = (std::int32_t) linear.stage;
        lanes.level[s][l] = linear.level;
        lanes.attack[s][l] = linear.attackRate;
        lanes.decay[s][l] = linear.decayRate;
        lanes.release[s][l] = linear.releaseRate;
        lanes.sustain[s][l] = linear.getParameters().sustain;
        lanes.analog[s][l] = 0;
    }
}

void AnalogEnvelope::copyFromLane (const voicelanes::EnvelopeLanes& lanes, int set, int lane) noexcept
{
    const auto s = (size_t) set, l = (size_t) lane;
    // analogActive must be as it was in copyToLane, or the state would land in the other mode.
    // Only stage and level come back, as the rates and coefficients are still held here.
    auto& stage = analogActive ? analogState : linear.stage;
    auto& value = analogActive ? level : linear.level;
    stage = (EnvelopeStage) lanes.stage[s][l];
    value = lanes.level[s][l];
}

bool AnalogEnvelope::isActive() const noexcept
{
    return analogActive ? analogState != AnalogState::idle : linear.isActive();
}

void AnalogEnvelope::reset() noexcept
{
    released = false;
    linear.reset();
    level = 0.0f;
    analogState = AnalogState::idle;
}

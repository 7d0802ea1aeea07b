#include "engine/voice/AnalogEnvelope.h"

#include <cmath>

namespace
{
// The attack aims at 1.3 and switches to the decay at 1.0, which it reaches after exactly
// ln (1.3 / 0.3) = 1.466 time constants. Decay and release fall to 1 % in 4.6 time constants.
constexpr double attackTimeConstants = 1.466;
constexpr double fallTimeConstants = 4.6;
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

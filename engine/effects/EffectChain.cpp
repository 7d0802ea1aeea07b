// The master chain's slots, their preparation and their on/off crossfades.
#include "engine/effects/EffectChain.h"

#include "engine/OnePoleSmoothing.h"

quillmere::EffectChain::EffectChain (const EffectParameters& parameters) noexcept
    : effectSwitchParameters (parameters.switches),
      effectSettingParameters (parameters.settings),
      masterEqEnabledParameter (parameters.eqEnabled),
      eqParameters (parameters.eq)
{
}

void quillmere::EffectChain::prepareEffects (double sampleRate, int blockSize, int numChannels)
{
    currentSampleRate = sampleRate;
    // processDrive steps through its block by this number, so it must not be zero: with a step of
    // 0 its loop would never end.
    preparedBlockSize = blockSize > 0 ? blockSize : 512;
    const auto channels = juce::jmax (1, numChannels);
    const auto maximumBlock = (juce::uint32) preparedBlockSize;

    flanger.prepare (sampleRate, channels);

    phaser.prepare ({ sampleRate, maximumBlock, (juce::uint32) channels });
    phaser.setCentreFrequency (900.0f);
    phaser.reset();

    driveState = {};

    for (auto& oversampler : driveOversamplers)
    {
        oversampler.initProcessing ((size_t) preparedBlockSize);
        oversampler.reset();
    }

    effectMixesInitialised = false;
    // A full fade takes 10 ms: at 48 kHz the step is 1/480, so 480 samples.
    effectCrossfadeStep = (float) (1.0 / (0.01 * sampleRate));

    // At least 4096 samples, so a block somewhat longer than announced can still be crossfaded
    // without allocating. A block longer than this copy makes processEffectSlot switch at once.
    dryScratchBuffer.setSize (2, juce::jmax (4096, preparedBlockSize), false, true);

    delayState.smoothingCoefficient = quillmere::onePoleCoefficient (0.01, sampleRate);
    delayState.crossfadeStep = (float) (1.0 / (0.02 * sampleRate));

    reverb.setSampleRate (sampleRate);
    reverb.reset();

    const auto maximumDelay = juce::jmax (4, juce::roundToInt (8.0 * sampleRate));
    delayLine.setMaximumDelayInSamples (maximumDelay);
    delayLine.prepare ({ sampleRate, maximumBlock, 2 });
    // The line must have its full size before this, since the 250 ms starting delay is limited to
    // its capacity. At 48 kHz that is 12000 samples in a line made for 384000.
    delayLine.setDelay (juce::jlimit (0.0f, (float) delayLine.getMaximumDelayInSamples(), (float) (0.25 * sampleRate)));

    chorus.prepare ({ sampleRate, maximumBlock, 2 });
    chorusMonoScratch.setSize (2, preparedBlockSize, false, true);
    chorus.reset();

    delayState.currentDelay = -1.0f;
    delayState.crossfadeProgress = 0.0f;
    delayState.smoothingInitialised = false;

    eqSmoothing.coefficient = quillmere::onePoleCoefficient (0.02, sampleRate);
    eqSmoothing.initialised = false;
}

void quillmere::EffectChain::releaseEffects()
{
    reverb.reset();
    delayLine.reset();
    chorus.reset();
    flanger.reset();
    phaser.reset();
    chorusMonoScratch.setSize (0, 0);
}

void quillmere::EffectChain::processEffectChain (juce::AudioBuffer<float>& buffer, juce::AudioPlayHead* playHead)
{
    blockPlayHead = playHead;

    // Until the first preparation no effect holds its buffers: the signal passes unchanged. The
    // dry copy is sized then and kept for good, so it tells.
    if (buffer.getNumSamples() == 0 || dryScratchBuffer.getNumSamples() == 0)
        return;

    std::array<bool, numEffectSlots> enabled {};

    // The switches are read once per block, so a change made while the block runs waits for the
    // next one. They cover slots 0 to 5; the EQ's switch is separate and fills the last slot.
    for (size_t i = 0; i < effectSwitchParameters.size(); ++i)
        enabled[i] = quillmere::readBool (effectSwitchParameters[i]);

    enabled[eqSlot] = quillmere::readBool (masterEqEnabledParameter);

    // An effect that is on when playback starts is at full level at once; one that is off does not
    // fade out.
    if (! effectMixesInitialised)
    {
        for (size_t i = 0; i < numEffectSlots; ++i)
            effectMixes[i] = enabled[i] ? 1.0f : 0.0f;

        effectMixesInitialised = true;
    }

    using P = EffectChain;
    // Each slot works on what the one before it left in the buffer, and the index ties it to its
    // switch and its level.
    processEffectSlot (buffer, 0, enabled[0], &P::processReverb, &P::resetReverb);
    processEffectSlot (buffer, 1, enabled[1], &P::processDelay, &P::resetDelay);
    processEffectSlot (buffer, 2, enabled[2], &P::processChorus, &P::resetChorus);
    processEffectSlot (buffer, 3, enabled[3], &P::processFlanger, &P::resetFlanger);
    processEffectSlot (buffer, 4, enabled[4], &P::processPhaser, &P::resetPhaser);
    processEffectSlot (buffer, 5, enabled[5], &P::processDrive, &P::resetDrive);
    processEffectSlot (buffer, eqSlot, enabled[eqSlot], &P::processMasterEq, &P::resetMasterEq);
}

// Settled on, the slot runs the effect alone; settled off, it leaves the buffer untouched. In
// between it runs the effect on the whole block and blends the result with a copy of the input.
// The level lives in effectMixes, so a fade continues over blocks, and a switch flipped halfway
// turns back from where the level is. At 48 kHz and 128 samples a block, a full fade ends in the
// fourth block.
void quillmere::EffectChain::processEffectSlot (juce::AudioBuffer<float>& buffer, size_t index, bool enabled,
                                                      EffectStep processStep, EffectReset resetStep)
{
    const auto n = buffer.getNumSamples();
    auto& level = effectMixes[index];
    const auto target = enabled ? 1.0f : 0.0f;

    // Settled, or a block too long for the dry copy: switch at once rather than allocate.
    if (level == target || dryScratchBuffer.getNumSamples() < n)
    {
        if (enabled)
        {
            level = 1.0f;
            (this->*processStep) (buffer);
        }
        else
        {
            // Above zero here only when a block too long for the dry copy cuts off a sounding
            // effect; a slot that is already off is not reset again on every block.
            if (level > 0.0f)
                (this->*resetStep)();

            level = 0.0f;
        }

        return;
    }

    const auto channels = juce::jmin (dryScratchBuffer.getNumChannels(), buffer.getNumChannels());

    // A buffer flagged clear leaves the scratch flagged clear too.
    for (int c = 0; c < channels; ++c)
        dryScratchBuffer.copyFrom (c, 0, buffer, c, 0, n);

    (this->*processStep) (buffer);

    const float* dry[2] = {};
    float* wet[2] = {};

    for (int c = 0; c < channels; ++c)
    {
        dry[c] = dryScratchBuffer.getReadPointer (c);
        wet[c] = buffer.getWritePointer (c);
    }

    for (int i = 0; i < n; ++i)
    {
        // The clamp lands on exactly 0 or 1, which the equality test for a settled slot relies on.
        // The channels share the level, so it moves once per sample, outside the channel loop.
        level = enabled ? juce::jmin (1.0f, level + effectCrossfadeStep) : juce::jmax (0.0f, level - effectCrossfadeStep);

        for (int c = 0; c < channels; ++c)
            wet[c][i] = dry[c][i] + (wet[c][i] - dry[c][i]) * level;
    }

    // Once faded out the effect starts from silence next time: no old tail comes back.
    if (level <= 0.0f)
        (this->*resetStep)();
}

/*
 * Gives the effect tests a rig that runs an effect chain on its own, along with signal generators,
 * measurements and a table of audible settings. A test builds a Rig, switches effects on with
 * apply or enable, passes a generated buffer through process, which overwrites it, and compares
 * the result with a copy made beforehand. The chain reads its settings through parameters owned by
 * the rig's processor, so set changes what the next block does. Switches set between preparation
 * and the first block count as already on, without a fade.
 */
#pragma once

// The master chain class driven directly with generated signals, on a processor's parameters and
// play head: every parameter at its default, every effect off unless a test switches it on.
#include "engine/QuillmereSynthAudioProcessor.h"
#include "tests/support/SignalAnalysis.h"
#include "tests/support/TestPlayHead.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace effecttest
{
using Buffer = juce::AudioBuffer<float>;

// The position in this list is the slot number that Rig::enable and EffectCase::slot use, so the
// order must stay in step with the table in audibleEffects.
inline const char* const switchIds[] = { "fx_reverb_enabled", "fx_delay_enabled", "fx_chorus_enabled",
                                         "fx_flanger_enabled", "fx_phaser_enabled", "fx_drive_enabled",
                                         "master_eq_enabled" };

using quillmere::test::TestPlayHead;

class Rig
{
public:
    explicit Rig (double sampleRate = 48000.0, int blockSize = 512, int channels = 2)
    {
        // Both calls work in the normalised 0 to 1 range, so the default needs no conversion.
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (parameter->getDefaultValue());

        // Runs after the defaults so that a switch whose default is on also ends up off.
        for (const auto* id : switchIds)
            set (id, 0.0f);

        prepare (sampleRate, blockSize, channels);
    }

    // Can be called again on a used rig; the chain then takes the switches as they stand rather
    // than fading. Pass 1 or 2 channels, because any count other than 1 selects the stereo layout
    // while the chain receives the number itself.
    void prepare (double sampleRate, int blockSize, int channels)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add (channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
        // The layout has to be in place before prepareToPlay, which prepares the processor for it.
        EXPECT_TRUE (processor.setBusesLayout (layout));
        processor.prepareToPlay (sampleRate, blockSize);
        chain.prepareEffects (sampleRate, blockSize, channels);
    }

    // What the processor does between playback sessions.
    void release() { chain.releaseEffects(); }

    // Takes the value in the parameter's own units, such as 6000 for a filter frequency, and
    // normalises it. An unknown id records a fatal failure, but the assertion leaves only this
    // method and the calling test carries on.
    void set (const juce::String& id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    void enable (size_t slot, bool on = true) { set (switchIds[slot], on ? 1.0f : 0.0f); }

    // Runs the chain over `buffer` in blocks of `blockSize` samples (the whole buffer when 0).
    void process (Buffer& buffer, int blockSize = 0)
    {
        // Decaying feedback tails sink into denormal numbers, which can slow processing badly, so
        // they are flushed to zero.
        juce::ScopedNoDenormals noDenormals;
        const auto total = buffer.getNumSamples();
        // At least 1, so the step is never zero; for an empty buffer the loop does not run and the
        // chain is not called.
        const auto step = blockSize > 0 ? blockSize : juce::jmax (1, total);

        for (int start = 0; start < total; start += step)
        {
            const auto length = juce::jmin (step, total - start);
            // Refers to the caller's samples without copying, so the chain works in place. With
            // 4000 samples and a block size of 256, 15 full blocks are followed by one of 160.
            Buffer block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
            chain.processEffectChain (block, processor.getPlayHead());
        }
    }

    // Must stay ahead of binding and chain: members are initialised in declaration order, and both
    // are built from the processor's parameters.
    QuillmereSynthAudioProcessor processor;
    quillmere::ParameterBinding binding { processor.parameters };
    quillmere::EffectChain chain { quillmere::bindEffectParameters (binding) };
};

// The same arguments give the same samples, which lets tests recreate an input instead of keeping
// it. Channels are filled one after another from a single generator, so they differ from each
// other. Values lie between -level and level.
inline Buffer noise (int channels, int samples, float level = 0.5f, juce::int64 seed = 1)
{
    juce::Random random (seed);
    Buffer buffer (channels, samples);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, (random.nextFloat() * 2.0f - 1.0f) * level);

    return buffer;
}

// Starts at phase 0 and is identical on every channel.
inline Buffer sine (int channels, int samples, double frequency, double sampleRate, float level = 0.5f)
{
    Buffer buffer (channels, samples);

    for (int i = 0; i < samples; ++i)
    {
        const auto value = (float) (level * std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate));

        for (int c = 0; c < channels; ++c)
            buffer.setSample (c, i, value);
    }

    return buffer;
}

inline Buffer silence (int channels, int samples)
{
    Buffer buffer (channels, samples);
    // A newly sized buffer has undefined contents, so it has to be cleared.
    buffer.clear();
    return buffer;
}

// Copies the samples even when the source only refers to memory owned elsewhere, where the copy
// constructor would share that memory.
inline Buffer copyOf (const Buffer& source)
{
    Buffer copy;
    copy.makeCopyOf (source);
    return copy;
}

// Largest absolute sample over all channels; a negative length means up to the end of the buffer.
inline float peak (const Buffer& buffer, int start = 0, int length = -1)
{
    if (length < 0)
        length = buffer.getNumSamples() - start;

    float result = 0.0f;

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        result = juce::jmax (result, buffer.getMagnitude (c, start, length));

    return result;
}

inline float sumOfSquares (const Buffer& buffer, int channel)
{
    // Summed in double so that small squares are not lost against a large running total.
    double sum = 0.0;

    for (int i = 0; i < buffer.getNumSamples(); ++i)
        sum += (double) buffer.getSample (channel, i) * buffer.getSample (channel, i);

    return (float) sum;
}

inline bool allFinite (const Buffer& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (c, i)))
                return false;

    return true;
}

// Compares just the length both buffers share. Their channel counts may differ, as when a mono
// result is checked against the left of a stereo one, but the channel must exist in both.
inline float largestDifference (const Buffer& a, const Buffer& b, int channel)
{
    float result = 0.0f;

    for (int i = 0; i < juce::jmin (a.getNumSamples(), b.getNumSamples()); ++i)
        result = juce::jmax (result, std::abs (a.getSample (channel, i) - b.getSample (channel, i)));

    return result;
}

using quillmere::test::projectedAmplitude;

// The slot index and an audible setting of each effect, for the tests that run every effect alike.
struct EffectCase
{
    const char* name;
    size_t slot;
    std::vector<std::pair<const char*, float>> settings;
};

// Listed in slot order with reverb first and delay second; callers rely on those positions when
// they drop the reverb and adjust the delay.
inline std::vector<EffectCase> audibleEffects()
{
    return {
        { "reverb", 0, { { "fx_reverb_mix", 0.6f }, { "fx_reverb_decay", 3.0f } } },
        { "delay", 1, { { "fx_delay_time", 4.0f }, { "fx_delay_mix", 0.5f }, { "fx_delay_feedback", 0.6f },
                        { "fx_delay_pingpong", 0.5f } } },
        { "chorus", 2, { { "fx_chorus_mix", 0.6f }, { "fx_chorus_amount", 0.8f }, { "fx_chorus_rate", 2.0f } } },
        { "flanger", 3, { { "fx_flanger_mix", 0.7f }, { "fx_flanger_rate", 2.0f } } },
        { "phaser", 4, { { "fx_phaser_mix", 0.7f }, { "fx_phaser_rate", 2.0f } } },
        { "drive", 5, { { "fx_drive_amount", 0.7f }, { "fx_drive_type", 1.0f } } },
        { "eq", 6, { { "master_eq_low_gain", 12.0f }, { "master_eq_high_gain", -9.0f },
                     { "master_eq_hp_freq", 120.0f }, { "master_eq_lp_freq", 6000.0f } } },
    };
}

// Leaves other effects as they are, so repeated calls with different cases build up a chain with
// several effects on.
inline void apply (Rig& rig, const EffectCase& effect)
{
    for (const auto& [id, value] : effect.settings)
        rig.set (id, value);

    rig.enable (effect.slot);
}
} // namespace effecttest

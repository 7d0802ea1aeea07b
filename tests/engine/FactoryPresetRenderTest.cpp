#include "engine/QuillmereSynthAudioProcessor.h"
#include "presets/FactoryPresets.h"
#include "presets/SafeXml.h"
#include "tests/support/RunningPlayHead.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct Levels
{
    float peak = 0.0f;
    double sumOfSquares = 0.0;
    int samples = 0;
    bool finite = true;

    double rmsDb() const { return 10.0 * std::log10 (std::max (sumOfSquares / std::max (samples, 1), 1.0e-20)); }
    double peakDb() const { return 20.0 * std::log10 (std::max ((double) peak, 1.0e-10)); }
};

// Plays one note of the preset's register with the transport running until its attack is over
// (at most two seconds), holds it a little longer and lets it go.
Levels renderPreset (const juce::XmlElement& preset)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int releasedBlocks = 8; // about 0.09 s

    QuillmereSynthAudioProcessor processor;
    quillmere::test::RunningPlayHead playHead;
    processor.setPlayHead (&playHead);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    processor.applyPresetXml (preset);

    const auto attack = std::min (processor.parameters.getRawParameterValue ("master_amp_attack")->load(), 2.0f);
    const auto heldBlocks = (int) std::ceil ((attack + 0.3) * sampleRate / blockSize);

    const auto note = preset.getStringAttribute ("category") == "Bass" ? 43 : 60;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    Levels levels;

    for (int block = 0; block < heldBlocks + releasedBlocks; ++block)
    {
        midi.clear();

        if (block == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);

        if (block == heldBlocks)
            midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);

        processor.processBlock (buffer, midi);
        playHead.advance (blockSize, sampleRate);

        for (int channel = 0; channel < 2; ++channel)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto sample = buffer.getSample (channel, i);
                levels.finite = levels.finite && std::isfinite (sample);
                levels.peak = std::max (levels.peak, std::abs (sample));
                levels.sumOfSquares += (double) sample * sample;
                ++levels.samples;
            }
        }
    }

    processor.setPlayHead (nullptr);
    return levels;
}
} // namespace

// Every factory sound speaks when played, stays finite and leaves headroom.
TEST (FactoryPresetRender, EverySoundIsAudibleAndLeavesHeadroom)
{
    for (const auto& embedded : quillmere::getEmbeddedFactoryPresets())
    {
        const auto preset = quillmere::parseXmlBytes (embedded.data, embedded.size);
        ASSERT_NE (preset, nullptr);
        SCOPED_TRACE (preset->getStringAttribute ("name"));

        const auto levels = renderPreset (*preset);
        EXPECT_TRUE (levels.finite);
        EXPECT_GT (levels.rmsDb(), -60.0) << "silent";
        EXPECT_LT (levels.peakDb(), -1.0) << "no headroom";
    }
}

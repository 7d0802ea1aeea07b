#include "engine/QuillmereSynthAudioProcessor.h"
#include "engine/voice/BasicVoice.h"
#include "formats/EmbeddedPresets.h"
#include "formats/SafeXml.h"
#include "tests/support/TestPlayHead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
struct Levels
{
    float peak = 0.0f;
    double loudestWindow = 0.0; // mean square of the loudest 100 ms
    double windowSum = 0.0;
    int windowSamples = 0;
    bool finite = true;

    void addMeasured (float left, float right, int samplesPerWindow)
    {
        windowSum += ((double) left * left + (double) right * right) * 0.5;

        if (++windowSamples == samplesPerWindow)
        {
            loudestWindow = std::max (loudestWindow, windowSum / samplesPerWindow);
            windowSum = 0.0;
            windowSamples = 0;
        }
    }

    // The level of the loudest moment, in dB of full scale: fair to plucks and pads alike.
    double loudnessDb() const { return 10.0 * std::log10 (std::max (loudestWindow, 1.0e-20)); }
    double peakDb() const { return 20.0 * std::log10 (std::max ((double) peak, 1.0e-10)); }
};

// Plays a preset as a musician first hears it: a sequence runs with the transport for a bar, any
// other sound gets one key of its register, held until its attack is over (two seconds at most)
// and 0.8 s longer, then released. The level is that of the loudest 100 ms of the bar or after the
// attack; the peak is taken over everything.
Levels renderPreset (const juce::XmlElement& preset)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr double measuredSeconds = 0.8;

    QuillmereSynthAudioProcessor processor;
    quillmere::test::TestPlayHead playHead (120.0);
    processor.setPlayHead (&playHead);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    processor.applyPresetXml (preset);

    // Voices start their extra unison voices at random phases: seeded, so every run measures the
    // same sound and a level near a bound cannot pass one run and fail the next.
    for (int i = 0; i < processor.synth.getNumVoices(); ++i)
        if (auto* voice = dynamic_cast<BasicVoice*> (processor.synth.getVoice (i)))
            voice->setRandomSeed (1000 + i);

    const auto category = preset.getStringAttribute ("category");
    const auto sequence = category == "Sequences";
    const auto note = category == "Bass" ? 43 : 60;
    const auto attack = std::min ((double) processor.parameters.getRawParameterValue ("master_amp_attack")->load(), 2.0);
    const auto measureFrom = sequence ? 0 : (int) (attack * sampleRate);
    const auto measureTo = sequence ? (int) (2.0 * sampleRate) : measureFrom + (int) (measuredSeconds * sampleRate);
    const auto releaseAt = measureTo;
    const auto end = releaseAt + (int) (0.1 * sampleRate);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    Levels levels;

    for (int start = 0; start < end; start += blockSize)
    {
        midi.clear();

        if (! sequence && start == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);

        if (! sequence && releaseAt >= start && releaseAt < start + blockSize)
            midi.addEvent (juce::MidiMessage::noteOff (1, note), releaseAt - start);

        processor.processBlock (buffer, midi);
        playHead.advance (blockSize, sampleRate);

        for (int i = 0; i < blockSize; ++i)
        {
            const auto left = buffer.getSample (0, i);
            const auto right = buffer.getSample (1, i);
            levels.finite = levels.finite && std::isfinite (left) && std::isfinite (right);
            levels.peak = std::max ({ levels.peak, std::abs (left), std::abs (right) });

            if (start + i >= measureFrom && start + i < measureTo)
                levels.addMeasured (left, right, (int) (0.1 * sampleRate));
        }
    }

    processor.setPlayHead (nullptr);
    return levels;
}
} // namespace

// Every factory sound speaks when played, at a level near its neighbours', stays finite and leaves
// headroom. The sounds are balanced to about -25 dB; the window leaves room for changes of the DSP.
TEST (FactoryPresetRender, EverySoundIsAudibleBalancedAndLeavesHeadroom)
{
    for (const auto& embedded : quillmere::getEmbeddedFactoryPresets())
    {
        const auto preset = quillmere::parseXmlBytes (embedded.data, embedded.size);
        ASSERT_NE (preset, nullptr);
        SCOPED_TRACE (preset->getStringAttribute ("name"));

        const auto levels = renderPreset (*preset);
        EXPECT_TRUE (levels.finite);
        EXPECT_GT (levels.loudnessDb(), -34.0) << "too quiet";
        EXPECT_LT (levels.loudnessDb(), -16.0) << "too loud";
        EXPECT_LT (levels.peakDb(), -1.0) << "no headroom";
    }
}

// libFuzzer target for the two doors through which outside bytes reach the parameters: a saved
// state block and a parsed preset. Every input is tried as a whole state block, as the text of a
// state block and as preset XML; afterwards every parameter must hold a finite value inside its
// range and a rendered block must stay finite.

#include "engine/QuillmereSynthAudioProcessor.h"
#include "formats/SafeXml.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
struct Target
{
    juce::ScopedJuceInitialiser_GUI juce;
    QuillmereSynthAudioProcessor processor;
    std::vector<std::pair<const std::atomic<float>*, juce::NormalisableRange<float>>> values;
    juce::AudioBuffer<float> buffer { 2, 64 };
    juce::MidiBuffer midi;

    Target()
    {
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                values.emplace_back (processor.parameters.getRawParameterValue (ranged->paramID),
                                     ranged->getNormalisableRange());

        processor.setRateAndBufferSizeDetails (48000.0, buffer.getNumSamples());
        processor.prepareToPlay (48000.0, buffer.getNumSamples());
    }

    void checkSound()
    {
        for (const auto& [value, range] : values)
        {
            const auto v = value->load();

            if (! std::isfinite (v) || v < range.start || v > range.end)
                __builtin_trap();
        }

        midi.clear();
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.9f), 0);
        processor.processBlock (buffer, midi);
        midi.clear();
        midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
        processor.processBlock (buffer, midi);

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (channel, i)))
                    __builtin_trap();
    }
};

Target& target()
{
    static Target instance;
    return instance;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& t = target();
    const auto length = (int) std::min (size, (size_t) quillmere::xml::maximumTextBytes);

    t.processor.setStateInformation (data, length);
    t.checkSound();

    // The same bytes as the text of a well-formed block, so that the fuzzer's XML reaches the
    // migration without having to find the header first.
    juce::MemoryBlock block;
    {
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        out.writeInt (length);
        out.write (data, (size_t) length);
        out.writeByte (0);
    }
    t.processor.setStateInformation (block.getData(), (int) block.getSize());
    t.checkSound();

    if (const auto preset = quillmere::parseXmlBytes (data, (size_t) length))
    {
        t.processor.applyPresetXml (*preset);
        t.checkSound();
    }

    return 0;
}

/*
 * Plays the host's part for one processor: sets it up, queues MIDI and pulls audio through it
 * block by block. Notes go into pending, render cuts the requested length into blocks, and
 * processBlock hands over the events of each block and shifts the rest. Because of that shift,
 * events not yet reached stay queued across calls. Everything runs on the calling thread.
 */
#include "tests/support/ProcessorHarness.h"

#include "engine/voice/BasicVoice.h"


namespace quillmere::test
{
// The layout, the defaults and the rate are in place before prepareToPlay, so it sees their final
// values. One channel gives mono and any other number stereo, while the render buffers use the
// number as given: pass 1 or 2.
ProcessorHarness::ProcessorHarness (double rate, int size, int channels)
    : owned (std::make_unique<QuillmereSynthAudioProcessor>()), sampleRate (rate), blockSize (size),
      numChannels (channels)
{
    auto& p = processor();
    juce::AudioProcessor::BusesLayout layout;
    layout.outputBuses.add (channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
    p.setBusesLayout (layout);
    setAllParametersToDefaults();
    // prepareToPlay does not store these itself; the processor's own getSampleRate and
    // getBlockSize read what is set here.
    p.setRateAndBufferSizeDetails (rate, size);
    p.prepareToPlay (rate, size);
    hostMidi.ensureSize (2048);
}

void ProcessorHarness::setParameter (const juce::String& id, float plainValue)
{
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor().parameters.getParameter (id));
    jassert (parameter != nullptr);

    // The host interface takes values from 0 to 1, hence the conversion. An unknown id stops a
    // debug build and is ignored in a release build.
    if (parameter != nullptr)
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

float ProcessorHarness::getParameter (const juce::String& id) const
{
    // An unknown id reads as 0, which looks the same as a parameter set to 0.
    const auto* value = owned->parameters.getRawParameterValue (id);
    return value != nullptr ? value->load() : 0.0f;
}

void ProcessorHarness::setAllParametersToDefaults()
{
    // getDefaultValue is already normalised, so it is passed on without conversion.
    for (auto* parameter : processor().getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue());
}

void ProcessorHarness::useDrySingleOscillator()
{
    for (const auto* id : { "fx_reverb_enabled", "fx_delay_enabled", "fx_chorus_enabled", "fx_flanger_enabled",
                            "fx_phaser_enabled", "fx_drive_enabled", "master_eq_enabled", "master_filter_enabled",
                            "unison_enabled", "osc2_enabled", "osc3_enabled", "osc4_enabled" })
        setParameter (id, 0.0f);

    setParameter ("osc1_enabled", 1.0f);
    setParameter ("osc1_wave", 0.0f);
    setParameter ("master_amp_attack", 0.001f);
    setParameter ("master_amp_decay", 0.001f);
    // With full sustain the decay has nothing to fall to, so the level holds until the note is
    // released.
    setParameter ("master_amp_sustain", 1.0f);
    setParameter ("master_amp_release", 0.001f);
}

void ProcessorHarness::addEvent (const juce::MidiMessage& message, int offset)
{
    pending.addEvent (message, offset);
}

void ProcessorHarness::noteOn (int note, float velocity, int channel, int offset)
{
    addEvent (juce::MidiMessage::noteOn (channel, note, velocity), offset);
}

void ProcessorHarness::noteOff (int note, int channel, int offset)
{
    addEvent (juce::MidiMessage::noteOff (channel, note), offset);
}

// With blocks of 512, an event at 700 is outside the first block, moves to 700 - 512 = 188 and is
// delivered there in the second. An empty block shifts nothing, so an event at 5 stays at 5.
void ProcessorHarness::processBlock (juce::AudioBuffer<float>& buffer)
{
    const auto n = buffer.getNumSamples();
    const auto span = std::max (n, 1); // an empty block delivers the events at its position 0
    hostMidi.clear();
    hostMidi.addEvents (pending, 0, span, 0);

    // What lies beyond this block moves forward for the next one.
    juce::MidiBuffer later;

    for (const auto metadata : pending)
        if (metadata.samplePosition >= span)
            later.addEvent (metadata.getMessage(), metadata.samplePosition - n);

    pending.swapWith (later);
    processor().processBlock (buffer, hostMidi);
}

// 1200 samples in blocks of 512 become 512, 512 and 176. An override above the prepared block size
// gives the processor more than prepareToPlay announced.
juce::AudioBuffer<float> ProcessorHarness::render (int numSamples, int blockSizeOverride)
{
    const auto size = blockSizeOverride > 0 ? blockSizeOverride : blockSize;
    juce::AudioBuffer<float> output (numChannels, numSamples);
    juce::AudioBuffer<float> block (numChannels, size);
    output.clear();

    for (int position = 0; position < numSamples; position += size)
    {
        const auto n = std::min (size, numSamples - position);
        // The last argument keeps the memory already allocated when the final block is shorter.
        block.setSize (numChannels, n, false, false, true);
        processBlock (block);

        for (int ch = 0; ch < numChannels; ++ch)
            output.copyFrom (ch, position, block, ch, 0, n);
    }

    return output;
}

// Null when the index is out of range or the voice is not a BasicVoice.
BasicVoice* ProcessorHarness::voice (int index) const
{
    return dynamic_cast<BasicVoice*> (owned->synth.getVoice (index));
}

int ProcessorHarness::countActiveVoices() const
{
    int count = 0;

    for (int i = 0; i < owned->synth.getNumVoices(); ++i)
        if (owned->synth.getVoice (i)->isVoiceActive())
            ++count;

    return count;
}

} // namespace quillmere::test

#pragma once

#include "engine/QuillmereSynthAudioProcessor.h"
#include "tests/support/SignalAnalysis.h"

#include <juce_audio_processors/juce_audio_processors.h>

class BasicVoice;

#include <memory>
#include <vector>

namespace quillmere::test
{
// Drives one processor as a host does: prepared once, one reused MIDI buffer, fixed-size blocks,
// events given at absolute sample positions. Every parameter starts at its layout default, so
// whatever sound the constructor installs does not leak into the tests.
class ProcessorHarness
{
public:
    explicit ProcessorHarness (double sampleRate = 48000.0, int blockSize = 512, int numChannels = 2);

    QuillmereSynthAudioProcessor& processor() noexcept { return *owned; }
    double getSampleRate() const noexcept { return sampleRate; }
    int getBlockSize() const noexcept { return blockSize; }
    int getNumChannels() const noexcept { return numChannels; }

    // Plain (unnormalised) values: Hz, dB, choice indices, 0/1 for booleans.
    void setParameter (const juce::String& id, float plainValue);
    float getParameter (const juce::String& id) const;
    void setAllParametersToDefaults();

    // Effects, master EQ and voice filter off; oscillator 1 alone as a sine; unison off; amplitude
    // envelope at once to full level and back: the plain oscillator signal, scaled by 0.12.
    void useDrySingleOscillator();

    // Queues a MIDI message for the next render at `offset` samples into it.
    void addEvent (const juce::MidiMessage& message, int offset = 0);
    void noteOn (int note, float velocity = 1.0f, int channel = 1, int offset = 0);
    void noteOff (int note, int channel = 1, int offset = 0);

    // Renders numSamples in blocks of the harness's block size (or `blockSizeOverride`) and
    // returns them; the queued events are delivered in their blocks.
    juce::AudioBuffer<float> render (int numSamples, int blockSizeOverride = -1);
    juce::AudioBuffer<float> renderSeconds (double seconds) { return render ((int) std::lround (seconds * sampleRate)); }

    // One processBlock call on the given buffer with the queued events of its span.
    void processBlock (juce::AudioBuffer<float>& buffer);

    // Voice i of the synthesiser.
    BasicVoice* voice (int index) const;
    int countActiveVoices() const;

private:
    std::unique_ptr<QuillmereSynthAudioProcessor> owned;
    double sampleRate;
    int blockSize;
    int numChannels;
    juce::MidiBuffer pending; // absolute positions from the start of the next render
    juce::MidiBuffer hostMidi;
};

} // namespace quillmere::test

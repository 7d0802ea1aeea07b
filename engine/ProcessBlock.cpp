#include "engine/QuillmereSynthAudioProcessor.h"

#include "engine/MidiBytes.h"

#include <cmath>

namespace
{
// The on-screen wheels speak MIDI channel 1.
constexpr juce::uint8 pitchWheelStatus = 0xE0;
constexpr juce::uint8 controllerStatus = 0xB0;
constexpr juce::uint8 modWheelController = 0x01;
constexpr float peakFloorDb = -100.0f;
constexpr float silenceBelowDb = -60.0f;

void raiseToAtLeast (std::atomic<float>& value, float candidate) noexcept
{
    auto current = value.load();

    while (candidate > current && ! value.compare_exchange_weak (current, candidate))
    {
    }
}
} // namespace

void QuillmereSynthAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    const juce::ScopedNoDenormals noDenormals;
    const auto n = buffer.getNumSamples();

    buffer.clear();

    if (resetRequested.exchange (false))
    {
        synth.allNotesOff (0, false);
        chordMode.clearChordTables();
    }

    // System exclusive messages mean nothing to the instrument, and turning a long one into a
    // message allocates: they are left out of the block's MIDI.
    blockMidi.clear();

    for (const auto metadata : midiMessages)
        if (metadata.numBytes > 0 && metadata.data[0] != 0xF0)
            blockMidi.addEvent (metadata.data, metadata.numBytes, metadata.samplePosition);

    // The framework files queued keyboard events at sample -1 of an empty block and forgets them,
    // so an empty block leaves the keyboard state alone: its queue reaches the next block. (The
    // synthesiser plays no event of an empty block either, and the keyboard state's per-event
    // update takes no lock, so it must not run beside the on-screen keyboard.)
    if (n > 0)
        keyboardState.processNextMidiBuffer (blockMidi, 0, n, true);

    if (const auto pitch = pendingPitchWheel.exchange (-1); pitch >= 0)
        quillmere::addThreeByteMessage (blockMidi, pitchWheelStatus, pitch & 0x7F, (pitch >> 7) & 0x7F, 0);

    if (const auto mod = pendingModWheel.exchange (-1); mod >= 0)
        quillmere::addThreeByteMessage (blockMidi, controllerStatus, modWheelController, mod & 0x7F, 0);

    processStepSequencer (blockMidi, n);
    processChordMode (blockMidi);

    synth.renderNextBlock (buffer, blockMidi, 0, n);

    pushScopeSamples (scopeRing, buffer);

    int lowestNote = 128;

    for (const auto metadata : blockMidi)
        if (metadata.numBytes >= 3 && (metadata.data[0] & 0xF0) == 0x90 && metadata.data[2] != 0)
            lowestNote = std::min (lowestNote, (int) metadata.data[1]);

    if (lowestNote < 128)
        lowestNoteFrequency.store ((float) (440.0 * std::pow (2.0, (lowestNote - 69) / 12.0)),
                                   std::memory_order_relaxed);

    pitchWheelValue.store (synth.performanceState.pitchWheel, std::memory_order_relaxed);
    modWheelValue.store (synth.performanceState.modWheel, std::memory_order_relaxed);

    if (n == 0)
        return;

    processEffectChain (buffer);

    const auto outputDb = quillmere::readFloat (engineParameters.masterOutput);
    masterGain.setTargetValue (outputDb > silenceBelowDb ? std::pow (10.0f, outputDb * 0.05f) : 0.0f);

    const auto numChannels = buffer.getNumChannels();

    if (masterGain.isSmoothing())
    {
        for (int i = 0; i < n; ++i)
        {
            const auto g = masterGain.getNextValue();

            for (int ch = 0; ch < numChannels; ++ch)
                buffer.getWritePointer (ch)[i] *= g;
        }
    }
    else
    {
        const auto g = masterGain.getNextValue();

        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::multiply (buffer.getWritePointer (ch), g, n);
    }

    pushScopeSamples (analyserRing, buffer);

    float peak = 0.0f;

    for (int ch = 0; ch < numChannels; ++ch)
        peak = std::max (peak, buffer.getMagnitude (ch, 0, n));

    raiseToAtLeast (outputPeakDb, peak > 0.0f ? std::max (20.0f * std::log10 (peak), peakFloorDb) : peakFloorDb);

    if (peak >= 1.0f)
        outputClipped.store (true, std::memory_order_relaxed);
}

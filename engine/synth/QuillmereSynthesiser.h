#pragma once

#include "engine/ParameterReading.h"
#include "engine/synth/PerformanceState.h"
#include "engine/voice/BasicVoice.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

// The note dispatcher: the framework's synthesiser with three play modes on top of its polyphonic
// voice allocation, the held-key stack of the monophonic modes, glide bookkeeping and the wheel
// positions the voices read.
class QuillmereSynthesiser : public juce::Synthesiser
{
public:
    enum PlayMode
    {
        poly = 0,
        mono = 1,
        legato = 2
    };

    static constexpr int maxHeldNotes = 128;
    static constexpr int maxVoices = 16;

    QuillmereSynthesiser() = default;
    ~QuillmereSynthesiser() override = default;

    void noteOn (int midiChannel, int midiNoteNumber, float velocity) override;
    void noteOff (int midiChannel, int midiNoteNumber, float velocity, bool allowTailOff) override;
    void allNotesOff (int midiChannel, bool allowTailOff) override;
    void handlePitchWheel (int midiChannel, int wheelValue) override;
    void handleController (int midiChannel, int controllerNumber, int controllerValue) override;

    int getPlayMode() const noexcept;

    // Room for running the voices' envelopes and filters together, for the chunks of the voices;
    // called after the voices are prepared, before playback.
    void prepareVoiceLanes();

    // Mono and Legato always play on voice 0.
    void startMonoVoice (int midiChannel, int midiNoteNumber, float velocity, bool glideFromLast, bool retrigger);
    void removeHeldNote (int midiChannel, int midiNoteNumber) noexcept;

    int getHeldNoteCount() const noexcept { return heldNoteCount; }
    int getHeldNote (int index) const noexcept { return heldNotes[(size_t) index].note; }
    int getLastNoteNumber() const noexcept { return lastNoteNumber; }

    PerformanceState performanceState;
    quillmere::RawParameter playModeParameter {};

protected:
    // Chunk by chunk: the envelopes of every voice with a note go through the lanes together,
    // then each voice renders its dry signal, the filters of voices that run alike go through the
    // lanes together, then each voice adds itself to the output, in voice order.
    using juce::Synthesiser::renderVoices;
    void renderVoices (juce::AudioBuffer<float>& outputAudio, int startSample, int numSamples) override;

    // The framework's choice of voice, made over fixed storage: its own version allocates on
    // every steal.
    juce::SynthesiserVoice* findVoiceToSteal (juce::SynthesiserSound* soundToPlay, int midiChannel,
                                              int midiNoteNumber) const override;

private:
    struct HeldNote
    {
        int note = 0;
        int channel = 0;
        float velocity = 0.0f;
    };

    BasicVoice::EnvelopeWorkspace envelopeWorkspace;
    VoiceFilter::Workspace filterWorkspace;
    int laneChunkSize = 0;

    std::array<HeldNote, maxHeldNotes> heldNotes {};
    int heldNoteCount = 0;
    int lastNoteNumber = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillmereSynthesiser)
};

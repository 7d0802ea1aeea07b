#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace quillmere::test
{
// A host transport that plays at a steady tempo from position 0. The thread that renders moves it
// on after each block, so the step sequencer and the tempo-synced delay run.
class RunningPlayHead : public juce::AudioPlayHead
{
public:
    explicit RunningPlayHead (double beatsPerMinute = 120.0) : bpm (beatsPerMinute) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        info.setBpm (bpm);
        info.setPpqPosition (ppq);
        return info;
    }

    void advance (int samples, double sampleRate) { ppq += samples * bpm / (60.0 * sampleRate); }

private:
    double bpm;
    double ppq = 0.0;
};
} // namespace quillmere::test

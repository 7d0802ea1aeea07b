#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace quillmere::test
{
// The host's transport as a test sets it: a position the test fills in (none at all while not
// available). Built with a tempo it is a transport playing from position 0, which the rendering
// thread moves on after each block, so the step sequencer and the tempo-synced delay run.
class TestPlayHead : public juce::AudioPlayHead
{
public:
    TestPlayHead() = default;

    explicit TestPlayHead (double beatsPerMinute)
    {
        info.setIsPlaying (true);
        info.setBpm (beatsPerMinute);
        info.setPpqPosition (0.0);
    }

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! available)
            return {};

        return info;
    }

    void advance (int samples, double sampleRate)
    {
        const auto bpm = info.getBpm().orFallback (120.0);
        info.setPpqPosition (info.getPpqPosition().orFallback (0.0) + samples * bpm / (60.0 * sampleRate));
    }

    bool available = true;
    PositionInfo info;
};
} // namespace quillmere::test

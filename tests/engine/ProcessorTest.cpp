/*
 * Checks what the processor tells a host: fixed properties such as its name and tail length, the
 * buses it offers and accepts, and the block size it keeps after preparation. Each test builds its
 * own processor and queries it without rendering audio.
 */
#include "engine/QuillmereSynthAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Builds a layout with one output bus and no inputs, so the cases vary in the channel set alone.
juce::AudioProcessor::BusesLayout outputLayout (const juce::AudioChannelSet& set)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.outputBuses.add (set);
    return layout;
}
} // namespace

TEST (Processor, FixedAnswers)
{
    QuillmereSynthAudioProcessor p;
    EXPECT_EQ (p.getName(), "Quillmere");
    EXPECT_DOUBLE_EQ (p.getTailLengthSeconds(), 20.0);
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_TRUE (p.getProgramName (0).isEmpty());
    EXPECT_FALSE (p.cpuFriendlyMode.load());
}

TEST (Processor, BusesHoldOneOutput)
{
    QuillmereSynthAudioProcessor p;
    EXPECT_EQ (p.getBusCount (true), 0);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (p.getBus (false, 0)->isEnabledByDefault());
}

TEST (Processor, AcceptsMonoOrStereoOutputOnly)
{
    QuillmereSynthAudioProcessor p;
    // A disabled output is refused just like the wider sets, so of these five cases only one or
    // two channels pass.
    const std::pair<juce::AudioChannelSet, bool> cases[] = {
        { juce::AudioChannelSet::mono(), true },
        { juce::AudioChannelSet::stereo(), true },
        { juce::AudioChannelSet::disabled(), false },
        { juce::AudioChannelSet::create5point1(), false },
        { juce::AudioChannelSet::quadraphonic(), false },
    };

    for (const auto& [set, accepted] : cases)
        EXPECT_EQ (p.isBusesLayoutSupported (outputLayout (set)), accepted) << set.getDescription();

    // The input side is not examined.
    auto withInput = outputLayout (juce::AudioChannelSet::stereo());
    withInput.inputBuses.add (juce::AudioChannelSet::create5point1());
    EXPECT_TRUE (p.isBusesLayoutSupported (withInput));
}

TEST (Processor, PreparationKeepsA512BlockForUnusableSizes)
{
    // Sizes of 0 and -5 fall back to 512, while 256 is kept. The sample rate is taken in either
    // case.
    for (const int size : { 0, -5, 256 })
    {
        // A new processor for each size ensures that the result cannot be left over from an
        // earlier preparation.
        QuillmereSynthAudioProcessor p;
        p.prepareToPlay (48000.0, size);
        EXPECT_EQ (p.getPreparedBlockSize(), size > 0 ? size : 512);
        EXPECT_DOUBLE_EQ (p.getCurrentSampleRate(), 48000.0);
    }
}

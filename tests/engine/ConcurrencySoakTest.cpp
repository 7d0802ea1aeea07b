/*
 * Stresses one processor from two threads at once: a helper thread plays notes, moves controllers
 * and parameters and renders blocks, while the test's own thread cycles through preset loads,
 * state restores, parameter gestures and state saves. Presets and state blocks are built
 * beforehand and only read afterwards. The threads report to each other through atomics alone: a
 * stop flag one way, and a block count, a non-finite flag and a peak the other way. The processor
 * must be prepared before the thread starts, and the thread joined before the play head is
 * detached and the results are judged.
 */
#include "engine/QuillmereSynthAudioProcessor.h"
#include "formats/EmbeddedPresets.h"
#include "formats/SafeXml.h"
#include "tests/support/TestPlayHead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
std::vector<std::unique_ptr<juce::XmlElement>> parsedFactoryPresets()
{
    std::vector<std::unique_ptr<juce::XmlElement>> presets;

    for (const auto& preset : quillmere::getEmbeddedFactoryPresets())
        if (auto element = quillmere::parseXmlBytes (preset.data, preset.size))
            presets.push_back (std::move (element));

    return presets;
}

// Saved states of some factory sounds, an older state and two broken blocks.
std::vector<juce::MemoryBlock> stateBlocks (const std::vector<std::unique_ptr<juce::XmlElement>>& presets)
{
    // The preset list must not be empty: the first pass of the loop supplies the block that the
    // truncated one is cut from.
    std::vector<juce::MemoryBlock> blocks;
    QuillmereSynthAudioProcessor source;

    // Every ninth preset keeps the setup short. The indices 0, 9, 18 alternate between even and
    // odd, so the saved states alternate between CPU-friendly on and off.
    for (size_t i = 0; i < presets.size(); i += 9)
    {
        source.applyPresetXml (*presets[i]);
        source.setCpuFriendly (i % 2 == 0);
        blocks.emplace_back();
        source.getStateInformation (blocks.back());
    }

    // The text "nan" offers the restore a value that is no number; if it reached the sound, the
    // finiteness check on the output could reveal it.
    const juce::String legacy = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS><PARAM id=\"cutoff\" value=\"400\"/>"
                                "<PARAM id=\"lfo_osc1_tune\" value=\"0.3\"/><PARAM id=\"osc1_volume\" value=\"nan\"/></PARAMETERS>";
    juce::MemoryBlock legacyBlock;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (legacy), legacyBlock);
    blocks.push_back (legacyBlock);
    // A copy, not a reference, because the vector may reallocate while the following blocks are
    // added.
    const auto whole = blocks.front();
    blocks.emplace_back (whole.getData(), whole.getSize() / 2);
    // Eleven bytes without the terminating zero: the four characters that open JUCE's binary XML
    // blocks, then text that is neither a length nor XML.
    blocks.emplace_back ("VC2!garbage", (size_t) 11);
    return blocks;
}
} // namespace

// The message thread replaces the whole sound, restores states and moves parameters while the audio
// thread renders notes under host automation: the output stays finite and bounded and nothing
// crashes. Run under
// ThreadSanitizer too, where it finds unsynchronised sharing between the two threads.
TEST (ConcurrencySoak, SoundChangesWhileTheAudioThreadRenders)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;
    constexpr double soakMilliseconds = 1500.0;
    // Far above any sound's level, far below what a filter or feedback path that ran away reaches.
    constexpr float outputBound = 32.0f;

    const auto presets = parsedFactoryPresets();
    ASSERT_FALSE (presets.empty());
    const auto states = stateBlocks (presets);

    QuillmereSynthAudioProcessor processor;
    quillmere::test::TestPlayHead playHead (124.0);
    processor.setPlayHead (&playHead);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    std::atomic<bool> stop { false };
    std::atomic<int> blocksRendered { 0 };
    std::atomic<bool> nonFinite { false };
    std::atomic<float> peak { 0.0f };

    std::thread audioThread ([&]
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        // Each thread has its own generator, since juce::Random is not made for sharing. The fixed
        // seeds repeat the choices, though not how the threads interleave.
        juce::Random random (11);
        int block = 0;
        const int chord[] = { 0, 7, 12, 16 };
        int root = 48;

        while (! stop.load())
        {
            midi.clear();

            // A chord starts at blocks 0, 12, 24 and is released nine blocks later, while root
            // still holds the same note. Roots run from 36 to 71, so the highest note is 71 + 16 =
            // 87.
            if (block % 12 == 0)
            {
                root = 36 + random.nextInt (36);

                for (const auto interval : chord)
                    midi.addEvent (juce::MidiMessage::noteOn (1, root + interval, 0.3f + 0.7f * random.nextFloat()), random.nextInt (blockSize));
            }

            if (block % 12 == 9)
                for (const auto interval : chord)
                    midi.addEvent (juce::MidiMessage::noteOff (1, root + interval), random.nextInt (blockSize));

            if (block % 5 == 0)
                midi.addEvent (juce::MidiMessage::pitchWheel (1, random.nextInt (16384)), 0);

            if (block % 7 == 0)
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, random.nextInt (128)), 0);

            // Host automation arrives on the audio thread.
            if (block % 3 == 0)
            {
                auto* automated = processor.getParameters()[random.nextInt (processor.getParameters().size())];
                automated->setValueNotifyingHost (random.nextFloat());
            }

            processor.processBlock (buffer, midi);
            playHead.advance (blockSize, sampleRate);

            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            {
                for (int i = 0; i < blockSize; ++i)
                {
                    const auto sample = buffer.getSample (channel, i);

                    // A NaN fails every comparison and would slip past the peak, so it needs its
                    // own flag. Loading and then storing the peak loses nothing, because this
                    // thread is its only writer.
                    if (! std::isfinite (sample))
                        nonFinite = true;
                    else if (std::abs (sample) > peak.load())
                        peak = std::abs (sample);
                }
            }

            blocksRendered = ++block;
        }
    });

    juce::Random random (23);
    const auto& parameters = processor.getParameters();
    const auto end = juce::Time::getMillisecondCounterHiRes() + soakMilliseconds;
    int operations = 0;

    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        // Taking turns instead of drawing at random gives all four kinds of change an equal share,
        // however few rounds the time allows.
        switch (operations % 4)
        {
            case 0:
                processor.applyPresetXml (*presets[(size_t) random.nextInt ((int) presets.size())]);
                break;

            case 1:
            {
                const auto& state = states[(size_t) random.nextInt ((int) states.size())];
                processor.setStateInformation (state.getData(), (int) state.getSize());
                break;
            }

            case 2:
                for (int i = 0; i < 24; ++i)
                {
                    auto* parameter = parameters[random.nextInt (parameters.size())];
                    parameter->beginChangeGesture();
                    parameter->setValueNotifyingHost (random.nextFloat());
                    parameter->endChangeGesture();
                }
                break;

            default:
            {
                processor.setCpuFriendly (random.nextBool());
                juce::MemoryBlock saved;
                processor.getStateInformation (saved);
                break;
            }
        }

        ++operations;
        std::this_thread::yield();
    }

    // The order matters: the thread uses the play head and this function's locals until it is
    // joined. The play head is declared after the processor and so destroyed first, which is why
    // the pointer is cleared. A fatal assertion between the thread's start and the join would
    // destroy a joinable thread and end the program.
    stop = true;
    audioThread.join();
    processor.setPlayHead (nullptr);

    // These two counts keep a stalled run from passing. More than 20 operations means each kind
    // ran at least five times, and more than 20 blocks covers a chord, its release and the next
    // chord.
    EXPECT_GT (blocksRendered.load(), 20);
    EXPECT_GT (operations, 20);
    EXPECT_FALSE (nonFinite.load());
    EXPECT_LT (peak.load(), outputBound);
}

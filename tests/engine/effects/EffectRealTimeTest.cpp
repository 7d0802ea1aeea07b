#include "EffectTestSupport.h"

#include "tests/support/AllocationCounter.h"
#include "tests/support/ProcessorHarness.h"

using quillmere::test::ProcessorHarness;
using quillmere::test::ScopedAllocationCounter;

// Every effect switching on and off while notes sound, the tempo moving under the delay, blocks
// from one sample to beyond the dry copy, mono and stereo, and a block between releaseResources
// and the next preparation: the audio callback never allocates.
TEST (RealTimeSafety, EffectSwitchingDoesNotAllocate)
{
    constexpr int prepared = 256;
    const int sizes[] = { prepared, 1, 17, 1000, 4096, 5000, 0, 333 };

    for (const int channels : { 1, 2 })
    {
        ProcessorHarness h (48000.0, prepared, channels);
        auto& p = h.processor();
        quillmere::test::TestPlayHead playHead;
        playHead.info.setBpm (120.0);
        p.setPlayHead (&playHead);

        for (const auto& effect : effecttest::audibleEffects())
            for (const auto& [id, value] : effect.settings)
                h.setParameter (id, value);

        juce::AudioBuffer<float> storage (channels, 5000);
        juce::MidiBuffer midi;
        midi.ensureSize (2048);

        const auto runBlock = [&] (int step)
        {
            const auto n = sizes[(size_t) step % std::size (sizes)];
            midi.clear();

            if (step % 5 == 0)
                for (const int note : { 48, 55, 60, 64 })
                    midi.addEvent (juce::MidiMessage::noteOn (1, note + step % 12, 0.8f), 0);

            juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), channels, 0, n);
            ScopedAllocationCounter counter;
            p.processBlock (block, midi);
            return counter.count();
        };

        int step = 0;

        for (int round = 0; round < 2; ++round)
        {
            for (size_t slot = 0; slot < QuillmereSynthAudioProcessor::numEffectSlots; ++slot)
            {
                for (const bool on : { true, false, true })
                {
                    h.setParameter (effecttest::switchIds[slot], on ? 1.0f : 0.0f);
                    playHead.info.setBpm (step % 3 == 0 ? 97.0 : 140.0);

                    for (int k = 0; k < 3; ++k, ++step)
                        EXPECT_EQ (runBlock (step), 0) << channels << " channels, slot " << slot << ", step " << step;
                }
            }

            // Released and not yet prepared again: the mono chorus is left out, nothing allocates.
            p.releaseResources();

            for (int k = 0; k < 4; ++k, ++step)
                EXPECT_EQ (runBlock (step), 0) << channels << " channels, after release, step " << step;

            p.prepareToPlay (48000.0, prepared);
        }

        p.setPlayHead (nullptr);
    }
}

#include "EffectTestSupport.h"

using namespace effecttest;

namespace
{
bool isEffectSetting (const juce::String& id)
{
    return (id.startsWith ("fx_") || id.startsWith ("master_eq_")) && ! id.endsWith ("_enabled");
}

// Every effect setting at the start of its range (0) or at its end (1), normalised.
void setAllEffectSettings (Rig& rig, float normalised)
{
    for (auto* parameter : rig.processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            if (isEffectSetting (withId->paramID))
                withId->setValueNotifyingHost (normalised);
}

std::vector<EffectCase> effectsExceptReverb()
{
    auto effects = audibleEffects();
    effects.erase (effects.begin());
    effects[0].settings.emplace_back ("fx_delay_pingpong", 0.0f);
    return effects;
}
} // namespace

// A mono output runs every effect but the reverb exactly as the left side of a stereo output fed
// the same signal on both sides.
TEST (EffectChain, MonoMatchesTheLeftOfStereo)
{
    for (const auto& effect : effectsExceptReverb())
    {
        SCOPED_TRACE (effect.name);
        Rig mono (48000.0, 512, 1), stereo (48000.0, 512, 2);
        apply (mono, effect);
        apply (stereo, effect);

        auto m = noise (1, 6000, 0.5f, 21);
        Buffer both (2, 6000);
        both.copyFrom (0, 0, m, 0, 0, 6000);
        both.copyFrom (1, 0, m, 0, 0, 6000);
        const auto dry = copyOf (m);
        mono.process (m, 512);
        stereo.process (both, 512);
        EXPECT_LT (largestDifference (m, both, 0), 1.0e-5f);
        EXPECT_GT (largestDifference (m, dry, 0), 0.01f);
    }
}

// Blocks longer than the prepared size run through every effect, the same as the prepared-size
// blocks they are made of.
TEST (EffectChain, LongBlocksMatchPreparedSizeBlocks)
{
    for (const auto& effect : audibleEffects())
    {
        for (const int channels : { 1, 2 })
        {
            SCOPED_TRACE (juce::String (effect.name) + ", " + juce::String (channels) + " channels");
            Rig whole (44100.0, 256, channels), pieces (44100.0, 256, channels);
            apply (whole, effect);
            apply (pieces, effect);
            auto a = noise (channels, 4000, 0.5f, 8);
            auto b = copyOf (a);
            whole.process (a, 2000);
            pieces.process (b, 256);

            for (int c = 0; c < channels; ++c)
                EXPECT_LT (largestDifference (a, b, c), 2.0e-6f) << "channel " << c;
        }
    }
}

// Every setting at its ends, at every common sample rate, mono and stereo, with block sizes from
// 1 sample to beyond the dry copy and the effects switching on and off all along: the output stays
// finite and bounded.
TEST (EffectChain, ExtremeSettingsStayBounded)
{
    enum class Row
    {
        minimum,
        maximum,
        mixed
    };

    const int blockSizes[] = { 1, 37, 256, 1000, 4500, 129 };

    for (const auto rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (const int channels : { 1, 2 })
        {
            for (const auto row : { Row::minimum, Row::maximum, Row::mixed })
            {
                SCOPED_TRACE (juce::String (rate) + " Hz, " + juce::String (channels) + " channels, row "
                              + juce::String ((int) row));
                Rig rig (rate, 256, channels);
                TestPlayHead playHead;
                playHead.info.setBpm (400.0);
                rig.processor.setPlayHead (&playHead);

                if (row == Row::mixed)
                {
                    setAllEffectSettings (rig, 1.0f);
                    for (const auto& [id, value] : std::initializer_list<std::pair<const char*, float>> {
                             { "fx_flanger_feedback", -0.95f }, { "fx_flanger_rate", 0.05f },
                             { "fx_phaser_feedback", -0.95f }, { "fx_delay_time", 0.0f },
                             { "master_eq_hp_freq", 20.0f }, { "master_eq_low_freq", 20.0f },
                             { "master_eq_high_gain", -18.0f }, { "fx_drive_tone", 1000.0f },
                             { "fx_drive_type", 2.0f } })
                        rig.set (id, value);
                }
                else
                {
                    setAllEffectSettings (rig, row == Row::maximum ? 1.0f : 0.0f);
                }

                for (size_t slot = 0; slot < QuillmereSynthAudioProcessor::numEffectSlots; ++slot)
                    rig.enable (slot);

                const auto loud = (int) (0.3 * rate);
                const auto quiet = (int) (0.3 * rate);
                auto signal = noise (channels, loud + quiet, 1.0f, 31);

                for (int c = 0; c < channels; ++c)
                    signal.clear (c, loud, quiet);

                int start = 0;

                for (int b = 0; start < signal.getNumSamples(); ++b)
                {
                    const auto length = juce::jmin (blockSizes[b % 6], signal.getNumSamples() - start);

                    // Every effect switches off and on again now and then, each at its own pace.
                    for (size_t slot = 0; slot < QuillmereSynthAudioProcessor::numEffectSlots; ++slot)
                        if (b % (11 + (int) slot * 3) == 0)
                            rig.enable (slot, (b / (11 + (int) slot * 3)) % 2 == 0);

                    Buffer block (signal.getArrayOfWritePointers(), channels, start, length);
                    rig.process (block);
                    start += length;

                    // Tempo moves as well, so the delay crossfades between times.
                    playHead.info.setBpm (b % 40 < 20 ? 400.0 : 20.0);
                }

                rig.processor.setPlayHead (nullptr);
                ASSERT_TRUE (allFinite (signal));
                EXPECT_LT (peak (signal), 100.0f) << "no runaway";
            }
        }
    }
}

// Prepared with no usable block size, every effect is sized for blocks of 512 samples: longer
// blocks are pieced and a switch still crossfades within the dry copy of 4096 samples.
TEST (EffectChain, UnusableBlockSizePreparesFor512)
{
    for (const int size : { 0, -3 })
    {
        Rig unusable (48000.0, size, 2), reference (48000.0, 512, 2);

        for (auto* rig : { &unusable, &reference })
            for (const auto& effect : audibleEffects())
                apply (*rig, effect);

        EXPECT_EQ (unusable.processor.getPreparedBlockSize(), 512);
        auto a = noise (2, 4096, 0.5f, 12);
        auto b = copyOf (a);
        unusable.process (a, 4096);
        reference.process (b, 512);
        EXPECT_LT (largestDifference (a, b, 0), 2.0e-6f);
        EXPECT_LT (largestDifference (a, b, 1), 2.0e-6f);
    }
}

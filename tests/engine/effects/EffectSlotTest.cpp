#include "EffectTestSupport.h"

using namespace effecttest;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;
constexpr int fadeLength = 480; // 10 ms at 48 kHz
constexpr int preRollBlocks = 12;

void preRoll (Rig& rig, Rig& other)
{
    for (int b = 0; b < preRollBlocks; ++b)
    {
        auto in = noise (2, block, 0.5f, 100 + b);
        auto copy = copyOf (in);
        rig.process (in);
        other.process (copy);
    }
}
} // namespace

// Switching off fades linearly from the effect's own output to the dry signal over 10 ms, then
// resets the effect: switched on again over silence, it is silent where a running effect still rings.
TEST (EffectSlot, SwitchingOffFadesToDryThenSwitchingOnBringsNoOldTail)
{
    for (const auto& effect : audibleEffects())
    {
        SCOPED_TRACE (effect.name);
        Rig switched, running;
        apply (switched, effect);
        apply (running, effect);
        preRoll (switched, running);

        switched.enable (effect.slot, false);
        const auto dry = noise (2, block, 0.5f, 7);
        auto faded = copyOf (dry);
        auto wet = copyOf (dry);
        switched.process (faded);
        running.process (wet);

        for (int c = 0; c < 2; ++c)
        {
            for (int i = 0; i < block; ++i)
            {
                const auto level = juce::jmax (0.0f, 1.0f - (float) (i + 1) / fadeLength);
                const auto expected = dry.getSample (c, i) + (wet.getSample (c, i) - dry.getSample (c, i)) * level;
                ASSERT_NEAR (faded.getSample (c, i), expected, 2.0e-5f) << "channel " << c << " sample " << i;
            }
        }

        EXPECT_GT (largestDifference (dry, wet, 0), 0.01f) << "the effect changes the signal";

        switched.enable (effect.slot, true);
        auto quiet = silence (2, block);
        auto tail = silence (2, block);
        switched.process (quiet);
        running.process (tail);
        EXPECT_LT (peak (quiet), 1.0e-6f);
        EXPECT_GT (peak (tail), 1.0e-4f) << "a running effect still rings";
    }
}

// Switching on fades from dry to the effect's output over 10 ms; the effect starts from its
// prepared state, exactly as one that was on from the start.
TEST (EffectSlot, SwitchingOnFadesInFromDry)
{
    for (const auto& effect : audibleEffects())
    {
        SCOPED_TRACE (effect.name);
        Rig switched;
        auto first = noise (2, block, 0.5f, 3);
        switched.process (first);
        EXPECT_EQ (largestDifference (first, noise (2, block, 0.5f, 3), 0), 0.0f) << "off: untouched";

        apply (switched, effect);
        Rig fresh;
        apply (fresh, effect);

        const auto dry = noise (2, 4 * block, 0.5f, 9);
        auto fading = copyOf (dry);
        auto wet = copyOf (dry);
        switched.process (fading, block);
        fresh.process (wet, block);

        for (int c = 0; c < 2; ++c)
        {
            for (int i = 0; i < dry.getNumSamples(); ++i)
            {
                const auto level = juce::jmin (1.0f, (float) (i + 1) / fadeLength);
                const auto expected = dry.getSample (c, i) + (wet.getSample (c, i) - dry.getSample (c, i)) * level;
                ASSERT_NEAR (fading.getSample (c, i), expected, 2.0e-5f) << "channel " << c << " sample " << i;
            }
        }
    }
}

// An effect that is on when playback starts is at full level at once, one that is off stays off.
TEST (EffectSlot, FirstBlockAfterPreparationTakesTheSwitchesAsTheyAre)
{
    Rig on, reference;
    on.enable (0);
    reference.enable (0);
    auto a = noise (2, block);
    auto b = copyOf (a);
    on.process (a);
    reference.process (b);
    EXPECT_EQ (largestDifference (a, b, 0), 0.0f);

    // A second preparation snaps to the switches again rather than fading.
    on.enable (0, false);
    on.prepare (rate, block, 2);
    auto c = noise (2, block);
    on.process (c);
    EXPECT_EQ (largestDifference (c, noise (2, block), 0), 0.0f);
}

// A block longer than the dry copy switches at once instead of allocating a longer copy.
TEST (EffectSlot, BlocksLongerThanTheDryCopySwitchWithoutCrossfade)
{
    constexpr int longBlock = 5000;
    const auto setUp = [] (Rig& rig)
    {
        rig.enable (1);
        rig.set ("fx_delay_time", 8.0f); // 1/16 T: 4000 samples at 120 bpm
        rig.set ("fx_delay_mix", 0.5f);
        rig.set ("fx_delay_feedback", 0.5f);
    };

    Rig rig;
    setUp (rig);
    auto warm = noise (2, longBlock, 0.5f, 2);
    rig.process (warm);

    rig.enable (1, false);
    const auto dry = noise (2, longBlock, 0.5f, 5);
    auto out = copyOf (dry);
    rig.process (out);
    EXPECT_EQ (largestDifference (out, dry, 0), 0.0f);
    EXPECT_EQ (largestDifference (out, dry, 1), 0.0f);

    // On again: fully wet from the first sample and from a cleared line, like a fresh delay.
    rig.enable (1, true);
    Rig fresh;
    setUp (fresh);
    auto fromReset = copyOf (dry);
    auto wet = copyOf (dry);
    rig.process (fromReset);
    fresh.process (wet);
    EXPECT_EQ (largestDifference (fromReset, wet, 0), 0.0f);
    EXPECT_EQ (largestDifference (fromReset, wet, 1), 0.0f);
    EXPECT_GT (largestDifference (wet, dry, 0), 0.1f);
}

// The EQ is on when its switch parameter is on; the six effects are off by their switches.
TEST (EffectSlot, EffectsThatAreOffLeaveTheSignalUntouched)
{
    Rig rig;
    const auto dry = noise (2, block);
    auto out = copyOf (dry);
    rig.process (out);
    EXPECT_EQ (largestDifference (out, dry, 0), 0.0f);
    EXPECT_EQ (largestDifference (out, dry, 1), 0.0f);
}

// A processor that was never prepared passes blocks through the chain unchanged, whatever is on.
TEST (EffectSlot, UnpreparedChainPassesTheSignal)
{
    QuillmereSynthAudioProcessor processor;

    for (auto* parameter : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            if (withId->paramID.endsWith ("_enabled") && (withId->paramID.startsWith ("fx_")
                                                          || withId->paramID.startsWith ("master_eq")))
                withId->setValueNotifyingHost (1.0f);

    const auto dry = noise (2, 1024);
    auto out = copyOf (dry);
    quillmere::ParameterBinding binding { processor.parameters };
    quillmere::EffectChain chain { quillmere::bindEffectParameters (binding) };
    chain.processEffectChain (out, nullptr);
    EXPECT_EQ (largestDifference (out, dry, 0), 0.0f);
    EXPECT_EQ (largestDifference (out, dry, 1), 0.0f);
}

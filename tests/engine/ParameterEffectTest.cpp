#include "engine/voice/BasicVoice.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/TestPlayHead.h"

#include <gtest/gtest.h>

#include <regex>

using namespace quillmere::test;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int renderLength = 40 * blockSize; // about 0.43 s

using Settings = std::vector<std::pair<juce::String, float>>;

Settings distinctSteps()
{
    Settings settings;

    for (int step = 1; step <= 16; ++step)
        settings.push_back ({ "sequencer_step_" + juce::String (step).paddedLeft ('0', 2) + "_pitch", (float) (step % 12) });

    return settings;
}

// The settings a parameter needs before it can act at all: its switch, a source for it to shape.
// The first pattern that matches an id applies; ids that act on the default patch match none.
struct Context
{
    const char* pattern;
    Settings settings;
};

const std::vector<Context>& contexts()
{
    static const std::vector<Context> table = [] {
        auto sequencer = Settings { { "sequencer_enabled", 1.0f }, { "sequencer_rate", 4.0f } };
        auto sequencerWithSteps = sequencer;
        for (const auto& step : distinctSteps())
            sequencerWithSteps.push_back (step);

        return std::vector<Context> {
            // Four oscillators alike would make any one of them stand for the others.
            { "osc\\d_enabled", { { "osc1_octave", 1.0f }, { "osc2_octave", -1.0f }, { "osc3_semitone", 7.0f },
                                   { "osc4_semitone", 4.0f } } },
            { "osc\\d_unison", { { "unison_mix", 1.0f } } },
            { "unison_mix", { { "osc1_unison", 100.0f } } },
            { "unison_.*", { { "osc1_unison", 100.0f }, { "unison_mix", 1.0f } } },
            { "master_filter_(attack|decay|sustain|release|env_analog)",
              { { "master_filter_cutoff", 500.0f }, { "master_filter_env_amount", 24.0f } } },
            { "master_filter_(drive|character)", { { "master_filter_cutoff", 1000.0f }, { "master_filter_resonance", 4.0f } } },
            { "master_filter_.*", { { "master_filter_cutoff", 1000.0f } } },
            { "master_eq_low_freq", { { "master_eq_low_gain", 12.0f } } },
            { "master_eq_high_freq", { { "master_eq_high_gain", 12.0f } } },
            { "lfo_.*|lfo1_.*", { { "lfo_enabled", 1.0f }, { "lfo1_target", 1.0f }, { "lfo1_depth", 1.0f },
                                  { "master_filter_cutoff", 1000.0f } } },
            { "lfo2_.*", { { "lfo2_enabled", 1.0f }, { "lfo2_target", 1.0f }, { "lfo2_depth", 1.0f },
                           { "master_filter_cutoff", 1000.0f } } },
            { "lfo3_.*", { { "lfo3_enabled", 1.0f }, { "lfo3_target", 1.0f }, { "lfo3_depth", 1.0f },
                           { "master_filter_cutoff", 1000.0f } } },
            { "fx_chorus_.*", { { "fx_chorus_enabled", 1.0f } } },
            { "fx_flanger_.*", { { "fx_flanger_enabled", 1.0f } } },
            { "fx_phaser_.*", { { "fx_phaser_enabled", 1.0f } } },
            { "fx_drive_.*", { { "fx_drive_enabled", 1.0f }, { "fx_drive_amount", 0.6f } } },
            { "glide_time", { { "play_mode", 1.0f } } },
            { "drift_amount", { { "drift_enabled", 1.0f } } },
            { "chord_type", { { "chord_enabled", 1.0f } } },
            { "chord_note_.*", { { "chord_enabled", 1.0f }, { "chord_type", 0.0f } } },
            { "sequencer_(direction|length|scale)", sequencerWithSteps },
            { "sequencer_.*", sequencer },
        };
    }();

    return table;
}

Settings contextOf (const juce::String& id)
{
    for (const auto& context : contexts())
        if (std::regex_match (id.toStdString(), std::regex (context.pattern)))
            return context.settings;

    return {};
}

// The patch every row plays: two overlapping keys at velocity 0.8, a bend and the mod wheel while
// they sound, both released before the end so that the release and the effects' tails count, over
// a transport running at 400 bpm, so that sixteen fast steps fit.
juce::AudioBuffer<float> render (const Settings& settings)
{
    ProcessorHarness h (rate, blockSize);

    // Start phases, drift and noise repeat from render to render.
    for (int i = 0; i < h.processor().synth.getNumVoices(); ++i)
        h.voice (i)->setRandomSeed (1000 + i);

    TestPlayHead playHead (400.0);
    h.processor().setPlayHead (&playHead);

    for (const auto& [id, value] : settings)
        h.setParameter (id, value);

    h.noteOn (60, 0.8f, 1, 0);
    h.noteOn (67, 0.8f, 1, 4 * blockSize);
    h.addEvent (juce::MidiMessage::pitchWheel (1, 12000), 8 * blockSize);
    h.addEvent (juce::MidiMessage::controllerEvent (1, 1, 127), 8 * blockSize);
    h.noteOff (60, 1, 20 * blockSize);
    h.noteOff (67, 1, 20 * blockSize);

    juce::AudioBuffer<float> out (2, renderLength);

    for (int start = 0; start < renderLength; start += blockSize)
    {
        const auto block = h.render (blockSize);

        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, start, block, ch, 0, blockSize);

        playHead.advance (blockSize, rate);
    }

    h.processor().setPlayHead (nullptr);
    return out;
}

float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < renderLength; ++i)
            largest = std::max (largest, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));

    return largest;
}

// A value well away from the one the parameter holds: the next choice, the other switch state, or
// a fifth of the range from the far end.
float movedValue (const juce::RangedAudioParameter& parameter, float plain)
{
    const auto& range = parameter.getNormalisableRange();

    if (dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr)
        return plain > 0.5f ? 0.0f : 1.0f;

    if (auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&parameter))
        return (float) (((int) plain + 1) % choice->choices.size());

    const auto normalised = range.convertTo0to1 (plain);
    return range.convertFrom0to1 (normalised < 0.5f ? 0.8f : 0.2f);
}
} // namespace

// Every parameter the engine reads changes the sound when it moves away from its value, on a
// patch where it applies: a parameter that the engine reads under a wrong id, or never hands on,
// fails here.
TEST (ParameterEffect, EveryParameterTheEngineReadsChangesTheSound)
{
    QuillmereSynthAudioProcessor layout;
    const auto ids = layout.getParameterBinding().getBoundIds();
    ASSERT_FALSE (ids.isEmpty());

    for (const auto& id : ids)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (layout.parameters.getParameter (id));
        ASSERT_NE (parameter, nullptr) << id;

        auto settings = contextOf (id);
        auto held = parameter->convertFrom0to1 (parameter->getDefaultValue());

        for (const auto& [settingId, value] : settings)
            if (settingId == id)
                held = value;

        const auto reference = render (settings);
        settings.push_back ({ id, movedValue (*parameter, held) });
        const auto moved = render (settings);

        EXPECT_GT (largestDifference (reference, moved), 1.0e-4f) << id << " moved from " << held << " to "
                                                                   << settings.back().second;
    }
}

// The comparison above means something only because a render repeats exactly.
TEST (ParameterEffect, TheSamePatchRendersTheSame)
{
    const Settings settings { { "drift_enabled", 1.0f }, { "osc2_wave", 3.0f } };
    EXPECT_EQ (largestDifference (render (settings), render (settings)), 0.0f);
}

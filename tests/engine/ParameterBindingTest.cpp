#include "engine/LegacyParameters.h"
#include "engine/QuillmereSynthAudioProcessor.h"

#include <gtest/gtest.h>

#include <set>

// Every id the engine reads is one of the layout's, and every parameter of the layout is read by
// the engine or kept only for older states: a misspelt id cannot leave a control dead.
TEST (ParameterBinding, TheEngineReadsEveryParameterOfTheLayout)
{
    QuillmereSynthAudioProcessor processor;
    const auto& binding = processor.getParameterBinding();

    EXPECT_TRUE (binding.getMissingIds().isEmpty()) << binding.getMissingIds().joinIntoString (", ");

    std::set<juce::String> bound;

    for (const auto& id : binding.getBoundIds())
    {
        EXPECT_NE (processor.parameters.getParameter (id), nullptr) << id;
        EXPECT_TRUE (bound.insert (id).second) << id << " is bound twice";
    }

    std::set<juce::String> legacy;

    for (const auto& amount : quillmere::legacyLfoAmounts)
        legacy.insert (amount.id);

    for (auto* parameter : processor.getParameters())
    {
        const auto id = dynamic_cast<juce::AudioProcessorParameterWithID&> (*parameter).paramID;
        const auto read = bound.count (id) != 0;
        const auto kept = legacy.count (id) != 0;
        EXPECT_NE (read, kept) << id << (read ? " is read and listed as legacy" : " is neither read nor legacy");
    }
}

// A parameter the layout lacks is reported at once; its reader sees the default.
TEST (ParameterBinding, AMissingIdIsReportedAndReadsAsZero)
{
    QuillmereSynthAudioProcessor processor;
    quillmere::ParameterBinding binding (processor.parameters);

    const auto chorus = binding.bind ("fx_chorus_amount");
    EXPECT_EQ (chorus.value, processor.parameters.getRawParameterValue ("fx_chorus_amount"));
    EXPECT_FLOAT_EQ (chorus.defaultValue, 0.35f);

#if ! JUCE_DEBUG // a debug build stops at the binding itself
    const auto misspelt = binding.bind ("fx_chorus_amout");
    EXPECT_EQ (binding.getMissingIds(), juce::StringArray ("fx_chorus_amout"));
    EXPECT_FLOAT_EQ (quillmere::readFloat (misspelt), 0.0f);
#endif
}

// Whatever a host stores, a value that is not a finite number reads as the layout's default.
TEST (ParameterBinding, ValuesThatAreNotFiniteReadAsTheLayoutDefault)
{
    QuillmereSynthAudioProcessor processor;
    quillmere::ParameterBinding binding (processor.parameters);
    const std::tuple<const char*, float> cases[] = {
        { "master_filter_resonance", 0.71f }, // snapped onto its step, as the framework holds it
        { "unison_mix", 0.0f },
        { "fx_delay_feedback", 0.35f },
    };

    for (const auto& [id, expected] : cases)
    {
        const auto parameter = binding.bind (id);
        auto* raw = processor.parameters.getRawParameterValue (id);

        for (const auto value : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity() })
        {
            raw->store (value);
            EXPECT_FLOAT_EQ (quillmere::readFloat (parameter), expected) << id;
        }
    }
}

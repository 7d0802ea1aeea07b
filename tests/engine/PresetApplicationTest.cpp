/*
 * Loads presets from XML strings into a processor and compares parameters, name, category and
 * state properties with what a preset may change. The helper apply parses a string and hands the
 * element to applyPresetXml, whose result tells whether the preset was taken. Several tests first
 * move the processor away from its defaults, so that a value left over, a value reset and a value
 * loaded can be told apart.
 */
#include "formats/StateProperties.h"
#include "tests/support/ParameterStateHelpers.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quillmere::test;
namespace props = quillmere::stateProperties;

namespace
{
// The text must be well-formed: parseXML returns null otherwise, and apply dereferences the
// result.
std::unique_ptr<juce::XmlElement> xml (const juce::String& text)
{
    auto element = juce::parseXML (text);
    jassert (element != nullptr);
    return element;
}

bool apply (QuillmereSynthAudioProcessor& p, const juce::String& text)
{
    return p.applyPresetXml (*xml (text));
}
} // namespace

TEST (PresetApplication, RefusedElementsChangeNothing)
{
    // Four ways to be refused: a wrong root tag, no PARAMETERS child, a PARAMETERS nested one
    // level too deep, and a bare PARAMETERS without the preset element around it.
    const char* refused[] = {
        "<FOO name=\"x\"><PARAMETERS><PARAM id=\"master_output\" value=\"-3\"/></PARAMETERS></FOO>",
        "<QUILLMERE_PRESET name=\"x\" category=\"Bass\"/>",
        "<QUILLMERE_PRESET name=\"x\"><OTHER><PARAMETERS/></OTHER></QUILLMERE_PRESET>",
        "<PARAMETERS><PARAM id=\"master_output\" value=\"-3\"/></PARAMETERS>",
    };

    juce::Random random (8);

    for (const auto* text : refused)
    {
        QuillmereSynthAudioProcessor p;
        scrambleParameters (p, random);
        p.setPresetNameAndCategory ("Pads", "Kept");
        // Scrambled values and a set name make a partial load or a reset to defaults visible in
        // the saved state.
        const auto before = savedState (p);
        const auto counter = p.presetLoadCounter.load();

        EXPECT_FALSE (apply (p, text)) << text;
        EXPECT_EQ (savedState (p), before) << text;
        EXPECT_EQ (p.presetLoadCounter.load(), counter) << text;
    }
}

TEST (PresetApplication, AppliesThePresetAndCountsTheReplacement)
{
    QuillmereSynthAudioProcessor p;
    const auto counter = p.presetLoadCounter.load();

    // Lower-case tags are accepted too, and of the two parameter blocks the first one counts,
    // which gives -3 rather than -9.
    EXPECT_TRUE (apply (p, "<quillmere_preset name=\"Low\" category=\"Bass\"><parameters>"
                           "<PARAM id=\"master_output\" value=\"-3\"/><PARAM id=\"osc1_wave\" value=\"2\"/>"
                           "</parameters><PARAMETERS><PARAM id=\"master_output\" value=\"-9\"/></PARAMETERS>"
                           "</quillmere_preset>"));

    // One successful load moves the counter by 2, whereas a refused one leaves it alone.
    EXPECT_EQ (p.presetLoadCounter.load(), counter + 2);
    EXPECT_FLOAT_EQ (rawValue (p, "master_output"), -3.0f);
    EXPECT_FLOAT_EQ (rawValue (p, "osc1_wave"), 2.0f);
    // The block that was loaded is tagged in lower case, yet the live state has its upper-case
    // type.
    EXPECT_EQ (p.parameters.state.getType().toString(), "PARAMETERS");
}

TEST (PresetApplication, NameIsTrimmedAndCategoryTakenAsItIs)
{
    struct NameCase
    {
        const char* attributes;
        const char* name;
        const char* category;
    };

    const NameCase cases[] = {
        { "name=\"Deep Sub\" category=\"Bass\"", "Deep Sub", "Bass" },
        { "name=\"  Deep Sub \" category=\" Pads \"", "Deep Sub", " Pads " },
        { "", "", "" },
        // Attribute names are case-sensitive.
        { "Name=\"Deep Sub\" CATEGORY=\"Bass\"", "", "" },
    };

    for (const auto& c : cases)
    {
        QuillmereSynthAudioProcessor p;
        // The category is the first argument. These old values must go even when the preset has no
        // name or category; both then become empty.
        p.setPresetNameAndCategory ("Old Category", "Old Name");
        // The inner presetName and presetCategory are decoys: the root's attributes decide, and
        // absent ones are not filled from here.
        ASSERT_TRUE (apply (p, juce::String ("<QUILLMERE_PRESET ") + c.attributes
                                   + "><PARAMETERS presetName=\"Inner\" presetCategory=\"Inner\"/></QUILLMERE_PRESET>"));
        EXPECT_EQ (p.getPresetName(), c.name) << c.attributes;
        EXPECT_EQ (p.getPresetCategory(), c.category) << c.attributes;
    }
}

TEST (PresetApplication, MissingParametersTakeTheirDefaults)
{
    juce::Random random (12);
    QuillmereSynthAudioProcessor p;
    scrambleParameters (p, random);
    parameterOf (p, "fx_delay_pingpong").setValueNotifyingHost (0.8f);

    // The values nan and -inf count as missing, so these two parameters end at their defaults
    // while osc2_semitone takes 7.
    ASSERT_TRUE (apply (p, "<QUILLMERE_PRESET><PARAMETERS><PARAM id=\"osc2_semitone\" value=\"7\"/>"
                           "<PARAM id=\"master_filter_resonance\" value=\"nan\"/>"
                           "<PARAM id=\"osc3_volume\" value=\"-inf\"/></PARAMETERS></QUILLMERE_PRESET>"));

    for (const auto& id : parameterIds (p))
        EXPECT_EQ (rawValue (p, id), id == "osc2_semitone" ? 7.0f : defaultRawValue (p, id)) << id;
}

TEST (PresetApplication, InstrumentSettingsStayWithTheInstrument)
{
    // Each of the three properties differs from what kept holds below, so a value that leaked in
    // would show, for example 0.8 in place of 1.2.
    const auto preset = "<QUILLMERE_PRESET><PARAMETERS uiScale=\"0.8\" uiKeyboardVisible=\"0\" cpuFriendly=\"1\"/>"
                        "</QUILLMERE_PRESET>";

    QuillmereSynthAudioProcessor kept;
    kept.parameters.state.setProperty (props::uiScale, 1.2, nullptr);
    kept.parameters.state.setProperty (props::uiKeyboardVisible, true, nullptr);
    kept.setCpuFriendly (false);
    ASSERT_TRUE (apply (kept, preset));
    EXPECT_EQ ((double) kept.parameters.state[props::uiScale], 1.2);
    EXPECT_TRUE ((bool) kept.parameters.state[props::uiKeyboardVisible]);
    EXPECT_FALSE ((bool) kept.parameters.state[props::cpuFriendly]);
    EXPECT_FALSE (kept.isCpuFriendly());

    QuillmereSynthAudioProcessor dropped;
    // Absent properties must stay absent: loading may not add the preset's values to a state that
    // lacks them.
    for (const auto* property : { &props::uiScale, &props::uiKeyboardVisible, &props::cpuFriendly })
        dropped.parameters.state.removeProperty (*property, nullptr);

    ASSERT_TRUE (apply (dropped, preset));
    for (const auto* property : { &props::uiScale, &props::uiKeyboardVisible, &props::cpuFriendly })
        EXPECT_FALSE (dropped.parameters.state.hasProperty (*property)) << property->toString();
    EXPECT_FALSE (dropped.isCpuFriendly());
}

TEST (PresetApplication, MigratesLegacyLfoAmountsButNotTheFilter)
{
    QuillmereSynthAudioProcessor p;
    // The old amount lfo_osc3_tune turns into a target and a depth: 0.2 gives lfo1_target 6 with
    // lfo1_depth 0.2. The old cutoff of 500 is not carried over, and the filter takes its default.
    ASSERT_TRUE (apply (p, "<QUILLMERE_PRESET><PARAMETERS><PARAM id=\"lfo_osc3_tune\" value=\"0.2\"/>"
                           "<PARAM id=\"cutoff\" value=\"500\"/></PARAMETERS></QUILLMERE_PRESET>"));

    EXPECT_FLOAT_EQ (rawValue (p, "lfo1_target"), 6.0f);
    EXPECT_FLOAT_EQ (rawValue (p, "lfo1_depth"), 0.2f);
    EXPECT_FLOAT_EQ (rawValue (p, "master_filter_cutoff"), defaultRawValue (p, "master_filter_cutoff"));

    // An lfo1_target in the preset rules the migration out, so target 2 stays and the old amount
    // of 0.6 is ignored. The depth of 0.2 from the first load is gone as well.
    ASSERT_TRUE (apply (p, "<QUILLMERE_PRESET><PARAMETERS><PARAM id=\"lfo1_target\" value=\"2\"/>"
                           "<PARAM id=\"lfo_master_filter\" value=\"0.6\"/></PARAMETERS></QUILLMERE_PRESET>"));
    EXPECT_FLOAT_EQ (rawValue (p, "lfo1_target"), 2.0f);
    EXPECT_FLOAT_EQ (rawValue (p, "lfo1_depth"), 0.0f);
}

TEST (PresetApplication, NameCategoryAndCpuSettersWriteTheState)
{
    QuillmereSynthAudioProcessor p;
    p.setPresetNameAndCategory ("Leads", "Bright");
    EXPECT_EQ (p.getPresetCategory(), "Leads");
    EXPECT_EQ (p.getPresetName(), "Bright");

    p.setCpuFriendly (true);
    EXPECT_TRUE (p.isCpuFriendly());
    EXPECT_TRUE ((bool) p.parameters.state[props::cpuFriendly]);
    p.setCpuFriendly (false);
    EXPECT_FALSE (p.isCpuFriendly());
    // Switching off stores false instead of removing the property.
    EXPECT_TRUE (p.parameters.state.hasProperty (props::cpuFriendly));
    EXPECT_FALSE ((bool) p.parameters.state[props::cpuFriendly]);
}

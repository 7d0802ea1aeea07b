/*
 * Checks how the processor saves its state and reads it back. Apart from the round trip and the
 * layout check, the tests build a PARAMETERS document from id and value texts, put it in a block,
 * restore it and compare the raw parameter values with expected ones. Several processors are
 * scrambled first, so that a default found afterwards was written by the restore and not simply
 * left over. Saved blocks are also compared byte for byte, which covers properties such as the
 * preset name and the CPU-friendly flag along with the parameters.
 */
#include "formats/StateProperties.h"
#include "tests/support/ParameterStateHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

using namespace quillmere::test;
namespace props = quillmere::stateProperties;

namespace
{
using StoredValues = std::vector<std::pair<const char*, const char*>>;
using ExpectedValues = std::vector<std::pair<const char*, float>>;

// Writes each pair as a PARAM child in the given order. Ids and values go in unescaped, so they
// must not contain quotes, angle brackets or ampersands. An empty list gives just the opening and
// closing root tags.
juce::String parametersText (const StoredValues& values, const juce::String& root = "PARAMETERS")
{
    // HostileValueTextsAreSavedAsTheActualValues replaces exactly this declaration, trailing space
    // included, to build a preset, so the two texts have to change together.
    juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + root + ">";

    for (const auto& [id, value] : values)
        text << "<PARAM id=\"" << id << "\" value=\"" << value << "\"/>";

    return text + "</" + root + ">";
}

void restore (QuillmereSynthAudioProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int) block.getSize());
}

// Checks the expected values (snapped as the framework snaps them) and that every other parameter
// sits at its default.
void expectValuesAndDefaults (QuillmereSynthAudioProcessor& p, const ExpectedValues& expected, const std::string& label)
{
    // Starts with every id and loses each one that has an expected value; what remains must be at
    // its default. A case therefore fails when a restore leaves a wrong value in a parameter the
    // case does not list.
    auto others = parameterIds (p);

    for (const auto& [id, value] : expected)
    {
        EXPECT_EQ (rawValue (p, id), snapped (p, id, value)) << label << ": " << id;
        others.removeString (id);
    }

    for (const auto& id : others)
        EXPECT_EQ (rawValue (p, id), defaultRawValue (p, id)) << label << ": " << id;
}

void expectEveryValueFiniteAndInRange (QuillmereSynthAudioProcessor& p, const std::string& label)
{
    for (const auto& id : parameterIds (p))
    {
        const auto value = rawValue (p, id);
        const auto& range = parameterOf (p, id).getNormalisableRange();
        EXPECT_TRUE (std::isfinite (value)) << label << ": " << id;
        EXPECT_GE (value, range.start) << label << ": " << id;
        EXPECT_LE (value, range.end) << label << ": " << id;
    }
}
} // namespace

TEST (SavedState, RandomisedFullStateSurvivesSaveAndRestoreExactly)
{
    juce::Random random (20240611);

    for (int round = 0; round < 4; ++round)
    {
        QuillmereSynthAudioProcessor source;
        scrambleParameters (source, random);
        source.setPresetNameAndCategory ("Pads", "Round Trip " + juce::String (round));
        source.parameters.state.setProperty (props::uiScale, 0.6 + 0.3 * round, nullptr);
        source.parameters.state.setProperty (props::uiKeyboardVisible, round % 2 == 0, nullptr);
        source.setCpuFriendly (round % 2 == 1);
        const auto block = savedState (source);

        QuillmereSynthAudioProcessor target;
        // The target draws on from the same generator, so it starts out with other values than the
        // source, and equal values at the end must come from the block.
        scrambleParameters (target, random);
        // Opposite to the source: in round 1 the source is on and the target off, so the flag
        // checked below is right only if the restore changed it.
        target.setCpuFriendly (round % 2 == 0);
        restore (target, block);

        for (const auto& id : parameterIds (source))
            EXPECT_EQ (rawValue (target, id), rawValue (source, id)) << id;

        for (const auto* property : { &props::presetName, &props::presetCategory, &props::uiScale,
                                      &props::uiKeyboardVisible, &props::cpuFriendly })
            EXPECT_EQ (target.parameters.state[*property], source.parameters.state[*property]) << property->toString();

        EXPECT_EQ (target.isCpuFriendly(), round % 2 == 1);
        EXPECT_EQ (savedState (target), block);
    }
}

TEST (SavedState, BlockHasTheFrameworkLayout)
{
    QuillmereSynthAudioProcessor p;
    const auto block = savedState (p);
    const auto* bytes = static_cast<const char*> (block.getData());

    // Fatal on failure, because the lines below subtract 9 from the size and read the last byte;
    // an empty block would wrap the unsigned size.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    // The little-endian length counts only the text: 4 bytes of magic, 4 of length and the closing
    // zero are left out. A block of 109 bytes carries the length 100.
    EXPECT_EQ ((size_t) juce::ByteOrder::littleEndianInt (bytes + 4), block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const juce::String text (juce::CharPointer_UTF8 (bytes + 8));
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS"));
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
}

TEST (SavedState, LegacyStatesAreMigrated)
{
    struct LegacyCase
    {
        const char* label;
        StoredValues stored;
        ExpectedValues expected;
        juce::String root = "PARAMETERS";
    };

    // With no stored master_filter_cutoff, the filter takes the osc1_filter values first, then the
    // global ones, then 12000, 0.707 and mode 2; with one, the older filter values are ignored.
    // With no stored lfo1_target, the first usable amount gives target and depth, the filter being
    // asked before the oscillators: lfo_osc2_tune at -0.3 gives target 5 and depth -0.3. An amount
    // of 0.00005 or one that is not finite is passed over. Where a destination is stored without a
    // depth, the depth must be at its default.
    const std::vector<LegacyCase> cases {
        { "oscillator cutoff with the global resonance",
          { { "osc1_filter_cutoff", "800" }, { "filter_resonance", "2" } },
          { { "master_filter_cutoff", 800.0f }, { "master_filter_resonance", 2.0f }, { "master_filter_mode", 2.0f } } },
        { "global cutoff only",
          { { "cutoff", "500" } },
          { { "master_filter_cutoff", 500.0f }, { "master_filter_resonance", 0.707f }, { "master_filter_mode", 2.0f } } },
        { "no filter at all",
          {},
          { { "master_filter_cutoff", 12000.0f }, { "master_filter_resonance", 0.707f }, { "master_filter_mode", 2.0f } } },
        { "oscillator filter preferred over the global one",
          { { "cutoff", "300" }, { "filter_resonance", "4" }, { "filter_mode", "0" },
            { "osc1_filter_cutoff", "900" }, { "osc1_filter_resonance", "3" }, { "osc1_filter_mode", "5" } },
          { { "master_filter_cutoff", 900.0f }, { "master_filter_resonance", 3.0f }, { "master_filter_mode", 5.0f } } },
        { "master filter kept",
          { { "master_filter_cutoff", "3000" }, { "master_filter_resonance", "1.5" }, { "master_filter_mode", "1" },
            { "osc1_filter_cutoff", "900" }, { "osc1_filter_resonance", "3" }, { "osc1_filter_mode", "5" } },
          { { "master_filter_cutoff", 3000.0f }, { "master_filter_resonance", 1.5f }, { "master_filter_mode", 1.0f } } },
        { "negligible filter amount skipped",
          { { "master_filter_cutoff", "20000" }, { "lfo_master_filter", "0.00005" }, { "lfo_osc2_tune", "-0.3" } },
          { { "master_filter_cutoff", 20000.0f }, { "lfo_osc2_tune", -0.3f }, { "lfo1_target", 5.0f }, { "lfo1_depth", -0.3f } } },
        { "filter amount wins over the oscillators",
          { { "master_filter_cutoff", "20000" }, { "lfo_master_filter", "0.5" }, { "lfo_osc1_tune", "0.7" } },
          { { "master_filter_cutoff", 20000.0f }, { "lfo_master_filter", 0.5f }, { "lfo_osc1_tune", 0.7f },
            { "lfo1_target", 1.0f }, { "lfo1_depth", 0.5f } } },
        { "fourth oscillator",
          { { "master_filter_cutoff", "20000" }, { "lfo_osc4_tune", "0.25" } },
          { { "master_filter_cutoff", 20000.0f }, { "lfo_osc4_tune", 0.25f }, { "lfo1_target", 7.0f }, { "lfo1_depth", 0.25f } } },
        { "destinations present: no LFO migration",
          { { "master_filter_cutoff", "20000" }, { "lfo1_target", "3" }, { "lfo1_depth", "0.4" }, { "lfo_master_filter", "0.5" } },
          { { "master_filter_cutoff", 20000.0f }, { "lfo1_target", 3.0f }, { "lfo1_depth", 0.4f }, { "lfo_master_filter", 0.5f } } },
        { "destination present, depth missing",
          { { "master_filter_cutoff", "20000" }, { "lfo1_target", "2" }, { "lfo_osc1_tune", "0.5" } },
          { { "master_filter_cutoff", 20000.0f }, { "lfo1_target", 2.0f }, { "lfo_osc1_tune", 0.5f } } },
        { "lower-case root",
          { { "master_filter_cutoff", "640" } },
          { { "master_filter_cutoff", 640.0f } },
          "parameters" },
        { "non-finite legacy filter values count as missing",
          { { "cutoff", "nan" }, { "filter_resonance", "inf" } },
          { { "master_filter_cutoff", 12000.0f }, { "master_filter_resonance", 0.707f }, { "master_filter_mode", 2.0f } } },
        { "non-finite oscillator cutoff falls back to the global one",
          { { "osc1_filter_cutoff", "nan" }, { "cutoff", "700" } },
          { { "master_filter_cutoff", 700.0f }, { "master_filter_resonance", 0.707f }, { "master_filter_mode", 2.0f } } },
        { "non-finite legacy amounts skipped",
          { { "master_filter_cutoff", "20000" }, { "lfo_master_filter", "nan" }, { "lfo_osc1_tune", "-inf" }, { "lfo_osc3_tune", "0.2" } },
          { { "master_filter_cutoff", 20000.0f }, { "lfo_osc3_tune", 0.2f }, { "lfo1_target", 6.0f }, { "lfo1_depth", 0.2f } } },
    };

    juce::Random random (77);

    for (const auto& c : cases)
    {
        QuillmereSynthAudioProcessor p;
        scrambleParameters (p, random);
        const auto counter = p.presetLoadCounter.load();

        restore (p, stateBlock (parametersText (c.stored, c.root)));

        // An accepted state raises the counter by exactly two; UnusableBlocksChangeNothing expects
        // it to stay put for a refused one.
        EXPECT_EQ (p.presetLoadCounter.load(), counter + 2) << c.label;
        EXPECT_EQ (p.parameters.state.getType().toString(), "PARAMETERS") << c.label;
        expectValuesAndDefaults (p, c.expected, c.label);
    }
}

TEST (SavedState, LegacyChildrenAreSavedAgain)
{
    QuillmereSynthAudioProcessor p;
    // Migration reads old filter values like these, yet their children must stay in the tree with
    // the original texts, so that a later save still contains them.
    restore (p, stateBlock (parametersText ({ { "osc1_filter_cutoff", "800" }, { "cutoff", "500" } })));

    const auto text = p.parameters.copyState().toXmlString();
    EXPECT_TRUE (text.contains ("id=\"osc1_filter_cutoff\" value=\"800\""));
    EXPECT_TRUE (text.contains ("id=\"cutoff\" value=\"500\""));
}

TEST (SavedState, UnusableBlocksChangeNothing)
{
    const auto valid = stateBlock (parametersText ({ { "master_output", "-6" } }));

    // Copies the valid block and overwrites its first two 32-bit words, magic and length, in
    // little-endian order on any machine. The text stays intact, so only the header can be the
    // reason for a refusal.
    const auto withHeader = [&valid] (juce::uint32 magic, juce::uint32 length)
    {
        auto block = valid;
        static_cast<juce::uint32*> (block.getData())[0] = juce::ByteOrder::swapIfBigEndian (magic);
        static_cast<juce::uint32*> (block.getData())[1] = juce::ByteOrder::swapIfBigEndian (length);
        return block;
    };

    auto zeroFirst = valid;
    // Byte 8 is the first character after the header; a zero there makes the text empty while
    // magic and length stay correct.
    static_cast<char*> (zeroFirst.getData())[8] = 0;

    juce::MemoryBlock garbage (3000);
    juce::Random (5).fillBitsRandomly (garbage.getData(), garbage.getSize());

    // The right magic is 0x21324356, which reads VC2! in little-endian bytes; the wrong one
    // differs in its last digit. 0x80000010 is negative when taken as a signed length. In the
    // truncated block the XML breaks off; a length field larger than the block is no reason to
    // refuse by itself, as LengthLargerThanTheBlockIsCutToTheBlock shows. The entity case would
    // set master_output to -6 if the entity were expanded and the text accepted.
    const std::vector<std::pair<const char*, juce::MemoryBlock>> cases {
        { "empty", {} },
        { "header only", juce::MemoryBlock (valid.getData(), 8) },
        { "truncated", juce::MemoryBlock (valid.getData(), valid.getSize() / 2) },
        { "wrong magic", withHeader (0x21324357, (juce::uint32) valid.getSize() - 9) },
        { "length zero", withHeader (0x21324356, 0) },
        { "length with the top bit set", withHeader (0x21324356, 0x80000010) },
        { "not XML", stateBlock ("this is not a state") },
        { "text starting with a zero byte", zeroFirst },
        { "wrong root", stateBlock ("<QUILLMERE_PRESET><PARAM id=\"master_output\" value=\"-6\"/></QUILLMERE_PRESET>") },
        { "document type with entities",
          stateBlock ("<?xml version=\"1.0\"?><!DOCTYPE PARAMETERS [<!ENTITY a \"-6\">]>"
                      "<PARAMETERS><PARAM id=\"master_output\" value=\"&a;\"/></PARAMETERS>") },
        { "random bytes", garbage },
    };

    juce::Random random (99);

    for (const auto& [label, block] : cases)
    {
        QuillmereSynthAudioProcessor p;
        scrambleParameters (p, random);
        p.setPresetNameAndCategory ("Bass", "Before");
        // A restored state without this property switches the mode off, so finding it still on
        // shows that nothing was applied.
        p.setCpuFriendly (true);
        const auto before = savedState (p);
        const auto counter = p.presetLoadCounter.load();

        restore (p, block);

        EXPECT_EQ (savedState (p), before) << label;
        EXPECT_EQ (p.presetLoadCounter.load(), counter) << label;
        EXPECT_TRUE (p.isCpuFriendly()) << label;
    }

    QuillmereSynthAudioProcessor p;
    const auto before = savedState (p);
    p.setStateInformation (nullptr, 100);
    EXPECT_EQ (savedState (p), before);
}

TEST (SavedState, LengthLargerThanTheBlockIsCutToTheBlock)
{
    auto block = stateBlock (parametersText ({ { "master_output", "-6" } }));
    // Only the length field is changed, to far more than the block holds; the XML itself is
    // complete, so the value is still read.
    static_cast<juce::uint32*> (block.getData())[1] = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 1000000);

    QuillmereSynthAudioProcessor p;
    restore (p, block);
    EXPECT_FLOAT_EQ (rawValue (p, "master_output"), -6.0f);
}

TEST (SavedState, ValuesOutsideTheRangesAndNonFiniteValuesNeverGetThrough)
{
    // Finite numbers end at the nearest limit, and abc reads as 0. Texts that are not finite as a
    // float give the default, and that includes 1e39 and -1e300, since float ends near 3.4e38.
    const StoredValues stored {
        { "master_output", "999" },         { "master_filter_cutoff", "-5" }, { "osc1_wave", "17" },
        { "osc2_octave", "-40" },           { "fx_reverb_enabled", "7" },     { "lfo1_depth", "nan" },
        { "osc1_volume", "inf" },           { "osc1_detune", "-inf" },        { "fx_delay_feedback", "1e39" },
        { "unison_detune", "NaN" },         { "osc2_volume", "abc" },         { "sequencer_step_03_gate", "1e-45" },
        { "master_amp_attack", "-5" },          { "master_amp_decay", "-1e300" },
    };

    const ExpectedValues expected {
        { "master_output", 6.0f },          { "master_filter_cutoff", 20.0f }, { "osc1_wave", 3.0f },
        { "osc2_octave", -3.0f },           { "fx_reverb_enabled", 1.0f },     { "osc2_volume", 0.0f },
        { "sequencer_step_03_gate", 5.0f }, { "master_amp_attack", 0.001f },
        // lfo1_depth, osc1_volume, osc1_detune, fx_delay_feedback and unison_detune take their defaults.
    };

    auto text = parametersText (stored);
    // The framework reads every child carrying a parameter's id, whatever its tag.
    text = text.replace ("</PARAMETERS>", "<OTHER id=\"osc3_volume\" value=\"nan\"/></PARAMETERS>");

    juce::Random random (3);
    QuillmereSynthAudioProcessor p;
    scrambleParameters (p, random);
    restore (p, stateBlock (text));

    expectValuesAndDefaults (p, expected, "clamped");
    expectEveryValueFiniteAndInRange (p, "clamped");

    // Correct raw values are not enough: the tree must not keep the stored texts, or the next save
    // would write nan or inf out again.
    const auto saved = p.parameters.copyState().toXmlString();
    EXPECT_FALSE (saved.containsIgnoreCase ("value=\"nan")) << saved;
    EXPECT_FALSE (saved.containsIgnoreCase ("inf\""));
}

TEST (SavedState, CpuFriendlyModeFollowsTheRestoredState)
{
    QuillmereSynthAudioProcessor p;
    p.setCpuFriendly (true);
    // The mode was on before; a state without the property has to turn it off and not leave it
    // alone.
    restore (p, stateBlock (parametersText ({})));
    EXPECT_FALSE (p.isCpuFriendly());

    // The attribute goes into the root tag by text replacement, which matches only because
    // parametersText writes the tag without attributes.
    restore (p, stateBlock (parametersText ({}).replace ("<PARAMETERS>", "<PARAMETERS cpuFriendly=\"1\">")));
    EXPECT_TRUE (p.isCpuFriendly());
    EXPECT_TRUE ((bool) p.parameters.state[props::cpuFriendly]);
}

TEST (SavedState, HostileValueTextsAreSavedAsTheActualValues)
{
    struct HostileText
    {
        const char* id;
        const char* text;
        float actual;
    };

    // 0x10 must read as 0 and not as 16, and an empty text as 0. Spaces and a plus sign are
    // accepted, while 500 and -7.5 end at the range limits 0.95 and 0.
    const std::vector<HostileText> cases {
        { "osc1_octave", "0x10", 0.0f },
        { "osc1_detune", "", 0.0f },
        { "osc2_semitone", " 3 ", 3.0f },
        { "master_filter_cutoff", "99999999999999999999", 20000.0f },
        { "fx_delay_feedback", "500", 0.95f },
        { "fx_reverb_mix", "-7.5", 0.0f },
        { "pitch_bend_range", "+4", 4.0f },
    };

    StoredValues stored;

    for (const auto& c : cases)
        stored.emplace_back (c.id, c.text);

    // Restored as a state and as a preset, the value texts are the parameters' own numbers.
    for (const auto asPreset : { false, true })
    {
        QuillmereSynthAudioProcessor p;

        // A preset wraps the same PARAMETERS element in its own root: the declaration is replaced
        // by the opening tag, and the closing tag is appended.
        if (asPreset)
            p.applyPresetXml (*juce::parseXML (parametersText (stored).replace ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> ", "<QUILLMERE_PRESET>") + "</QUILLMERE_PRESET>"));
        else
            restore (p, stateBlock (parametersText (stored)));

        const auto label = asPreset ? "preset" : "state";
        const auto tree = p.parameters.copyState();

        for (const auto& c : cases)
        {
            const auto value = tree.getChildWithProperty (props::parameterId, juce::String (c.id))[props::parameterValue];
            EXPECT_FLOAT_EQ (rawValue (p, c.id), snapped (p, c.id, c.actual)) << label << ": " << c.id;
            // A value still held as text means the stored wording survived; a number shows that
            // the tree took over the parameter's value.
            EXPECT_FALSE (value.isString()) << label << ": " << c.id << " kept \"" << value.toString() << "\"";
            EXPECT_EQ ((float) value, rawValue (p, c.id)) << label << ": " << c.id;
        }

        const auto first = savedState (p);
        restore (p, first);
        EXPECT_EQ (savedState (p), first) << label << ": a second save equals the first";
    }
}

TEST (SavedState, ValidValueTextsAreSavedAsTheyCame)
{
    // Plain numbers that are the parameters' values keep their texts, however they are written.
    const StoredValues stored {
        { "master_output", "-6" }, { "fx_reverb_size", "0.5" }, { "osc1_detune", "12.5" },
        { "fx_reverb_mix", "0.3000000119209290" }, { "osc2_octave", "-2" }, { "glide_time", "1e2" }, { "osc3_pan", "1.5e1" },
    };

    QuillmereSynthAudioProcessor p;
    restore (p, stateBlock (parametersText (stored)));
    const auto tree = p.parameters.copyState();

    // Compares texts and not numbers, so 1e2 turning into 100 would fail.
    for (const auto& [id, text] : stored)
        EXPECT_EQ (tree.getChildWithProperty (props::parameterId, juce::String (id))[props::parameterValue].toString(),
                   juce::String (text)) << id;

    // A state the instrument saved itself comes back byte for byte.
    juce::Random random (41);
    QuillmereSynthAudioProcessor source;
    scrambleParameters (source, random);
    const auto block = savedState (source);
    // The processor still holds the values restored above, so nothing of that earlier state may
    // leak into the next save.
    restore (p, block);
    EXPECT_EQ (savedState (p), block);
}

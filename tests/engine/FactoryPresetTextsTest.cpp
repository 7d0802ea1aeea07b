/*
 * Holds the embedded preset resources against the generated list of the factory set, first as
 * names and order, then as exact text and parsed XML, and finally as values in a processor. The
 * list supplies category, name and generation, and the generation decides which parameter ids a
 * preset must contain. Resources are fetched by their index in BinaryData, either as text or as an
 * XML element. The later tests apply each element to a processor and compare its raw parameter
 * values with the preset, with the defaults or with rules for the category.
 */
#include "formats/PresetGenerations.h"
#include "formats/SafeXml.h"
#include "formats/StateProperties.h"
#include "tests/support/ParameterStateHelpers.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace quillmere::test;
namespace props = quillmere::stateProperties;

namespace
{
struct FactoryPreset
{
    // The name carries no file extension; the tests append ".qmpreset" where they need the file
    // name.
    std::string category, name;
    int generation;
};

// The embedded set as the generated resource list names it: category, name and generation.
std::vector<FactoryPreset> factorySet()
{
    juce::StringArray lines;
    // The build supplies the path as a macro. A file that cannot be read gives an empty text and
    // so an empty set, which the size check of the order test then catches.
    lines.addLines (juce::File (QUILLMERE_FACTORY_PRESET_LIST).loadFileAsString());
    std::vector<FactoryPreset> presets;

    for (const auto& line : lines)
    {
        juce::StringArray fields;
        // Spaces inside quotes do not split, and the quotes stay on the tokens. A line such as
        // "Pads" "Slow Pad" 2 gives three fields, the second still quoted, hence the unquoted()
        // calls below.
        fields.addTokens (line.trim(), " ", "\"");

        // Lines of any other shape, such as blank ones, are skipped without an error.
        if (fields.size() == 3 && fields[0].isQuotedString())
            presets.push_back ({ fields[0].unquoted().toStdString(), fields[1].unquoted().toStdString(),
                                 fields[2].getIntValue() });
    }

    return presets;
}

// Spaces and dots become underscores, other punctuation goes, a leading digit gets an underscore.
std::string identifierFor (const std::string& fileName)
{
    std::string identifier;

    for (const auto c : fileName)
    {
        // The cast to unsigned char is required: std::isalnum is undefined for negative values,
        // which a plain char can hold for bytes outside ASCII.
        if (c == ' ' || c == '.')
            identifier += '_';
        else if (std::isalnum ((unsigned char) c) != 0)
            identifier += c;
    }

    // The digit test looks at the filtered result, not at the file name, so punctuation dropped
    // before a digit still leads to an underscore. The result must not be empty for front() to be
    // valid; the dot of the extension ensures that.
    return std::isdigit ((unsigned char) identifier.front()) != 0 ? "_" + identifier : identifier;
}

// Ids that the first generation lacks, and those only the third holds.
const std::set<juce::String> secondGenerationIds (std::begin (quillmere::presetGenerations::secondGenerationIds),
                                                  std::end (quillmere::presetGenerations::secondGenerationIds));
const std::set<juce::String> thirdGenerationIds (std::begin (quillmere::presetGenerations::thirdGenerationIds),
                                                 std::end (quillmere::presetGenerations::thirdGenerationIds));

// Starts from the processor's own parameters and removes what the generation lacks: 1 drops both
// sets, 2 drops only the third generation's ids, 3 keeps everything. A parameter added to the
// processor but to neither set is therefore expected in presets of every generation. The result is
// sorted by character codes, the order in which the preset texts must list their ids.
std::vector<std::string> idsOfGeneration (QuillmereSynthAudioProcessor& p, int generation)
{
    std::vector<std::string> ids;

    for (const auto& id : parameterIds (p))
        if ((generation >= 2 || secondGenerationIds.count (id) == 0) && (generation >= 3 || thirdGenerationIds.count (id) == 0))
            ids.push_back (id.toStdString());

    std::sort (ids.begin(), ids.end());
    return ids;
}

// Gives an empty string when the resource is missing or empty, so a caller's text checks fail
// instead of reading through a null pointer.
juce::String resourceText (int index)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[index], size);
    return data != nullptr && size > 0 ? juce::String::fromUTF8 (data, size) : juce::String();
}

// Null stands for a missing resource as well as for text that does not parse, so callers check the
// pointer before they use it.
std::unique_ptr<juce::XmlElement> resourceXml (int index)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[index], size);
    return data != nullptr && size > 0 ? quillmere::parseXmlBytes (data, (size_t) size) : nullptr;
}

// The values a preset sets, by id, as its parameters read them once it is applied.
std::map<juce::String, float> presetValues (const juce::XmlElement& preset)
{
    // The element must have a PARAMETERS child, because the lookup is dereferenced directly. If an
    // id occurs twice, the last value wins.
    std::map<juce::String, float> values;

    for (const auto* param : preset.getChildByName ("PARAMETERS")->getChildIterator())
        values[param->getStringAttribute ("id")] = (float) param->getDoubleAttribute ("value");

    return values;
}
} // namespace

TEST (FactoryPresetTexts, ResourcesAreTheFactorySetInItsOrder)
{
    // By category in the table's order, by file name (character codes) within a category.
    auto expected = factorySet();

    // Sorts each run of equal categories on its own, leaving the categories in the order of the
    // list. Entries of one category must stand together there, or they would be sorted as separate
    // runs.
    for (auto first = expected.begin(); first != expected.end();)
    {
        const auto last = std::find_if (first, expected.end(), [&first] (const auto& preset) { return preset.category != first->category; });
        // The extension takes part in the comparison because it can change the order: "Pad
        // 2.qmpreset" comes before "Pad.qmpreset", as a space sorts before a dot, while the bare
        // names would sort the other way round.
        std::sort (first, last, [] (const auto& a, const auto& b) { return a.name + ".qmpreset" < b.name + ".qmpreset"; });
        first = last;
    }

    // Fatal, because the loop below uses the resource index to read the expected list.
    ASSERT_EQ (BinaryData::namedResourceListSize, (int) expected.size());

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const auto fileName = expected[(size_t) i].name + ".qmpreset";
        // Wrapping the C string in std::string compares the characters; two plain pointers would
        // be compared as addresses.
        EXPECT_EQ (std::string (BinaryData::namedResourceList[i]), identifierFor (fileName)) << i;
        EXPECT_EQ (std::string (BinaryData::getNamedResourceOriginalFilename (BinaryData::namedResourceList[i])), fileName) << i;
    }

    EXPECT_EQ (identifierFor ("Acid Bass.qmpreset"), "Acid_Bass_qmpreset");
    EXPECT_EQ (identifierFor ("Sci-Fi Drone.qmpreset"), "SciFi_Drone_qmpreset");
    EXPECT_EQ (identifierFor ("2-Step Skip.qmpreset"), "_2Step_Skip_qmpreset");
}

TEST (FactoryPresetTexts, EveryTextHasTheFormatAndTheIdsOfItsGeneration)
{
    QuillmereSynthAudioProcessor p;
    // Looking presets up by file name keeps this test independent of the resource order. A file
    // name that is not in the list makes at() throw, which fails the test.
    std::map<std::string, FactoryPreset> byFileName;

    for (const auto& preset : factorySet())
        byFileName[preset.name + ".qmpreset"] = preset;

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const std::string fileName = BinaryData::getNamedResourceOriginalFilename (BinaryData::namedResourceList[i]);
        const auto& expected = byFileName.at (fileName);
        const auto text = resourceText (i);
        SCOPED_TRACE (fileName);

        // CR LF line ends only, and the text's lines: declaration, empty line, two-space indent.
        // Once every CR LF pair is gone no line end may remain.
        EXPECT_FALSE (text.replace ("\r\n", "").containsAnyOf ("\r\n"));
        EXPECT_TRUE (text.endsWith ("\r\n"));

        juce::StringArray lines;
        // The last line end is cut off first, so that no empty line follows the closing tag.
        // Splitting at the line feed alone leaves a carriage return on each line but the last,
        // which is why the expected strings below end in one and the closing tag does not.
        lines.addTokens (text.upToLastOccurrenceOf ("\r\n", false, false), "\n", "");
        // Six lines are fixed, four at the top and two at the bottom, so more than six means at
        // least one parameter. It also makes the fixed indices below valid.
        ASSERT_GT (lines.size(), 6);
        EXPECT_EQ (lines[0], "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r");
        EXPECT_EQ (lines[1], "\r");
        EXPECT_EQ (lines[2], "<QUILLMERE_PRESET formatVersion=\"1\" name=\"" + juce::String (expected.name)
                                 + "\" category=\"" + juce::String (expected.category) + "\">\r");
        EXPECT_EQ (lines[3], "  <PARAMETERS>\r");
        EXPECT_EQ (lines[lines.size() - 2], "  </PARAMETERS>\r");
        EXPECT_EQ (lines[lines.size() - 1], "</QUILLMERE_PRESET>");

        for (int l = 4; l < lines.size() - 2; ++l)
            EXPECT_TRUE (lines[l].startsWith ("    <PARAM id=\"") && lines[l].endsWith ("\"/>\r")) << lines[l];

        // The parsed element: root, attributes, one parameter child, the generation's ids in order.
        const auto xml = resourceXml (i);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getTagName(), "QUILLMERE_PRESET");
        ASSERT_EQ (xml->getNumAttributes(), 3);
        EXPECT_EQ (xml->getStringAttribute ("formatVersion"), "1");
        EXPECT_EQ (xml->getStringAttribute ("name"), juce::String (expected.name));
        EXPECT_EQ (xml->getStringAttribute ("category"), juce::String (expected.category));
        ASSERT_EQ (xml->getNumChildElements(), 1);

        const auto* parameterElement = xml->getChildElement (0);
        EXPECT_EQ (parameterElement->getTagName(), "PARAMETERS");
        EXPECT_EQ (parameterElement->getNumAttributes(), 0);

        std::vector<std::string> ids;

        for (const auto* param : parameterElement->getChildIterator())
        {
            const auto id = param->getStringAttribute ("id");
            const auto valueText = param->getStringAttribute ("value");
            ids.push_back (id.toStdString());
            EXPECT_EQ (param->getTagName(), "PARAM");
            EXPECT_EQ (param->getNumAttributes(), 2);

            // Unknown ids give null, and the fatal check stops the test before the range is read
            // through the pointer.
            auto* parameter = p.parameters.getParameter (id);
            ASSERT_NE (parameter, nullptr) << id;
            const auto& range = parameter->getNormalisableRange();
            const auto value = valueText.getFloatValue();

            // The characters are checked as well as the number, because getFloatValue reads only
            // the leading part: "0.5abc" would pass as 0.5. This also rules out exponents, "nan"
            // and "inf". An empty text passes containsOnly, so it is refused separately.
            EXPECT_TRUE (valueText.containsOnly ("-0123456789.") && valueText.isNotEmpty()) << id << " " << valueText;
            EXPECT_TRUE (std::isfinite (value)) << id;
            EXPECT_GE (value, range.start) << id;
            EXPECT_LE (value, range.end) << id;
            // Converting to the 0 to 1 range and back snaps the value to the parameter's step.
            // With a step of 0.01, a value of 0.503 comes back as 0.50; the difference of 0.003 is
            // far above the tolerance of 0.00001, which only absorbs float rounding.
            EXPECT_NEAR (parameter->convertFrom0to1 (parameter->convertTo0to1 (value)), value, range.interval * 1.0e-3f)
                << id << " lies off its step";
        }

        // Comparing whole lists catches a missing, extra, repeated or misplaced id alike, since
        // the ids were collected in file order.
        EXPECT_EQ (ids, idsOfGeneration (p, expected.generation));
    }
}

TEST (FactoryPresetTexts, ApplyingEachSetsItsValuesAndDefaultsElsewhere)
{
    // One processor serves all presets on purpose: a value left over from the preset before shows
    // up wherever the next one does not set that id and the default is expected.
    QuillmereSynthAudioProcessor p;

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const auto xml = resourceXml (i);
        ASSERT_NE (xml, nullptr);
        SCOPED_TRACE (xml->getStringAttribute ("name"));
        ASSERT_TRUE (p.applyPresetXml (*xml));
        EXPECT_EQ (p.getPresetName(), xml->getStringAttribute ("name"));
        EXPECT_EQ (p.getPresetCategory(), xml->getStringAttribute ("category"));

        const auto values = presetValues (*xml);

        for (const auto& id : parameterIds (p))
        {
            const auto found = values.find (id);
            // The preset's number is snapped to the parameter's step before the comparison, which
            // can then be exact instead of needing a tolerance.
            const auto expected = found != values.end() ? snapped (p, id, found->second) : defaultRawValue (p, id);
            EXPECT_EQ (rawValue (p, id), expected) << id;
        }
    }
}

// What each category promises, checked on the values so that an edit of the table cannot quietly
// turn a pad into a pluck.
TEST (FactoryPresetTexts, EachSoundKeepsItsCategorysCharacter)
{
    QuillmereSynthAudioProcessor p;
    const auto generations = factorySet();

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const auto xml = resourceXml (i);
        ASSERT_NE (xml, nullptr);
        ASSERT_TRUE (p.applyPresetXml (*xml));
        const auto name = xml->getStringAttribute ("name");
        const auto category = xml->getStringAttribute ("category");
        // The search result is dereferenced at once, so each preset's name attribute must occur in
        // the list. The generation matters only for the rules on leads and chords.
        const auto generation = std::find_if (generations.begin(), generations.end(), [&name] (const auto& preset)
                                              { return juce::String (preset.name) == name; })->generation;
        SCOPED_TRACE (name);

        const auto v = [&p] (const char* id) { return rawValue (p, id); };
        // Switches are read as floats, so the halfway point separates off from on.
        const auto on = [&v] (const char* id) { return v (id) > 0.5f; };
        // The temporary string lives until the whole call has returned, so passing its c_str() is
        // valid. For n = 2 this reads "osc2_enabled".
        const auto oscillatorOn = [&on] (int n) { return on (("osc" + std::to_string (n) + "_enabled").c_str()); };
        const auto oscillatorValue = [&v] (int n, const char* suffix) { return v (("osc" + std::to_string (n) + "_" + suffix).c_str()); };
        // Only enabled oscillators are asked, so the settings of one that is switched off can
        // never satisfy a category's rule.
        const auto anyOscillator = [&] (auto&& predicate)
        {
            for (int n = 1; n <= 4; ++n)
                if (oscillatorOn (n) && predicate (n))
                    return true;
            return false;
        };
        const auto lfoTargets = [&] (auto&& predicate)
        {
            // The three tables are read with the same index and must stay aligned. The ids are
            // irregular: the first switch is "lfo_enabled" without a number, while its target and
            // depth use "lfo1_".
            const char* enables[] = { "lfo_enabled", "lfo2_enabled", "lfo3_enabled" };
            const char* targets[] = { "lfo1_target", "lfo2_target", "lfo3_target" };
            const char* depths[] = { "lfo1_depth", "lfo2_depth", "lfo3_depth" };

            // An LFO counts only when it is on and its depth is not zero; a negative depth counts
            // too.
            for (int k = 0; k < 3; ++k)
                if (on (enables[k]) && v (depths[k]) != 0.0f && predicate ((int) v (targets[k])))
                    return true;
            return false;
        };
        // Target 0 does not count as motion. The filter envelope counts by its magnitude, so -12
        // qualifies as well as 12, while 11 does not.
        const auto hasMotion = lfoTargets ([] (int target) { return target > 0; })
                            || std::abs (v ("master_filter_env_amount")) >= 12.0f || on ("fx_flanger_enabled")
                            || on ("fx_phaser_enabled");
        const auto hasEffects = on ("fx_reverb_enabled") || on ("fx_delay_enabled") || on ("fx_chorus_enabled")
                             || on ("fx_flanger_enabled") || on ("fx_phaser_enabled") || on ("fx_drive_enabled");
        // Unison needs its switch, a mix and a spread together, because with any one of them at
        // zero the rule does not take it as width. Reverb and delay count as effects above but not
        // as width here.
        const auto isWide = (on ("unison_enabled") && v ("unison_mix") > 0.0f && v ("unison_spread") > 0.0f)
                         || on ("fx_chorus_enabled") || anyOscillator ([&] (int n) { return oscillatorValue (n, "unison") > 0.0f; })
                         || lfoTargets ([] (int target) { return target >= 16; });

        // Applies to every category, including those that have no branch below.
        EXPECT_TRUE (anyOscillator ([] (int) { return true; }));

        if (category == "Bass")
        {
            EXPECT_TRUE (anyOscillator ([&] (int n) { return oscillatorValue (n, "octave") <= -1.0f; })) << "not low";
            // The limit lies slightly above 0.01 s so that an attack of 0.01 is not refused over
            // float rounding.
            EXPECT_LE (v ("master_amp_attack"), 0.0101f) << "not punchy";
            // Reverb itself is allowed on a bass; the rule fails only when it is on and its mix
            // exceeds 0.1.
            EXPECT_FALSE (on ("fx_reverb_enabled") && v ("fx_reverb_mix") > 0.1f) << "washed out";
        }
        else if (category == "Pads")
        {
            EXPECT_GE (v ("master_amp_attack"), 0.4f) << "not slow";
            EXPECT_GE (v ("master_amp_release"), 1.0f) << "not slow";
            EXPECT_TRUE (on ("fx_reverb_enabled") && isWide) << "not wide";
        }
        else if (category == "Leads")
        {
            EXPECT_LE (v ("master_amp_attack"), 0.1f);
            EXPECT_GE (v ("master_amp_sustain"), 0.8f);

            // Leads of generations 1 and 2 are exempt from this rule but still have to meet the
            // attack and sustain limits above.
            if (generation >= 3)
            {
                EXPECT_TRUE (v ("play_mode") > 0.5f || v ("glide_time") > 0.0f) << "neither monophonic nor glided";
            }
        }
        else if (category == "Chords" && generation >= 2)
        {
            // First-generation chord presets do not enter this branch and match no later one, so
            // only the oscillator check applies to them.
            EXPECT_TRUE (on ("chord_enabled")) << "no chord mode";
        }
        else if (category == "Sequences")
        {
            EXPECT_TRUE (on ("sequencer_enabled"));
            // The parameter counts from zero: a value of 15 means 16 steps, numbered 01 to 16.
            // Steps beyond the length are ignored even if they are enabled.
            const auto length = (int) v ("sequencer_length") + 1;
            // Pitch and octave together identify a note, so the same pitch in two octaves counts
            // as two notes.
            std::set<std::pair<int, int>> notes;
            int playing = 0;

            for (int s = 1; s <= length; ++s)
            {
                const auto prefix = "sequencer_step_" + juce::String (s).paddedLeft ('0', 2) + "_";

                if (rawValue (p, prefix + "enabled") > 0.5f)
                {
                    ++playing;
                    notes.insert ({ (int) rawValue (p, prefix + "pitch"), (int) rawValue (p, prefix + "octave") });
                }
            }

            EXPECT_GE (playing, 4) << "hardly a pattern";
            // Sixteen enabled steps on one note out of sixteen fail, while fifteen with one rest
            // pass as a rhythm, and two different notes pass even without a rest.
            EXPECT_TRUE (notes.size() >= 2 || playing < length) << "neither melody nor rhythm";
        }
        else if (category == "Effects")
        {
            EXPECT_TRUE (hasMotion) << "no motion";
            EXPECT_TRUE (hasEffects) << "no effects";
        }
    }
}

TEST (FactoryPresetTexts, ANewInstrumentStartsWithTheBreathingUnisonPad)
{
    // No preset is applied in this test, so everything checked here comes from the constructor.
    QuillmereSynthAudioProcessor p;
    EXPECT_EQ (p.getPresetName(), "Breathing Unison Pad");
    EXPECT_EQ (p.getPresetCategory(), "Pads");
    EXPECT_FALSE (p.isCpuFriendly());
    // Checked apart from the getter, because a stored false would read the same as a property that
    // was never set.
    EXPECT_FALSE (p.parameters.state.hasProperty (props::cpuFriendly));
    // The count is exact, so a change in how often construction raises it fails here.
    EXPECT_EQ (p.presetLoadCounter.load(), 2);

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        if (juce::String (BinaryData::getNamedResourceOriginalFilename (BinaryData::namedResourceList[i])) != "Breathing Unison Pad.qmpreset")
            continue;

        const auto values = presetValues (*resourceXml (i));
        // The map holds one entry per id, so this counts distinct ids. It also keeps the loop
        // below from passing on an empty or shortened preset.
        ASSERT_EQ (values.size(), 217u);

        for (const auto& [id, value] : values)
            EXPECT_EQ (rawValue (p, id), snapped (p, id, value)) << id;
    }
}

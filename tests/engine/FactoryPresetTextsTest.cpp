#include "formats/StateProperties.h"
#include "formats/SafeXml.h"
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
    std::string category, name;
    int generation;
};

// The embedded set: fifteen presets per category; 2 and 3 mark the later parameter generations.
std::vector<FactoryPreset> factorySet()
{
    const std::vector<std::pair<std::string, std::vector<std::pair<std::string, int>>>> table {
        { "Bass", { { "Acid Bass", 1 }, { "Deep Sub", 1 }, { "Detroit Stab Bass", 1 }, { "Dub Ping Bass", 2 },
                    { "FM Bark Bass", 2 }, { "FM Sub Growl", 2 }, { "Fat Acid Bass", 2 }, { "Fat Square", 1 },
                    { "Garage Bass", 1 }, { "Organ Bass", 1 }, { "Pluck Bass", 1 }, { "Reese", 1 },
                    { "Rubber Bass", 1 }, { "Tube Sub", 1 }, { "Wide Unison Reese", 2 } } },
        { "Chords", { { "Autopan Chord", 2 }, { "Classic House Stab", 1 }, { "Deep Chord", 1 }, { "Detroit Chord", 1 },
                      { "Disco Strings", 1 }, { "Dub Chord", 1 }, { "FM Glass Chord", 2 }, { "Fat Organ Stab", 2 },
                      { "Filtered Stab", 1 }, { "Garage Chord", 1 }, { "Juno Chord", 1 }, { "M1 Organ Chord", 1 },
                      { "Ping Pong Stab", 2 }, { "Soft Pluck Chord", 1 }, { "Wide Juno Chord", 2 } } },
        { "Effects", { { "Autopan Noise", 2 }, { "Bubbles", 1 }, { "FM Laser Ping", 2 }, { "Impact", 1 },
                       { "Laser Zap", 1 }, { "Metal Hit", 1 }, { "Metallic FM Hit", 2 }, { "Noise Riser", 1 },
                       { "Old Radio", 1 }, { "Ping Pong Drops", 2 }, { "Sci-Fi Drone", 1 }, { "Siren", 1 },
                       { "Underwater", 1 }, { "Unison Swell", 2 }, { "Wind", 1 } } },
        { "Keys", { { "Bell Keys", 1 }, { "DX Bell Keys", 2 }, { "Electric Piano", 1 }, { "FM E-Piano", 2 },
                    { "Fat Clav", 2 }, { "Funky Clav", 1 }, { "Glass Keys", 1 }, { "House Piano", 1 },
                    { "Lofi Keys", 1 }, { "Rotary Organ", 1 }, { "Tine Tremolo", 2 }, { "Toy Piano", 1 },
                    { "Vibes", 1 }, { "Wide Lofi Keys", 2 }, { "Wurli Grit", 1 } } },
        { "Leads", { { "Acid Lead", 1 }, { "Breathy Flute", 1 }, { "Classic Saw Lead", 1 }, { "Detroit Lead", 1 },
                     { "FM Bark Lead", 2 }, { "Fat Acid Lead", 3 }, { "Fuzz Lead", 1 }, { "Hoover", 1 },
                     { "Soft Sine Lead", 1 }, { "Square Lead", 1 }, { "Supersaw Lead", 2 }, { "Synth Brass", 1 },
                     { "Warble Lead", 2 }, { "Whistle", 1 }, { "Wobble FM Lead", 2 } } },
        { "Pads", { { "Air Pad", 1 }, { "Breathing Unison Pad", 2 }, { "Choir Pad", 1 }, { "Dark Pad", 1 },
                    { "Deep Space", 1 }, { "Drift Pad", 1 }, { "Drifting Pan Pad", 2 }, { "FM Evolve Pad", 2 },
                    { "Jet Pad", 1 }, { "Phaser Pad", 1 }, { "String Machine", 1 }, { "Sunrise Sweep", 1 },
                    { "Warm Fat Pad", 2 }, { "Warm Pad", 1 }, { "Wide Supersaw Pad", 2 } } },
        { "Sequences", { { "2-Step Skip", 1 }, { "Acid Run", 1 }, { "Berlin Run", 1 }, { "Blues Walk", 1 },
                         { "Bouncing Bells", 2 }, { "Bubble Seq", 1 }, { "Dub Echo Stab", 1 }, { "FM Acid Run", 2 },
                         { "Groove Bass", 1 }, { "Panned Groove", 2 }, { "Ping Pong Pluck", 2 }, { "Pluck Arp", 1 },
                         { "Random Sparkle", 1 }, { "Triplet Pulse", 1 }, { "Unison Stab Seq", 2 } } },
    };

    std::vector<FactoryPreset> presets;

    for (const auto& [category, entries] : table)
        for (const auto& [name, generation] : entries)
            presets.push_back ({ category, name, generation });

    return presets;
}

// Spaces and dots become underscores, other punctuation goes, a leading digit gets an underscore.
std::string identifierFor (const std::string& fileName)
{
    std::string identifier;

    for (const auto c : fileName)
    {
        if (c == ' ' || c == '.')
            identifier += '_';
        else if (std::isalnum ((unsigned char) c) != 0)
            identifier += c;
    }

    return std::isdigit ((unsigned char) identifier.front()) != 0 ? "_" + identifier : identifier;
}

// Ids that the first generation lacks, and those only the third holds.
const std::set<juce::String> secondGenerationIds {
    "chord_enabled", "chord_type", "chord_note_01", "chord_note_02", "chord_note_03", "chord_note_04",
    "chord_note_05", "chord_note_06", "chord_note_07", "chord_note_08", "chord_note_09", "chord_note_10",
    "chord_note_11", "fx_chorus_rate", "fx_delay_pingpong", "master_filter_drive", "osc1_fm", "osc2_fm",
    "osc3_fm", "osc4_fm", "osc1_unison", "osc2_unison", "osc3_unison", "osc4_unison",
};

const std::set<juce::String> thirdGenerationIds {
    "glide_time", "master_amp_env_analog", "master_filter_character", "master_filter_env_analog",
    "master_filter_keytrack", "master_filter_velocity", "play_mode",
};

std::vector<std::string> idsOfGeneration (QuillmereSynthAudioProcessor& p, int generation)
{
    std::vector<std::string> ids;

    for (const auto& id : parameterIds (p))
        if ((generation >= 2 || secondGenerationIds.count (id) == 0) && (generation >= 3 || thirdGenerationIds.count (id) == 0))
            ids.push_back (id.toStdString());

    std::sort (ids.begin(), ids.end());
    return ids;
}

juce::String resourceText (int index)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[index], size);
    return data != nullptr && size > 0 ? juce::String::fromUTF8 (data, size) : juce::String();
}

std::unique_ptr<juce::XmlElement> resourceXml (int index)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[index], size);
    return data != nullptr && size > 0 ? quillmere::parseXmlBytes (data, (size_t) size) : nullptr;
}

// The values a preset sets, by id, as its parameters read them once it is applied.
std::map<juce::String, float> presetValues (const juce::XmlElement& preset)
{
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

    for (auto first = expected.begin(); first != expected.end();)
    {
        const auto last = std::find_if (first, expected.end(), [&first] (const auto& preset) { return preset.category != first->category; });
        std::sort (first, last, [] (const auto& a, const auto& b) { return a.name + ".qmpreset" < b.name + ".qmpreset"; });
        first = last;
    }

    ASSERT_EQ (BinaryData::namedResourceListSize, (int) expected.size());

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const auto fileName = expected[(size_t) i].name + ".qmpreset";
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
        lines.addTokens (text.upToLastOccurrenceOf ("\r\n", false, false), "\n", "");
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

            auto* parameter = p.parameters.getParameter (id);
            ASSERT_NE (parameter, nullptr) << id;
            const auto& range = parameter->getNormalisableRange();
            const auto value = valueText.getFloatValue();

            EXPECT_TRUE (valueText.containsOnly ("-0123456789.") && valueText.isNotEmpty()) << id << " " << valueText;
            EXPECT_TRUE (std::isfinite (value)) << id;
            EXPECT_GE (value, range.start) << id;
            EXPECT_LE (value, range.end) << id;
            EXPECT_NEAR (parameter->convertFrom0to1 (parameter->convertTo0to1 (value)), value, range.interval * 1.0e-3f)
                << id << " lies off its step";
        }

        EXPECT_EQ (ids, idsOfGeneration (p, expected.generation));
    }
}

TEST (FactoryPresetTexts, ApplyingEachSetsItsValuesAndDefaultsElsewhere)
{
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
        const auto generation = std::find_if (generations.begin(), generations.end(), [&name] (const auto& preset)
                                              { return juce::String (preset.name) == name; })->generation;
        SCOPED_TRACE (name);

        const auto v = [&p] (const char* id) { return rawValue (p, id); };
        const auto on = [&v] (const char* id) { return v (id) > 0.5f; };
        const auto oscillatorOn = [&on] (int n) { return on (("osc" + std::to_string (n) + "_enabled").c_str()); };
        const auto oscillatorValue = [&v] (int n, const char* suffix) { return v (("osc" + std::to_string (n) + "_" + suffix).c_str()); };
        const auto anyOscillator = [&] (auto&& predicate)
        {
            for (int n = 1; n <= 4; ++n)
                if (oscillatorOn (n) && predicate (n))
                    return true;
            return false;
        };
        const auto lfoTargets = [&] (auto&& predicate)
        {
            const char* enables[] = { "lfo_enabled", "lfo2_enabled", "lfo3_enabled" };
            const char* targets[] = { "lfo1_target", "lfo2_target", "lfo3_target" };
            const char* depths[] = { "lfo1_depth", "lfo2_depth", "lfo3_depth" };

            for (int k = 0; k < 3; ++k)
                if (on (enables[k]) && v (depths[k]) != 0.0f && predicate ((int) v (targets[k])))
                    return true;
            return false;
        };
        const auto hasMotion = lfoTargets ([] (int target) { return target > 0; })
                            || std::abs (v ("master_filter_env_amount")) >= 12.0f || on ("fx_flanger_enabled")
                            || on ("fx_phaser_enabled");
        const auto hasEffects = on ("fx_reverb_enabled") || on ("fx_delay_enabled") || on ("fx_chorus_enabled")
                             || on ("fx_flanger_enabled") || on ("fx_phaser_enabled") || on ("fx_drive_enabled");
        const auto isWide = (on ("unison_enabled") && v ("unison_mix") > 0.0f && v ("unison_spread") > 0.0f)
                         || on ("fx_chorus_enabled") || anyOscillator ([&] (int n) { return oscillatorValue (n, "unison") > 0.0f; })
                         || lfoTargets ([] (int target) { return target >= 16; });

        EXPECT_TRUE (anyOscillator ([] (int) { return true; }));

        if (category == "Bass")
        {
            EXPECT_TRUE (anyOscillator ([&] (int n) { return oscillatorValue (n, "octave") <= -1.0f; })) << "not low";
            EXPECT_LE (v ("master_amp_attack"), 0.0101f) << "not punchy";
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

            if (generation >= 3)
            {
                EXPECT_TRUE (v ("play_mode") > 0.5f || v ("glide_time") > 0.0f) << "neither monophonic nor glided";
            }
        }
        else if (category == "Chords" && generation >= 2)
        {
            EXPECT_TRUE (on ("chord_enabled")) << "no chord mode";
        }
        else if (category == "Sequences")
        {
            EXPECT_TRUE (on ("sequencer_enabled"));
            const auto length = (int) v ("sequencer_length") + 1;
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
    QuillmereSynthAudioProcessor p;
    EXPECT_EQ (p.getPresetName(), "Breathing Unison Pad");
    EXPECT_EQ (p.getPresetCategory(), "Pads");
    EXPECT_FALSE (p.isCpuFriendly());
    EXPECT_FALSE (p.parameters.state.hasProperty (props::cpuFriendly));
    EXPECT_EQ (p.presetLoadCounter.load(), 2);

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        if (juce::String (BinaryData::getNamedResourceOriginalFilename (BinaryData::namedResourceList[i])) != "Breathing Unison Pad.qmpreset")
            continue;

        const auto values = presetValues (*resourceXml (i));
        ASSERT_EQ (values.size(), 217u);

        for (const auto& [id, value] : values)
            EXPECT_EQ (rawValue (p, id), snapped (p, id, value)) << id;
    }
}

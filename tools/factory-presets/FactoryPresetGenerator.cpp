// Writes the factory presets from the table of their settings (presets.txt beside this file):
//
//   QuillmerePresetGenerator <table> <output folder>          writes one file per preset
//   QuillmerePresetGenerator --check <table> <output folder>  fails when any file differs
//
// Beside the output folder it writes FactoryPresets.cmake, the list of the presets that the build
// embeds and the tests read.
//
// Each preset is the parameter layout's defaults with the table's settings on top; it holds the ids
// of its generation only, sorted, with every value snapped to its parameter's step. The table's
// syntax is described at its top.

#include "engine/QuillmereSynthAudioProcessor.h"
#include "formats/PresetGenerations.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>
#include <set>
#include <vector>

namespace
{
// Settings of the sequencer pattern, applied when the preset's block ends.
struct Pattern
{
    // The steps as written in the table, such as "5+!". Empty means the preset has no pattern, and
    // the other fields then have no effect.
    juce::StringArray steps;
    int velocity = 100;
    int accent = 127;
    // Used for steps without "~"; a held step gets 100 instead.
    int gate = 100;
    // True once the table sets sequencer_length, directly or through a definition; applyPattern
    // then leaves the length alone.
    bool lengthGiven = false;
    // The table line of the pattern, for messages about steps that are parsed only after the whole
    // block.
    int line = 0;
};

struct Preset
{
    juce::String category, name;
    int generation = 1;
    int line = 0;
    // Only the parameters that the table or the pattern sets, as real values (a choice as its
    // index, a switch as 0 or 1), not normalised ones. An id missing here gets its default in
    // presetText.
    std::map<juce::String, float> values;
    Pattern pattern;
};

// Turns the table into presets and presets into file text. readTable collects and checks
// everything first; presetText then needs only a finished preset and the processor, which is kept
// for its parameters' ranges, texts and defaults. Any mistake in the table ends the process
// through fail, so callers receive complete presets or nothing.
class Generator
{
public:
    // Every parameter starts in generation 1 and the two lists then raise theirs; an id in both
    // ends up in 3. The listed ids must be parameters of the processor, because presetText
    // dereferences the lookup of every id in this map.
    Generator()
    {
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                generationOf[ranged->paramID] = 1;

        for (const auto* id : quillmere::presetGenerations::secondGenerationIds)
            generationOf[id] = 2;

        for (const auto* id : quillmere::presetGenerations::thirdGenerationIds)
            generationOf[id] = 3;
    }

    // Works in two passes. The first only sorts tokens into definitions and preset bodies, the
    // second applies them, so a preset can use a definition that stands further down in the table.
    std::vector<Preset> readTable (const juce::File& table)
    {
        juce::StringArray lines;
        lines.addLines (table.loadFileAsString());
        std::vector<Preset> presets;
        // The list that indented lines add to: the latest definition or preset body, or null
        // before the first of either.
        juce::StringArray* block = nullptr;
        // Runs parallel to presets: bodies[i] holds the line and the raw tokens of presets[i].
        std::vector<std::pair<int, juce::StringArray>> bodies;

        for (int i = 0; i < lines.size(); ++i)
        {
            const auto line = lines[i];
            const auto lineNumber = i + 1;
            const auto trimmed = line.trim();

            if (trimmed.isEmpty() || trimmed.startsWithChar ('#'))
                continue;

            // Looks at the untrimmed line, since indentation is what marks settings. An indented
            // line is never read as a header or definition, even if it begins with "[" or "@". The
            // line can't be empty here, so line[0] is a real character.
            if (juce::CharacterFunctions::isWhitespace (line[0]))
            {
                if (block == nullptr)
                    fail (lineNumber, "settings outside a preset or a definition");

                block->addArray (tokenise (trimmed, lineNumber));
                continue;
            }

            if (trimmed.startsWithChar ('@'))
            {
                // Splits at the first "=" only: "@soft = a=1 b=2" defines soft with the settings
                // a=1 and b=2.
                const auto name = trimmed.substring (1).upToFirstOccurrenceOf ("=", false, false).trim();

                // The second test is needed because upToFirstOccurrenceOf returns the whole text
                // when there is no "=".
                if (name.isEmpty() || ! trimmed.contains ("="))
                    fail (lineNumber, "a definition reads @name = settings");

                if (definitions.count (name) != 0)
                    fail (lineNumber, "@" + name + " is defined twice");

                // Creates the entry, so the test for duplicates has to come before it. Later
                // insertions into a std::map don't move the entry, so the pointer stays valid.
                block = &definitions[name];
                block->addArray (tokenise (trimmed.fromFirstOccurrenceOf ("=", false, false).trim(), lineNumber));
                continue;
            }

            if (trimmed.startsWithChar ('['))
            {
                presets.push_back (readHeader (trimmed, lineNumber));
                bodies.emplace_back (lineNumber, juce::StringArray());
                // Taken anew after each emplace_back, which may move the earlier bodies.
                block = &bodies.back().second;
                continue;
            }

            fail (lineNumber, "expected a preset header [Category] Name, a definition @name = ..., or indented settings");
        }

        // Names must be unique across categories, because each file is called after the name alone
        // and all of them share one folder.
        std::set<juce::String> names;

        for (size_t i = 0; i < presets.size(); ++i)
        {
            auto& preset = presets[i];

            if (! names.insert (preset.name).second)
                fail (preset.line, "the preset name " + preset.name + " is used twice");

            // The order matters: applyPattern needs the final velocity, accent, gate and length,
            // wherever they stand in the block. It also means that a pattern overwrites values set
            // for its steps by id.
            applySettings (preset, bodies[i].second, 0);
            applyPattern (preset);
        }

        return presets;
    }

    // The text of one preset file.
    juce::String presetText (const Preset& preset)
    {
        // Builds the text in the id order of generationOf, so equal input gives equal text, which
        // --check relies on when it compares whole files.
        juce::XmlElement root ("QUILLMERE_PRESET");
        root.setAttribute ("formatVersion", 1);
        root.setAttribute ("name", preset.name);
        root.setAttribute ("category", preset.category);
        auto* parameterElement = root.createNewChildElement ("PARAMETERS");

        for (const auto& [id, generation] : generationOf)
        {
            // A generation-2 preset lists the ids of generations 1 and 2, a generation-1 preset
            // only those of 1.
            if (generation > preset.generation)
                continue;

            auto& parameter = *processor.parameters.getParameter (id);
            const auto found = preset.values.find (id);
            // getDefaultValue is normalised to 0 to 1, while the table's values are real ones, so
            // only the default is converted.
            const auto value = found != preset.values.end() ? found->second
                                                            : parameter.convertFrom0to1 (parameter.getDefaultValue());
            auto* element = parameterElement->createNewChildElement ("PARAM");
            element->setAttribute ("id", id);
            element->setAttribute ("value", valueText (parameter, value));
        }

        // The framework's text format (declaration, empty line, two-space indent, CR LF) with one
        // element per line.
        auto format = juce::XmlElement::TextFormat();
        format.lineWrapLength = 1 << 20;
        return root.toString (format);
    }

private:
    QuillmereSynthAudioProcessor processor;
    std::map<juce::String, int> generationOf; // sorted by id, as the files list them
    std::map<juce::String, juce::StringArray> definitions;

    // A mistake in the table ends the run with its line, so that nothing half-right is written.
    [[noreturn]] static void fail (int line, const juce::String& message)
    {
        std::cerr << "presets table, line " << line << ": " << message << "\n";
        std::exit (1);
    }

    static juce::StringArray tokenise (const juce::String& text, int line)
    {
        juce::StringArray tokens;
        juce::String current;
        bool quoted = false;

        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        {
            const auto c = *p;

            if (c == '"')
                quoted = ! quoted;
            else if (! quoted && juce::CharacterFunctions::isWhitespace (c))
            {
                // Runs of several spaces would otherwise add empty tokens.
                if (current.isNotEmpty())
                    tokens.add (current);

                current.clear();
            }
            else
                current += c;
        }

        if (quoted)
            fail (line, "a quote is not closed");

        if (current.isNotEmpty())
            tokens.add (current);

        // Each token remembers its line for the messages.
        for (auto& token : tokens)
            token = juce::String (line) + ":" + token;

        return tokens;
    }

    // "[Bass] Deep [2]" gives category Bass, name Deep and generation 2; without a mark the
    // generation stays 1.
    Preset readHeader (const juce::String& header, int line) const
    {
        Preset preset;
        preset.line = line;
        preset.category = header.substring (1).upToFirstOccurrenceOf ("]", false, false).trim();
        auto name = header.fromFirstOccurrenceOf ("]", false, false).trim();

        if (preset.category.isEmpty() || ! header.contains ("]"))
            fail (line, "a preset header reads [Category] Name, optionally followed by [2] or [3]");

        // The mark has to come off before the name is checked, because brackets aren't allowed in
        // a name. That check also rejects any other mark, such as "[1]".
        for (int generation : { 2, 3 })
        {
            const auto mark = "[" + juce::String (generation) + "]";

            if (name.endsWith (mark))
            {
                preset.generation = generation;
                name = name.dropLastCharacters (mark.length()).trim();
            }
        }

        // The name becomes a file name and also stands between quotes in FactoryPresets.cmake.
        if (name.isEmpty() || name.containsAnyOf ("[]\"<>&/\\:*?|"))
            fail (line, "the preset name is empty or holds a character that does not belong in a file name");

        preset.name = name;
        return preset;
    }

    // Applies tokens from left to right, with a later setting replacing an earlier one. A preset
    // can therefore start from a definition and adjust it: with a=1 in base, "+base a=2" ends with
    // a at 2.
    void applySettings (Preset& preset, const juce::StringArray& tokens, int depth)
    {
        // Nothing tracks which definitions are open; a circle shows itself by its depth. The
        // preset's own tokens are at depth 0, and 16 levels of definitions below them are
        // accepted.
        if (depth > 16)
            fail (preset.line, "definitions use each other in a circle");

        for (const auto& token : tokens)
        {
            // Undoes the prefix that tokenise added. Only the first colon separates, so a value
            // may contain colons itself.
            const auto line = token.upToFirstOccurrenceOf (":", false, false).getIntValue();
            const auto setting = token.fromFirstOccurrenceOf (":", false, false);

            if (setting.startsWithChar ('+'))
            {
                const auto found = definitions.find (setting.substring (1));

                if (found == definitions.end())
                    fail (line, "unknown definition " + setting);

                applySettings (preset, found->second, depth + 1);
                continue;
            }

            if (! setting.contains ("="))
                fail (line, "expected id=value or +definition, found " + setting);

            const auto key = setting.upToFirstOccurrenceOf ("=", false, false);
            const auto value = setting.fromFirstOccurrenceOf ("=", false, false);

            // Comes before the id lookup, which would end the run on a key that isn't a parameter.
            if (applyPatternSetting (preset.pattern, key, value, line))
                continue;

            const auto generation = generationOf.find (key);

            if (generation == generationOf.end())
                fail (line, "unknown parameter " + key);

            // Settings that come from a definition are checked too, against the generation of the
            // preset that uses it.
            if (generation->second > preset.generation)
                fail (line, key + " is not part of a generation-" + juce::String (preset.generation) + " preset");

            if (key == "sequencer_length")
                preset.pattern.lengthGiven = true;

            preset.values[key] = parseValue (*processor.parameters.getParameter (key), value, line);
        }
    }

    // Returns true when the key belonged to the pattern and is dealt with, false when the caller
    // should treat it as a parameter id. Nothing reaches the step parameters yet; applyPattern
    // does that.
    static bool applyPatternSetting (Pattern& pattern, const juce::String& key, const juce::String& value, int line)
    {
        if (key == "pattern")
        {
            // Several steps need quotes in the table: pattern="1 . 5+" arrives here as "1 . 5+"
            // and gives three steps. A later pattern replaces an earlier one completely.
            pattern.steps = juce::StringArray::fromTokens (value, " ", "");
            pattern.steps.removeEmptyStrings();
            pattern.line = line;

            if (pattern.steps.isEmpty() || pattern.steps.size() > 16)
                fail (line, "a pattern has 1 to 16 steps");

            return true;
        }

        int* target = key == "step_velocity" ? &pattern.velocity
                    : key == "step_accent"   ? &pattern.accent
                    : key == "step_gate"     ? &pattern.gate
                                             : nullptr;

        if (target == nullptr)
            return false;

        *target = value.getIntValue();

        // getIntValue reads "12x" as 12, so the digits are tested separately. An empty value reads
        // as 0 and fails the lower limit, which is 5 for the gate and 1 for the two velocities.
        if (! value.containsOnly ("0123456789") || *target < (key == "step_gate" ? 5 : 1) || *target > (key == "step_gate" ? 100 : 127))
            fail (line, key + " takes a whole number within the step parameter's range");

        return true;
    }

    // Pattern steps: a scale degree 1 to 12, then + or ++ (octaves up) or - or -- (down), then ! for
    // an accent and ~ for a note held to the next step; "." is a rest.
    void applyPattern (Preset& preset)
    {
        auto& pattern = preset.pattern;

        if (pattern.steps.isEmpty())
            return;

        for (int s = 0; s < pattern.steps.size(); ++s)
        {
            auto step = pattern.steps[s];
            // Step numbers in the ids start at 1 and have two digits: s = 0 gives
            // "sequencer_step_01_", s = 15 gives "sequencer_step_16_".
            const auto prefix = "sequencer_step_" + juce::String (s + 1).paddedLeft ('0', 2) + "_";
            // Goes through parseValue like a setting from the table, so a value the step's
            // parameter doesn't accept ends the run with the pattern's line.
            auto set = [&] (const juce::String& suffix, const juce::String& text)
            {
                const auto id = prefix + suffix;
                preset.values[id] = parseValue (*processor.parameters.getParameter (id), text, pattern.line);
            };

            // A rest only switches the step off; its other parameters keep the table's values or
            // their defaults.
            if (step == ".")
            {
                set ("enabled", "off");
                continue;
            }

            // The two marks are read and removed first, so they may stand anywhere in the step.
            // "5+!" is accented, leaves "5+", and splits into degree 5 and octave "+", which is
            // set as "+1".
            const auto accent = step.containsChar ('!');
            const auto held = step.containsChar ('~');
            step = step.removeCharacters ("!~");
            const auto degree = step.initialSectionContainingOnly ("0123456789");
            const auto octave = step.substring (degree.length());
            // Texts such as "+1" must match a choice of the octave parameter exactly, as
            // parseValue accepts no plus sign in numbers.
            const std::map<juce::String, juce::String> octaves { { "", "0" }, { "+", "+1" }, { "++", "+2" },
                                                                 { "-", "-1" }, { "--", "-2" } };

            // Only the form is checked here. Whether the degree exists is decided by the pitch
            // parameter when set passes it to parseValue.
            if (degree.isEmpty() || octaves.count (octave) == 0)
                fail (pattern.line, "the pattern step " + pattern.steps[s] + " is not a degree with octave marks");

            set ("enabled", "on");
            set ("pitch", degree);
            set ("octave", octaves.at (octave));
            set ("velocity", juce::String (accent ? pattern.accent : pattern.velocity));
            set ("gate", juce::String (held ? 100 : pattern.gate));
        }

        // The stored value is one less than the number of steps: 1 step stores 0, 16 steps store
        // 15. It is written directly, without parseValue.
        if (! pattern.lengthGiven)
            preset.values["sequencer_length"] = (float) pattern.steps.size() - 1.0f;
    }

    // Bools read on and off, choices their texts, numbers must lie within the range.
    static float parseValue (juce::RangedAudioParameter& parameter, const juce::String& text, int line)
    {
        const auto describe = parameter.paramID + "=" + text;

        if (dynamic_cast<juce::AudioParameterBool*> (&parameter) != nullptr)
        {
            if (text != "on" && text != "off")
                fail (line, describe + ": a switch is on or off");

            return text == "on" ? 1.0f : 0.0f;
        }

        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&parameter))
        {
            // The text must match a choice exactly, including upper and lower case. A choice with
            // a space in it needs quotes in the table.
            const auto index = choice->choices.indexOf (text);

            if (index < 0)
                fail (line, describe + ": the choices are " + choice->choices.joinIntoString (", "));

            return (float) index;
        }

        const auto& range = parameter.getNormalisableRange();
        const auto value = text.getFloatValue();

        // getFloatValue ignores trailing text and reads an empty one as 0, so both are ruled out
        // explicitly before the range counts for anything.
        if (text.isEmpty() || ! text.containsOnly ("0123456789.-") || value < range.start || value > range.end)
            fail (line, describe + ": expected a number from " + juce::String (range.start) + " to " + juce::String (range.end));

        // The way through the normalised value and back snaps to the step: with a step of 0.1,
        // 0.34 becomes 0.3.
        return parameter.convertFrom0to1 (parameter.convertTo0to1 (value));
    }

    // The value snapped to the parameter's step, with as many decimals as the step has.
    static juce::String valueText (juce::RangedAudioParameter& parameter, float value)
    {
        const auto snappedValue = parameter.convertFrom0to1 (parameter.convertTo0to1 (value));
        const auto interval = (double) parameter.getNormalisableRange().interval;
        int decimals = 0;

        // Finds the fewest decimals that write the step exactly. For 0.25 the products are 0.25,
        // 2.5 and 25, and the third is whole, so it takes 2 decimals. The tolerance absorbs the
        // float's rounding, as 0.1f is not exactly 0.1, and 6 decimals are the limit.
        while (decimals < 6 && std::abs (interval * std::pow (10.0, decimals) - std::round (interval * std::pow (10.0, decimals))) > 1.0e-6)
            ++decimals;

        // Returns before the trimming below, which would turn "100" into "1".
        if (decimals == 0)
            return juce::String (juce::roundToInt (snappedValue));

        // Zeros go first, then a point left at the end: "2.50" becomes "2.5" and "100.00" becomes
        // "100". The point stops the first trim from reaching the zeros of the whole number.
        const auto text = juce::String ((double) snappedValue, decimals).trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
        // A tiny negative value can print as "-0.00", which the trimming reduces to "-0".
        return text == "-0" ? juce::String ("0") : text;
    }
};

// The resource list: by category, and by file name (byte order) within a category, each with the parameter generation its text holds.
juce::String resourceList (std::vector<Preset> presets)
{
    // Sorts its own copy, so the caller's table order stays. The extension is part of the
    // comparison and changes the order: "A B.qmpreset" comes before "A.qmpreset", because a space
    // sorts before a point, while the bare names would sort the other way round.
    std::sort (presets.begin(), presets.end(), [] (const Preset& a, const Preset& b)
               { return std::make_pair (a.category.toStdString(), (a.name + ".qmpreset").toStdString())
                        < std::make_pair (b.category.toStdString(), (b.name + ".qmpreset").toStdString()); });

    juce::String text = "# Written by tools/factory-presets/regenerate from tools/factory-presets/presets.txt: edit the\n"
                        "# table, not this file. The factory presets the program embeds, as category, name and the\n"
                        "# parameter generation of the preset's text, by category and by file name within a category.\n"
                        "set(QUILLMERE_FACTORY_PRESETS\n";

    for (const auto& preset : presets)
        text << "    \"" << preset.category << "\" \"" << preset.name << "\" " << preset.generation << "\n";

    return text + ")\n";
}

// Returns the exit code: 0 when all is well, 1 for a missing table, a failed write or any
// difference, 2 for wrong usage. A mistake in the table exits with 1 from inside readTable.
int run (const juce::StringArray& arguments)
{
    const auto check = arguments.contains ("--check");
    auto paths = arguments;
    paths.removeString ("--check");

    if (paths.size() != 2)
    {
        std::cerr << "usage: QuillmerePresetGenerator [--check] <table> <output folder>\n";
        return 2;
    }

    const juce::File table (juce::File::getCurrentWorkingDirectory().getChildFile (paths[0]));
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (paths[1]));

    if (! table.existsAsFile())
    {
        std::cerr << "no presets table at " << table.getFullPathName() << "\n";
        return 1;
    }

    Generator generator;
    // The whole table is read and checked before the first file is touched.
    const auto presets = generator.readTable (table);

    // The file names that belong to the table, collected in both modes for the search for extra
    // files at the end.
    std::set<juce::String> written;
    int differences = 0;

    for (const auto& preset : presets)
    {
        const auto file = folder.getChildFile (preset.name + ".qmpreset");
        const auto text = generator.presetText (preset);
        written.insert (file.getFileName());

        if (check)
        {
            // A file that doesn't exist loads as an empty string and so counts as a difference
            // too.
            if (file.loadFileAsString() != text)
            {
                std::cerr << file.getFullPathName() << " does not match the table\n";
                ++differences;
            }
        }
        else if (! folder.createDirectory() || ! file.replaceWithData (text.toRawUTF8(), text.getNumBytesAsUTF8()))
        {
            // Stops at the first failure; files already written stay.
            std::cerr << "could not write " << file.getFullPathName() << "\n";
            return 1;
        }
    }

    // Stands next to the output folder, not in it: for out/presets it is out/FactoryPresets.cmake.
    const auto listFile = folder.getSiblingFile ("FactoryPresets.cmake");
    // Uses plain "\n" line ends and is written with them unchanged, so --check can compare it as
    // it is.
    const auto list = resourceList (presets);

    if (check)
    {
        if (listFile.loadFileAsString() != list)
        {
            std::cerr << listFile.getFullPathName() << " does not match the table\n";
            ++differences;
        }
    }
    else if (! listFile.replaceWithText (list, false, false, "\n"))
    {
        std::cerr << "could not write " << listFile.getFullPathName() << "\n";
        return 1;
    }

    // Finds preset files whose entry was renamed or removed in the table. They are reported but
    // not deleted, and they make the result 1 even after a successful write.
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.qmpreset"))
    {
        if (written.count (file.getFileName()) == 0)
        {
            std::cerr << file.getFullPathName() << " is not in the table\n";
            ++differences;
        }
    }

    if (! check)
        std::cout << "wrote " << presets.size() << " presets into " << folder.getFullPathName() << "\n";

    return differences == 0 ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    // Must exist before run creates the processor and outlive it, as it sets up the framework's
    // message handling.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    return run (arguments);
}

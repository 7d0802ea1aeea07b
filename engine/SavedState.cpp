#include "engine/QuillmereSynthAudioProcessor.h"

#include "engine/LegacyParameters.h"
#include "formats/StateFormat.h"
#include "formats/StateProperties.h"

#include <algorithm>
#include <cmath>
#include <regex>
#include <set>

namespace props = quillmere::stateProperties;

namespace
{
// Older states kept the filter under these ids, first per oscillator, before that globally.
constexpr const char* legacyCutoffId = "cutoff";
constexpr const char* legacyResonanceId = "filter_resonance";
constexpr const char* legacyModeId = "filter_mode";
constexpr const char* oscillatorCutoffId = "osc1_filter_cutoff";
constexpr const char* oscillatorResonanceId = "osc1_filter_resonance";
constexpr const char* oscillatorModeId = "osc1_filter_mode";
constexpr const char* masterCutoffId = "master_filter_cutoff";
constexpr const char* masterResonanceId = "master_filter_resonance";
constexpr const char* masterModeId = "master_filter_mode";

// Defaults of the legacy filter when a state lacks it: 12 kHz, the float 0.707 widened, and
// "High Cut 12 dB".
constexpr double legacyCutoffDefault = 12000.0;
constexpr float legacyResonanceDefault = 0.707f;
constexpr int legacyModeDefault = 2;

constexpr const char* lfo1TargetId = "lfo1_target";
constexpr const char* lfo1DepthId = "lfo1_depth";

constexpr float negligibleLfoAmount = 0.0001f;

// True when a stored value is a number, or plain decimal text (optional minus, digits with an
// optional fraction, optional exponent), that reads as exactly this float.
bool isPlainNumberOf (const juce::var& stored, float actual)
{
    if (! stored.isString())
        return (stored.isDouble() || stored.isInt() || stored.isInt64()) && (float) stored == actual;

    static const std::regex plainNumber ("-?[0-9]+(\\.[0-9]+)?([eE][-+]?[0-9]+)?");
    return std::regex_match (stored.toString().toStdString(), plainNumber) && (float) stored == actual;
}

juce::ValueTree childWithId (const juce::ValueTree& tree, const char* id)
{
    return tree.getChildWithProperty (props::parameterId, juce::String (id));
}

bool hasChildWithId (const juce::ValueTree& tree, const char* id)
{
    return childWithId (tree, id).isValid();
}

// The "value" of a child as stored, or the fallback when there is no such child or no value.
juce::var storedValue (const juce::ValueTree& tree, const char* id, const juce::var& fallback)
{
    return childWithId (tree, id).getProperty (props::parameterValue, fallback);
}

void setStoredValue (const juce::ValueTree& tree, const char* id, const juce::var& value)
{
    if (auto child = childWithId (tree, id); child.isValid())
        child.setProperty (props::parameterValue, value, nullptr);
}
} // namespace

void QuillmereSynthAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    destData.reset();

    if (auto xml = parameters.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void QuillmereSynthAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = quillmere::readStateBlock (data, sizeInBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
        return;

    auto tree = makeIncomingState (*xml);

    const auto hasMasterFilter = hasChildWithId (tree, masterCutoffId);
    const auto hasOscillatorFilter = hasChildWithId (tree, oscillatorCutoffId);
    const auto legacyCutoff = storedValue (tree, legacyCutoffId, legacyCutoffDefault);
    const auto legacyResonance = storedValue (tree, legacyResonanceId, (double) legacyResonanceDefault);
    const auto legacyMode = storedValue (tree, legacyModeId, legacyModeDefault);
    const auto hasLfo1Target = holdsLfoDestinations (tree);
    const auto oscillatorCutoff = storedValue (tree, oscillatorCutoffId, legacyCutoff);
    const auto oscillatorResonance = storedValue (tree, oscillatorResonanceId, legacyResonance);
    const auto oscillatorMode = storedValue (tree, oscillatorModeId, legacyMode);

    fillMissingParameters (tree);
    migrateLfoTargets (tree, hasLfo1Target);

    if (! hasMasterFilter)
    {
        setStoredValue (tree, masterCutoffId, hasOscillatorFilter ? oscillatorCutoff : legacyCutoff);
        setStoredValue (tree, masterResonanceId, hasOscillatorFilter ? oscillatorResonance : legacyResonance);
        setStoredValue (tree, masterModeId, hasOscillatorFilter ? oscillatorMode : legacyMode);
    }

    replaceParameterState (tree);
    cpuFriendlyMode.store ((bool) tree.getProperty (props::cpuFriendly, false), std::memory_order_relaxed);
}

void QuillmereSynthAudioProcessor::fillMissingParameters (juce::ValueTree& tree)
{
    fillMissingParameters (tree, parameters.copyState());
}

void QuillmereSynthAudioProcessor::fillMissingParameters (juce::ValueTree& tree, const juce::ValueTree& current)
{
    std::set<juce::String> present;

    for (const auto& child : tree)
        present.insert (child[props::parameterId].toString());

    for (const auto& child : current)
    {
        if (! child.hasType (props::parameterType))
            continue;

        const auto id = child[props::parameterId].toString();

        if (present.count (id) != 0)
            continue;

        auto copy = child.createCopy();

        if (auto* parameter = parameters.getParameter (id))
            copy.setProperty (props::parameterValue, defaultValueOf (*parameter), nullptr);

        tree.appendChild (copy, nullptr);
    }
}

void QuillmereSynthAudioProcessor::migrateLfoTargets (juce::ValueTree& tree, bool hasLfo1Target)
{
    if (hasLfo1Target)
        return;

    int target = 0;
    float depth = 0.0f;

    for (const auto& amount : quillmere::legacyLfoAmounts)
    {
        const auto a = (float) storedValue (tree, amount.id, 0);

        if (std::abs (a) > negligibleLfoAmount)
        {
            target = amount.target;
            depth = a;
            break;
        }
    }

    setStoredValue (tree, lfo1TargetId, target);
    setStoredValue (tree, lfo1DepthId, (double) depth);
}

bool QuillmereSynthAudioProcessor::holdsLfoDestinations (const juce::ValueTree& tree)
{
    return hasChildWithId (tree, lfo1TargetId);
}

juce::ValueTree QuillmereSynthAudioProcessor::makeIncomingState (const juce::XmlElement& parameterElement) const
{
    // Built with the state's own type, so that a tag written in another letter case does not rename
    // the instrument's state.
    juce::ValueTree tree (parameters.state.getType());
    tree.copyPropertiesAndChildrenFrom (juce::ValueTree::fromXml (parameterElement), nullptr);

    // A value that is not a finite number would pass every clamp of the framework and of the readers
    // and poison the voices and effects: it counts as missing. The framework reads every child with
    // a parameter's id, whatever its type, so every child is looked at.
    for (auto child : tree)
    {
        const auto* value = child.getPropertyPointer (props::parameterValue);

        if (value == nullptr || std::isfinite ((float) *value))
            continue;

        if (auto* parameter = parameters.getParameter (child[props::parameterId].toString()))
            child.setProperty (props::parameterValue, defaultValueOf (*parameter), nullptr);
        else
            child.removeProperty (props::parameterValue, nullptr);
    }

    return tree;
}

void QuillmereSynthAudioProcessor::replaceParameterState (const juce::ValueTree& tree)
{
    ++presetLoadCounter;
    parameters.replaceState (tree);
    ++presetLoadCounter;
    storeActualParameterValues();
}

// The framework leaves each value in the tree as the text it came in and rewrites it only when
// that text's number differs from the parameter's, so "0x10", " 3 " or "" would be saved back as
// they came. Every value whose text is not the plain number of the parameter's actual value
// becomes that value; a valid state keeps its texts and saves again byte for byte.
void QuillmereSynthAudioProcessor::storeActualParameterValues()
{
    for (auto child : parameters.state)
    {
        if (! child.hasType (props::parameterType))
            continue;

        const auto* raw = parameters.getRawParameterValue (child[props::parameterId].toString());

        if (raw == nullptr)
            continue;

        const auto actual = raw->load();
        const auto* stored = child.getPropertyPointer (props::parameterValue);

        if (stored == nullptr || ! isPlainNumberOf (*stored, actual))
            child.setProperty (props::parameterValue, actual, nullptr);
    }
}

double QuillmereSynthAudioProcessor::defaultValueOf (const juce::RangedAudioParameter& parameter)
{
    return (double) parameter.convertFrom0to1 (parameter.getDefaultValue());
}

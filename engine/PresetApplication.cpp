/*
 * Loads a preset into the processor's parameter state and keeps the preset's name, its category
 * and the CPU setting there as properties. The checks in applyPresetXml come before the state is
 * replaced, so a refused preset leaves the current sound in place.
 */
#include "engine/QuillmereSynthAudioProcessor.h"

#include "formats/EmbeddedPresets.h"
#include "formats/PresetFormat.h"
#include "formats/SafeXml.h"
#include "formats/StateProperties.h"

namespace props = quillmere::stateProperties;

namespace
{
const juce::Identifier presetCategoryAttribute { "category" };

// The factory sound a new instrument starts with.
constexpr const char* initialSoundFileName = "Breathing Unison Pad.qmpreset";
} // namespace

bool QuillmereSynthAudioProcessor::applyPresetXml (const juce::XmlElement& preset)
{
    if (! quillmere::isPresetRoot (preset))
        return false;

    const auto* parameterElement = quillmere::findParametersChild (preset);

    if (parameterElement == nullptr)
        return false;

    auto tree = makeIncomingState (*parameterElement);

    if (! tree.isValid())
        return false;

    // Asked before the gaps are filled from the current state, because afterwards a destination
    // taken from there could pass for one the preset brought along.
    const auto hasLfo1Target = holdsLfoDestinations (tree);
    const auto current = parameters.copyState();
    fillMissingParameters (tree, current);
    migrateLfoTargets (tree, hasLfo1Target);

    // A sound neither changes nor carries the window and CPU settings of the instrument.
    for (const auto* property : { &props::uiScale, &props::uiKeyboardVisible, &props::cpuFriendly })
    {
        // Removing matters too: a value carried by the preset would otherwise get in where the
        // instrument has none.
        if (current.hasProperty (*property))
            tree.setProperty (*property, current[*property], nullptr);
        else
            tree.removeProperty (*property, nullptr);
    }

    replaceParameterState (tree);
    // Comes after the replacement, so that the name and category are written to the new state.
    setPresetNameAndCategory (preset.getStringAttribute (presetCategoryAttribute), quillmere::getPresetNameOf (preset));
    return true;
}

void QuillmereSynthAudioProcessor::applyInitialSound()
{
    for (const auto& preset : quillmere::getEmbeddedFactoryPresets())
    {
        if (preset.fileName != initialSoundFileName)
            continue;

        if (preset.data != nullptr && preset.size > 0)
            if (const auto element = quillmere::parseXmlBytes (preset.data, preset.size))
                applyPresetXml (*element);

        // Stops at the first match even if its data is empty or does not parse; the sound then
        // stays as it was.
        return;
    }
}

juce::String QuillmereSynthAudioProcessor::getPresetName() const
{
    return parameters.state[props::presetName].toString();
}

juce::String QuillmereSynthAudioProcessor::getPresetCategory() const
{
    return parameters.state[props::presetCategory].toString();
}

void QuillmereSynthAudioProcessor::setPresetNameAndCategory (const juce::String& category, const juce::String& name)
{
    parameters.state.setProperty (props::presetCategory, category, nullptr);
    parameters.state.setProperty (props::presetName, name, nullptr);
}

bool QuillmereSynthAudioProcessor::isCpuFriendly() const
{
    return cpuFriendlyMode.load (std::memory_order_relaxed);
}

// The atomic serves isCpuFriendly without touching the tree, and the property keeps the setting
// with the state, so both are written together.
void QuillmereSynthAudioProcessor::setCpuFriendly (bool enabled)
{
    cpuFriendlyMode.store (enabled, std::memory_order_relaxed);
    parameters.state.setProperty (props::cpuFriendly, enabled, nullptr);
}

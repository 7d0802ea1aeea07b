#include "editor/QuillmereSynthAudioProcessorEditor.h"
#include "engine/QuillmereSynthAudioProcessor.h"

// The plug-in target's entry points. They live outside the engine so that the engine library has
// no knowledge of any editor.
juce::AudioProcessorEditor* QuillmereSynthAudioProcessor::createEditor()
{
    return new QuillmereSynthAudioProcessorEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuillmereSynthAudioProcessor();
}

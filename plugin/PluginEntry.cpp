#include "editor/QuillmereSynthAudioProcessorEditor.h"
#include "engine/QuillmereSynthAudioProcessor.h"
#include "updates/Checker.h"

// The plug-in target's entry points. They live outside the engine so that the engine library has
// no knowledge of any editor.
juce::AudioProcessorEditor* QuillmereSynthAudioProcessor::createEditor()
{
    return new QuillmereSynthAudioProcessorEditor (*this);
}

std::shared_ptr<quillmere::updates::Checker> QuillmereSynthAudioProcessor::getSharedUpdateChecker()
{
    return quillmere::updates::Checker::getSharedInstance();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuillmereSynthAudioProcessor();
}

#include "engine/QuillmereSynthAudioProcessor.h"

// Programs that run the engine without the plug-in's entry points (tests, benchmarks, generators)
// show the framework's generic editor.
juce::AudioProcessorEditor* QuillmereSynthAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

// Nothing here asks the maker's site; a test that needs a checker sets one pointed at its own server.
std::shared_ptr<quillmere::updates::Checker> QuillmereSynthAudioProcessor::getSharedUpdateChecker()
{
    return nullptr;
}

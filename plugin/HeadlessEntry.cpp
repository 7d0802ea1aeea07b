#include "engine/QuillmereSynthAudioProcessor.h"

// Programs that run the engine without the plug-in's entry points (tests, benchmarks, generators)
// show the framework's generic editor.
juce::AudioProcessorEditor* QuillmereSynthAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

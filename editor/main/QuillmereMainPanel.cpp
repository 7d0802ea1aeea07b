#include "editor/main/QuillmereMainPanel.h"

#include "engine/QuillmereSynthAudioProcessor.h"

QuillmereMainPanel::QuillmereMainPanel (QuillmereSynthAudioProcessor& processorToUse)
    : processor (processorToUse)
{
    setSize (1180, 894);
}

QuillmereMainPanel::~QuillmereMainPanel() = default;

void QuillmereMainPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff080909));
}

void QuillmereMainPanel::resized()
{
}

bool QuillmereMainPanel::isInterestedInFileDrag (const juce::StringArray&)
{
    return false;
}

void QuillmereMainPanel::filesDropped (const juce::StringArray&, int, int)
{
}

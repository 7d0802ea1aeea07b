#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class QuillmereSynthAudioProcessor;

// The instrument's control surface: every parameter control, the displays, the section captions
// and the preset bar, laid out in design units of 1180 x 894. The editor rebuilds the whole panel
// on every skin change, so the panel reads skin colours only while it is being constructed.
class QuillmereMainPanel : public juce::Component,
                           public juce::FileDragAndDropTarget
{
public:
    explicit QuillmereMainPanel (QuillmereSynthAudioProcessor& processor);
    ~QuillmereMainPanel() override;

    std::function<void (int skinIndex)> onSkinChosen;
    std::function<void()> onCheckForUpdates;

    void paint (juce::Graphics& g) override;
    void resized() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

private:
    QuillmereSynthAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillmereMainPanel)
};

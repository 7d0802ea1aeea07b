#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/ParameterReading.h"

class QuillmereSynthAudioProcessor;

// The one-octave keyboard of the CHORDS section: it shows the chord that chord mode plays above
// the played note and edits it by clicks. It reads the engine's raw parameter values and writes
// only through the parameter objects, so the host sees every edit as a gesture and automation or
// a preset load shows up here.
class QuillmereChordKeyboard : public juce::Component,
                               public juce::SettableTooltipClient,
                               public juce::Timer
{
public:
    explicit QuillmereChordKeyboard (QuillmereSynthAudioProcessor& processor);
    ~QuillmereChordKeyboard() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    juce::Rectangle<float> getKeyBounds (int semitone) const;

    // The semitone under the point, black keys first where they cover white ones; -1 for none.
    int findKeyAt (juce::Point<float> point) const;

    static bool isBlackKey (int semitone);

    // A click's edit: a named chord first becomes the equal Custom chord, then the semitone
    // (1..11) is toggled.
    void toggleChordNote (int semitone);

    static void setParameterValue (juce::RangedAudioParameter& parameter, float plainValue);

private:
    QuillmereSynthAudioProcessor* processor;
    quillmere::RawParameter chordEnabledParameter;
    quillmere::RawParameter chordTypeParameter;
    juce::uint16 shownMask = 0;
    bool shownEnabled = false;

    void setChordParameter (const juce::String& id, float plainValue);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillmereChordKeyboard)
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The chord keyboard's place in the panel, until its own class is in this tree.
class QuillmereChordKeyboard : public juce::Component
{
};

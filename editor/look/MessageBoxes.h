#pragma once

#include "presets/UserMessage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quillmere
{
// Shows the message in an asynchronous box with one "OK" button (warning or information icon as
// the message says); an empty message shows nothing. Message thread only.
void showMessageBox (const UserMessage& message, juce::Component* associatedComponent = nullptr);

// Test programs only: while set, messages go to the function instead of a window on screen.
// An empty function gives the real boxes back.
void setMessageBoxHandlerForTests (std::function<void (const UserMessage&)> handler);
} // namespace quillmere

#pragma once

#include "editor/look/Skins.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A case that needs what happens once per process (the first skin applied) skips when an earlier
// case in the same process already did it; under CTest every case is a process of its own.
#define QUILLMERE_REQUIRE_FRESH_PROCESS()                                                               \
    if (SkinPalette::skinApplied)                                                                       \
        GTEST_SKIP() << "needs a process of its own (run it through CTest or with --gtest_filter)"

// What every GUI test shares. The message loop is pumped by our own loop over the framework's
// dispatch of one message (the test build keeps JUCE_MODAL_LOOPS_PERMITTED off, as the product
// does): timers, asynchronous calls and repaints run only inside these functions.
namespace quillmere::test
{
// Dispatches messages for the given time, sleeping briefly whenever the queue is empty.
void pumpMessages (int milliseconds);

// Dispatches until the condition holds or the time runs out; returns the condition's last value.
bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 2000);

// Dispatches every message already queued (asynchronous calls, pending updates) and returns.
void pumpPendingMessages();

// The component drawn into an image of its own size (scale 1), as a window would draw it.
juce::Image snapshot (juce::Component& component);

// Whether each channel of the pixel lies within the tolerance (0..255) of the colour.
bool pixelNear (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance = 8);

// "ffrrggbb at (x, y)" for failure messages.
juce::String describePixel (const juce::Image& image, int x, int y);

// A mouse event on the component at the position (component coordinates), for calling its mouse
// handlers directly: a press at mouseDownPosition, now at position, left button held.
juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position,
                               juce::Point<float> mouseDownPosition, int numberOfClicks = 1);

// True when some pixel of the image inside the area lies within the tolerance of the colour.
bool containsColour (const juce::Image& image, juce::Rectangle<int> area, juce::Colour expected, int tolerance = 8);

// A fresh user data folder for the test's Settings.xml and presets, removed afterwards.
class ScopedUserDataFolder
{
public:
    ScopedUserDataFolder();
    ~ScopedUserDataFolder();

    const juce::File& getFolder() const noexcept { return folder; }
    juce::File getSettingsFile() const { return folder.getChildFile ("Settings.xml"); }

private:
    juce::File folder;
};
} // namespace quillmere::test

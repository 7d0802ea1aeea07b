/*
 * Drives the message queue by hand and inspects pixels for the GUI tests. Two of the pump
 * functions run against a deadline, while pumpPendingMessages goes on until the queue is empty.
 * The area search builds on pixelNear, so single points and whole areas follow the same rule of
 * tolerance. ScopedUserDataFolder redirects the user data for as long as it lives.
 */
#include "GuiTestSupport.h"

#include "presets/UserData.h"

namespace juce
{
// The framework's own dispatch of one message from the system queue (its plug-in wrappers and
// modal loops call it the same way); not in its public headers.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace quillmere::test
{
void pumpMessages (int milliseconds)
{
    // A negative time counts as zero, and then nothing is dispatched.
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (juce::jmax (0, milliseconds));

    // With true the dispatch returns false at once when nothing is waiting; the short sleep then
    // keeps the loop from spinning.
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (juce::jmax (0, timeoutMilliseconds));

    // The condition is asked before anything is dispatched, so one that already holds returns at
    // once, even with a timeout of 0.
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return condition();

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}

void pumpPendingMessages()
{
    // Messages posted by the handlers are dispatched too, so a handler that keeps posting would
    // keep this from returning.
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

juce::Image snapshot (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

bool pixelNear (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance)
{
    const auto actual = image.getPixelAt (x, y);
    // The channels are widened to int so that the difference can go below zero.
    const auto near = [tolerance] (juce::uint8 a, juce::uint8 b) { return std::abs (int (a) - int (b)) <= tolerance; };
    return near (actual.getAlpha(), expected.getAlpha()) && near (actual.getRed(), expected.getRed())
        && near (actual.getGreen(), expected.getGreen()) && near (actual.getBlue(), expected.getBlue());
}

juce::String describePixel (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).toString() + " at (" + juce::String (x) + ", " + juce::String (y) + ")";
}

juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position,
                               juce::Point<float> mouseDownPosition, int numberOfClicks)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position,
             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &component, &component, now, mouseDownPosition, now, numberOfClicks, position != mouseDownPosition };
}

bool containsColour (const juce::Image& image, juce::Rectangle<int> area, juce::Colour expected, int tolerance)
{
    // The right and bottom edges are exclusive: an area of width 3 at x 5 covers 5, 6 and 7.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (pixelNear (image, x, y, expected, tolerance))
                return true;

    return false;
}

ScopedUserDataFolder::ScopedUserDataFolder()
    : folder (juce::File::createTempFile ("quillmere-user-data"))
{
    // createTempFile only picks an unused name, so the folder has to be made here.
    folder.createDirectory();
    setUserDataFolderForTests (folder);
}

ScopedUserDataFolder::~ScopedUserDataFolder()
{
    // The redirection ends before the folder is deleted, so it never points at a folder that is
    // gone.
    setUserDataFolderForTests ({});
    folder.deleteRecursively();
}
} // namespace quillmere::test

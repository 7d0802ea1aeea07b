#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Test programs own a message manager for their whole run, as a host does: parameter objects,
// attachments and timers expect one.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}

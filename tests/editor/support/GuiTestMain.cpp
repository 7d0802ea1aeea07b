#include "GuiTestSupport.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

#include <cstdio>

// Leaks inside the X client library and fontconfig are theirs (caches kept until exit); nothing
// of ours is suppressed.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libX11.so\n"
           "leak:libxcb.so\n"
           "leak:libfontconfig.so\n";
}

namespace
{
// Without a window manager some requests of the framework fail (an atom that no one has
// interned, for one). Xlib's default handler ends the program on any error; a test only reports
// the error and carries on.
int reportXError (Display* display, XErrorEvent* event)
{
    char text[128] = {};
    XGetErrorText (display, event->error_code, text, sizeof (text));
    std::fprintf (stderr, "X error ignored: %s (request %d)\n", text, static_cast<int> (event->request_code));
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    // The framework installs its own handlers only inside a standalone application; ours goes in
    // after the framework has opened its display.
    juce::Desktop::getInstance();
    XSetErrorHandler (reportXError);
    return RUN_ALL_TESTS();
}

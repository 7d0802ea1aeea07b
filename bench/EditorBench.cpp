// The editor's costs: the time to open it on a fresh processor (construction and the first paint
// of the whole window), and the share of one core that the process uses while the editor is open
// on screen and idle, at window scales 0.8 and 1.5. Needs an X display (scripts/bench gives it a
// headless one). Usage: QuillmereEditorBench [idle seconds per scale, default 5]

#include "editor/QuillmereSynthAudioProcessorEditor.h"
#include "engine/QuillmereSynthAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace juce
{
// The framework's dispatch of one message, as its own message loop calls it (blocking until one
// arrives); not in its public headers.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
// Without a window manager some of the framework's requests fail; Xlib would end the program.
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

double processCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    const auto seconds = [] (const timeval& t) { return (double) t.tv_sec + (double) t.tv_usec * 1.0e-6; };
    return seconds (usage.ru_utime) + seconds (usage.ru_stime);
}

struct OpenTimes
{
    double constructMs, firstPaintMs;
};

OpenTimes openOnce()
{
    QuillmereSynthAudioProcessor processor;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    auto editor = std::make_unique<QuillmereSynthAudioProcessorEditor> (processor);
    const auto constructed = juce::Time::getMillisecondCounterHiRes();
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    const auto painted = juce::Time::getMillisecondCounterHiRes();
    juce::ignoreUnused (image);
    return { constructed - start, painted - constructed };
}

// The message loop as the framework runs it, for the given time.
void runMessageLoop (double seconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

// Runs the message loop with the editor in a window for the given time.
double idleCoreShare (float scale, double seconds)
{
    QuillmereSynthAudioProcessor processor;
    processor.parameters.state.setProperty ("uiScale", scale, nullptr);
    QuillmereSynthAudioProcessorEditor editor (processor);
    editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor.setVisible (true);

    // Let the window appear and paint once before measuring.
    runMessageLoop (1.0);

    const auto cpuBefore = processCpuSeconds();
    const auto wallBefore = juce::Time::getMillisecondCounterHiRes();
    runMessageLoop (seconds);
    const auto wallSeconds = (juce::Time::getMillisecondCounterHiRes() - wallBefore) * 1.0e-3;

    editor.removeFromDesktop();
    return (processCpuSeconds() - cpuBefore) / wallSeconds;
}
} // namespace

int main (int argc, char** argv)
{
    const auto idleSeconds = argc > 1 ? std::max (1.0, std::atof (argv[1])) : 5.0;

    juce::ScopedJuceInitialiser_GUI juce;
    juce::Desktop::getInstance();
    XSetErrorHandler (ignoreXError);

    // The first opening in a process also makes the typeface and applies the skin.
    const auto first = openOnce();
    std::vector<double> totals;
    for (int i = 0; i < 10; ++i)
    {
        const auto times = openOnce();
        totals.push_back (times.constructMs + times.firstPaintMs);
    }
    std::sort (totals.begin(), totals.end());

    std::printf ("editor open, first in the process: %.1f ms (construction %.1f ms, first paint %.1f ms)\n",
                 first.constructMs + first.firstPaintMs, first.constructMs, first.firstPaintMs);
    std::printf ("editor open, later (median of 10): %.1f ms\n", totals[totals.size() / 2]);

    {
        // The framework's own cost: an empty window of the default editor's size.
        juce::Component empty;
        empty.setSize (944, 822);
        empty.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        empty.setVisible (true);
        runMessageLoop (1.0);
        const auto cpuBefore = processCpuSeconds();
        runMessageLoop (idleSeconds);
        std::printf ("empty window idle: %.2f %% of one core\n", 100.0 * (processCpuSeconds() - cpuBefore) / idleSeconds);
    }

    for (const auto scale : { 0.8f, 1.5f })
        std::printf ("editor idle at scale %.1f: %.2f %% of one core\n", (double) scale, 100.0 * idleCoreShare (scale, idleSeconds));

    return 0;
}

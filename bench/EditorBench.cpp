// The editor's costs: the time to open it on a fresh processor (construction and the first paint
// of the whole window), and the share of one core used while the editor is open on screen at
// window scales 0.8 and 1.5, idle and with 8 notes playing (an audio thread renders blocks of 512
// samples at 48 kHz in real time, so the displays show live signals). Needs an X display
// (scripts/bench gives it a headless one). Usage: QuillmereEditorBench [seconds per scale, default 5]
// ["playing 1.5" measures only the editor at that scale with notes playing; "paints" only the
// displays' paints: for profiling]

#include "editor/QuillmereSynthAudioProcessorEditor.h"
#include "editor/displays/MasterEqGraph.h"
#include "editor/displays/QuillmereOscilloscope.h"
#include "editor/displays/QuillmereOutputMeter.h"
#include "engine/QuillmereSynthAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <thread>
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

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

// The CPU time of the framework's timer thread, which wakes for every timer due and posts its
// callbacks to the message thread; found by its name among the process's threads.
double timerThreadCpuSeconds()
{
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
    {
        if (task.getChildFile ("comm").loadFileAsString().trim() != "JUCE Timer")
            continue;

        // The first field is the thread's time on a CPU in nanoseconds.
        return task.getChildFile ("schedstat").loadFileAsString().getLargeIntValue() * 1.0e-9;
    }

    return 0.0;
}

// Plays a chord of 8 held notes from a thread of its own, one block every 512 samples of
// 48 kHz, as an audio device would.
class RealTimeAudio
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    explicit RealTimeAudio (QuillmereSynthAudioProcessor& p) : processor (p)
    {
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        thread = std::thread ([this] { run(); });
    }

    ~RealTimeAudio()
    {
        running = false;
        thread.join();
        processor.releaseResources();
    }

    // The audio thread's CPU time so far.
    double cpuSeconds() const noexcept { return audioCpuSeconds.load(); }

private:
    QuillmereSynthAudioProcessor& processor;
    std::atomic<bool> running { true };
    std::atomic<double> audioCpuSeconds { 0.0 };
    std::thread thread;

    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (const auto note : { 48, 52, 55, 59, 60, 64, 67, 71 })
            midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);

        const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration> (
            std::chrono::duration<double> (blockSize / sampleRate));
        auto next = std::chrono::steady_clock::now();
        const auto start = threadCpuSeconds();

        while (running)
        {
            processor.processBlock (buffer, midi);
            midi.clear();
            audioCpuSeconds = threadCpuSeconds() - start;
            next += period;
            std::this_thread::sleep_until (next);
        }
    }
};

// The CPU time of one paint of a display showing the live 8-note chord, painted alone into an
// image at the given scale (median of 50, microseconds): independent of how loaded the machine is,
// unlike the shares measured on screen. The scale is uniform, as in the window (a snapshot would
// stretch a display of odd size to whole pixels).
template <typename Display>
double paintMicroseconds (Display& display, float scale)
{
    std::vector<double> times;
    juce::Image image (juce::Image::ARGB, (int) std::ceil ((float) display.getWidth() * scale),
                       (int) std::ceil ((float) display.getHeight() * scale), true);

    for (int i = 0; i < 50; ++i)
    {
        const auto start = threadCpuSeconds();
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            display.paintEntireComponent (g, true);
        }
        times.push_back ((threadCpuSeconds() - start) * 1.0e6);
    }

    std::sort (times.begin(), times.end());
    return times[times.size() / 2];
}

void printDisplayPaintCosts()
{
    QuillmereSynthAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (RealTimeAudio::sampleRate, RealTimeAudio::blockSize);
    processor.prepareToPlay (RealTimeAudio::sampleRate, RealTimeAudio::blockSize);
    juce::AudioBuffer<float> buffer (2, RealTimeAudio::blockSize);
    juce::MidiBuffer midi;

    for (const auto note : { 48, 52, 55, 59, 60, 64, 67, 71 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);

    for (int block = 0; block < 60; ++block)
    {
        processor.processBlock (buffer, midi);
        midi.clear();
    }

    // The sizes the main panel gives them; a few ticks settle the scope's gain and the spectrum.
    QuillmereOscilloscope scope (processor);
    scope.setSize (124, 244);
    MasterEqGraph eqGraph (processor);
    eqGraph.setSize (264, 112);
    QuillmereOutputMeter meter (&processor.outputPeakDb, &processor.outputClipped);
    meter.setSize (45, 182);

    for (int tick = 0; tick < 10; ++tick)
    {
        scope.timerCallback();
        eqGraph.timerCallback();
        meter.timerCallback();
    }

    for (const auto scale : { 0.8f, 1.5f })
        std::printf ("one paint with 8 notes playing at scale %.1f: the scope %.0f us, the EQ graph %.0f us, the meter %.0f us\n",
                     (double) scale, paintMicroseconds (scope, scale), paintMicroseconds (eqGraph, scale),
                     paintMicroseconds (meter, scale));
    processor.releaseResources();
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

// The message loop as the framework runs it, for the given time. A window with nothing to do
// posts no message at all, so a timer ends the wait for the next one.
void runMessageLoop (double seconds)
{
    struct EndTimer : juce::Timer
    {
        void timerCallback() override { stopTimer(); }
    } endTimer;

    const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    endTimer.startTimer (juce::roundToInt (seconds * 1000.0) + 2);

    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

struct CoreShares
{
    double process, messageThread, timerThread, audioThread;
};

// The shares of one core while the message loop runs for the given time.
CoreShares measureShares (double seconds, const std::function<double()>& audioCpuSeconds)
{
    const auto cpuBefore = processCpuSeconds();
    const auto messageBefore = threadCpuSeconds();
    const auto timerBefore = timerThreadCpuSeconds();
    const auto audioBefore = audioCpuSeconds();
    const auto wallBefore = juce::Time::getMillisecondCounterHiRes();
    runMessageLoop (seconds);
    const auto wallSeconds = (juce::Time::getMillisecondCounterHiRes() - wallBefore) * 1.0e-3;
    return { (processCpuSeconds() - cpuBefore) / wallSeconds, (threadCpuSeconds() - messageBefore) / wallSeconds,
             (timerThreadCpuSeconds() - timerBefore) / wallSeconds, (audioCpuSeconds() - audioBefore) / wallSeconds };
}

// Runs the message loop with the editor in a window for the given time, with or without notes
// playing. The message thread runs every timer callback and paint; the timer thread's share is the
// framework's price of waking it, once per distinct due time of all timers (the window's own
// repaint timer included).
CoreShares coreShares (float scale, double seconds, bool playing)
{
    QuillmereSynthAudioProcessor processor;
    processor.parameters.state.setProperty ("uiScale", scale, nullptr);
    std::unique_ptr<RealTimeAudio> audio;

    if (playing)
        audio = std::make_unique<RealTimeAudio> (processor);

    QuillmereSynthAudioProcessorEditor editor (processor);
    editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor.setVisible (true);

    // Let the window appear and paint once, and the notes sound, before measuring.
    runMessageLoop (1.0);

    const auto shares = measureShares (seconds, [&audio] { return audio != nullptr ? audio->cpuSeconds() : 0.0; });

    editor.removeFromDesktop();
    audio.reset();
    return shares;
}
} // namespace

int main (int argc, char** argv)
{
    const auto idleSeconds = argc > 1 ? std::max (1.0, std::atof (argv[1])) : 5.0;
    std::setvbuf (stdout, nullptr, _IOLBF, 0);

    juce::ScopedJuceInitialiser_GUI juce;
    juce::Desktop::getInstance();
    XSetErrorHandler (ignoreXError);

    if (argc > 2 && juce::String (argv[2]) == "paints")
    {
        printDisplayPaintCosts();
        return 0;
    }

    if (argc > 3 && juce::String (argv[2]) == "playing")
    {
        const auto scale = (float) std::atof (argv[3]);
        const auto shares = coreShares (scale, idleSeconds, true);
        std::printf ("editor with 8 notes playing at scale %.1f: %.2f %% of one core on the message thread\n",
                     (double) scale, 100.0 * shares.messageThread);
        return 0;
    }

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
    printDisplayPaintCosts();

    {
        // The price of one framework timer at the rate the window's repaint timer runs when the
        // display reports no refresh rate (as a headless X server does): 100 Hz, doing nothing.
        struct IdleTimer : juce::Timer
        {
            void timerCallback() override {}
        } timer;
        timer.startTimerHz (100);
        runMessageLoop (1.0);
        const auto shares = measureShares (idleSeconds, [] { return 0.0; });
        timer.stopTimer();
        std::printf ("a 100 Hz timer doing nothing, no window: %.2f %% of one core (the message thread %.2f %%, the timer thread %.2f %%)\n",
                     100.0 * shares.process, 100.0 * shares.messageThread, 100.0 * shares.timerThread);
    }

    {
        // The framework's own cost: an empty window of the default editor's size.
        juce::Component empty;
        empty.setSize (944, 822);
        empty.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        empty.setVisible (true);
        runMessageLoop (1.0);
        const auto shares = measureShares (idleSeconds, [] { return 0.0; });
        std::printf ("empty window idle: %.2f %% of one core (the message thread %.2f %%, the timer thread %.2f %%)\n",
                     100.0 * shares.process, 100.0 * shares.messageThread, 100.0 * shares.timerThread);
    }

    for (const auto playing : { false, true })
    {
        for (const auto scale : { 0.8f, 1.5f })
        {
            const auto shares = coreShares (scale, idleSeconds, playing);

            if (playing)
                std::printf ("editor with 8 notes playing at scale %.1f: %.2f %% of one core on the message thread"
                             " (the timer thread %.2f %%, the audio thread %.2f %%, the process %.2f %%)\n",
                             (double) scale, 100.0 * shares.messageThread, 100.0 * shares.timerThread,
                             100.0 * shares.audioThread, 100.0 * shares.process);
            else
                std::printf ("editor idle at scale %.1f: %.2f %% of one core (the message thread %.2f %%, the timer thread %.2f %%)\n",
                             (double) scale, 100.0 * shares.process, 100.0 * shares.messageThread,
                             100.0 * shares.timerThread);
        }
    }

    return 0;
}

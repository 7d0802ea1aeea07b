// Loads the built Quillmere.vst3 through the framework's own VST3 hosting, as a DAW does, and checks
// what a DAW sees: the description, the buses, the parameters, rendering and the saved state.
// A plain program (no test framework) so that it also runs as a Windows program under Wine.
#include "HostileInput.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <iostream>

namespace
{
// Counts failed checks from this file and from the hostile-input checks, which add to it through
// check(); main turns it into the exit code.
int failures = 0;
} // namespace

// Has external linkage because HostileInput.cpp calls it too. A failure is printed and counted but
// does not end the run, so a caller that goes on to use a pointer it has just checked must also
// test it and return.
void check (bool condition, const juce::String& what)
{
    if (! condition)
    {
        ++failures;
        std::cout << "FAILED: " << what << std::endl;
    }
}

namespace
{

void checkEqual (const juce::String& actual, const juce::String& expected, const juce::String& what)
{
    check (actual == expected, what + ": expected \"" + expected + "\", got \"" + actual + "\"");
}

void checkEqual (int actual, int expected, const juce::String& what)
{
    check (actual == expected, what + ": expected " + juce::String (expected) + ", got " + juce::String (actual));
}

// Returns the first parameter with exactly this name, or null. The 1024 is the length the name may
// have before it is cut, so long names still compare whole.
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (1024) == name)
            return p;

    return nullptr;
}

// Plays one note-on at the first sample of the first block and never releases it, so the note may
// still sound in a later call on the same instance.
float renderPeak (juce::AudioPluginInstance& plugin, int blocks, int blockSize, bool withNote)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    float peak = 0.0f;

    for (int b = 0; b < blocks; ++b)
    {
        juce::MidiBuffer midi;

        if (withNote && b == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);

        buffer.clear();
        plugin.processBlock (buffer, midi);

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < blockSize; ++i)
            {
                const auto v = buffer.getSample (c, i);
                // This catches NaN, which the peak would hide: std::max (peak, NaN) compares false
                // and keeps the old peak.
                check (std::isfinite (v), "rendered samples are finite");
                peak = std::max (peak, std::abs (v));
            }
    }

    return peak;
}

void runChecks (const juce::String& path)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, path);

    checkEqual (types.size(), 1, "plug-in types in the bundle");

    // With no type there is nothing to load; with more than one, the count has failed above and
    // the checks go on with the first.
    if (types.isEmpty())
        return;

    const auto& d = *types[0];
    checkEqual (d.name, "Quillmere", "name");
    checkEqual (d.manufacturerName, "Velmarrow", "manufacturer");
    checkEqual (d.version, QUILLMERE_VERSION, "version");
    checkEqual (d.category, "Instrument|Synth", "category");
    check (d.isInstrument, "is an instrument");
    checkEqual (d.numInputChannels, 0, "input channels");
    checkEqual (d.numOutputChannels, 2, "output channels");

    juce::String error;
    auto plugin = format.createInstanceFromDescription (d, 48000.0, 512, error);
    check (plugin != nullptr, "instance created: " + error);

    if (plugin == nullptr)
        return;

    check (plugin->acceptsMidi(), "accepts MIDI");
    check (! plugin->producesMidi(), "produces no MIDI");
    checkEqual (plugin->getBusCount (true), 0, "input buses");
    checkEqual (plugin->getBusCount (false), 1, "output buses");

    auto layoutWith = [] (const juce::AudioChannelSet& set)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add (set);
        return layout;
    };
    check (plugin->checkBusesLayoutSupported (layoutWith (juce::AudioChannelSet::stereo())), "stereo output supported");
    check (plugin->checkBusesLayoutSupported (layoutWith (juce::AudioChannelSet::mono())), "mono output supported");
    check (! plugin->checkBusesLayoutSupported (layoutWith (juce::AudioChannelSet::create5point1())), "5.1 output refused");

    // 224 of ours, then the wrapper's bypass and its 16 x 130 hidden MIDI-controller parameters.
    const auto& params = plugin->getParameters();
    // 224 + 1 + 16 x 130 = 2305.
    checkEqual (params.size(), 2305, "parameter count");

    // Guards the fixed index 223 when the count above has already failed.
    if (params.size() >= 224)
    {
        checkEqual (params[0]->getName (1024), "Oscillator 1 On", "first parameter");
        checkEqual (params[223]->getName (1024), "Sequencer Step 16 Note Length", "last own parameter");
    }

    if (auto* cutoff = findParameter (*plugin, "Filter Cutoff"))
    {
        cutoff->setValueNotifyingHost (0.5f);
        check (std::abs (cutoff->getValue() - 0.5f) < 1.0e-3f, "a set parameter reads back");
        // The text is asked for the value just read back, not for 0.5 itself, so the setting has
        // to have taken effect.
        checkEqual (cutoff->getText (cutoff->getValue(), 1024), "1269", "value text of Filter Cutoff at 0.5");
    }
    else
    {
        check (false, "Filter Cutoff found");
    }

    // getText only converts the value it is given; the parameter itself stays where it is.
    if (auto* pan = findParameter (*plugin, "Oscillator 1 Pan"))
        checkEqual (pan->getText (0.0f, 1024), "100L", "value text of Oscillator 1 Pan at 0");
    else
        check (false, "Oscillator 1 Pan found");

    // The instrument's own editor, as the host opens its view: 944 x 822 at the default scale.
    check (plugin->hasEditor(), "has an editor");
    // The pointer lives until the end of this if/else, so the editor is destroyed before the
    // plug-in that made it.
    if (std::unique_ptr<juce::AudioProcessorEditor> editor { plugin->createEditor() })
    {
        checkEqual (editor->getWidth(), 944, "editor view width");
        checkEqual (editor->getHeight(), 822, "editor view height");
    }
    else
    {
        check (false, "editor view created");
    }

    // Layout, rate and block size have to be set before the first processBlock; 40 blocks of 512
    // are about 0.43 seconds.
    plugin->setPlayConfigDetails (0, 2, 48000.0, 512);
    plugin->prepareToPlay (48000.0, 512);
    renderPeak (*plugin, 40, 512, true);

    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    // Eight bytes are just the marker and length in front of the XML text, so a useful state must
    // be longer.
    check (state.getSize() > 8, "state saved");

    plugin->setStateInformation (state.getData(), (int) state.getSize());
    renderPeak (*plugin, 4, 512, false);
    plugin->releaseResources();
    // This instance is gone before the hostile-input checks create theirs. The description d
    // belongs to the types array, which outlives that call.
    plugin.reset();

    runHostileInputChecks (format, d);
}
} // namespace

// Exits with 0 when all checks passed, 1 when any failed and 2 when the path is missing.
int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cout << "usage: QuillmereHostTest <path of Quillmere.vst3>" << std::endl;
        return 2;
    }

    {
        // The framework must be initialised before a plug-in or editor exists. The inner scope
        // shuts it down after runChecks has released both, before the result is printed.
        juce::ScopedJuceInitialiser_GUI juce;
        runChecks (juce::String (juce::CharPointer_UTF8 (argv[1])));
    }

    std::cout << (failures == 0 ? "host test: all checks passed" : "host test: failures: " + std::to_string (failures))
              << std::endl;
    return failures == 0 ? 0 : 1;
}

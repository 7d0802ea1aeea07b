// Renders the processor offline at 48 kHz in blocks of 512 samples and prints, per scenario, the
// real-time factor (seconds of audio per second of this thread's CPU time) and the CPU time per
// voice-sample (one sounding voice for one sample), from the fastest of five equal runs.
// Usage: QuillmereBench [seconds of audio per scenario, default 10] [first characters of the
// scenarios to run, default all]

#include "engine/QuillmereSynthAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int repetitions = 5;

double threadCpuSeconds()
{
#if defined(CLOCK_THREAD_CPUTIME_ID)
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
#else
    return (double) std::clock() / CLOCKS_PER_SEC;
#endif
}

void setParameter (QuillmereSynthAudioProcessor& p, const juce::String& id, float value)
{
    if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p.parameters.getParameter (id)))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Four saws with the full unison stack (centre, 16 stack voices, 6 extra voices each).
void thickSaws (QuillmereSynthAudioProcessor& p)
{
    for (int n = 1; n <= 4; ++n)
    {
        const auto prefix = "osc" + juce::String (n) + "_";
        setParameter (p, prefix + "enabled", 1.0f);
        setParameter (p, prefix + "wave", 2.0f);
        setParameter (p, prefix + "unison", 100.0f);
        setParameter (p, prefix + "detune", (float) (n - 2) * 7.0f);
    }

    setParameter (p, "unison_enabled", 1.0f);
    setParameter (p, "unison_voices", 3.0f);
    setParameter (p, "unison_mix", 0.5f); // both the plain oscillator and the stack are rendered
}

void fullFm (QuillmereSynthAudioProcessor& p)
{
    thickSaws (p);

    for (int n = 1; n <= 4; ++n)
        setParameter (p, "osc" + juce::String (n) + "_fm", 100.0f);
}

// Two saws on every note through the voice filter at 800 Hz, 24 dB high cut, with resonance, drive
// and an envelope, the cutoff kept moving by an LFO so that the coefficients are worked out every
// sample (character -1: the same with the filter off).
std::function<void (QuillmereSynthAudioProcessor&)> filtered (int character)
{
    return [character] (QuillmereSynthAudioProcessor& p)
    {
        for (int n = 1; n <= 2; ++n)
        {
            const auto prefix = "osc" + juce::String (n) + "_";
            setParameter (p, prefix + "enabled", 1.0f);
            setParameter (p, prefix + "wave", 2.0f);
            setParameter (p, prefix + "detune", n == 1 ? -6.0f : 6.0f);
        }

        setParameter (p, "unison_enabled", 0.0f);
        setParameter (p, "master_filter_enabled", character >= 0 ? 1.0f : 0.0f);
        setParameter (p, "master_filter_character", (float) std::max (character, 0));
        setParameter (p, "master_filter_mode", 3.0f);
        setParameter (p, "master_filter_cutoff", 800.0f);
        setParameter (p, "master_filter_resonance", 4.0f);
        setParameter (p, "master_filter_drive", 30.0f);
        setParameter (p, "master_filter_env_amount", 24.0f);
        setParameter (p, "lfo_enabled", 1.0f);
        setParameter (p, "lfo_rate", 2.0f);
        setParameter (p, "lfo1_target", 1.0f);
        setParameter (p, "lfo1_depth", 0.25f);
    };
}

void switchEffects (QuillmereSynthAudioProcessor& p, bool on)
{
    for (const auto* id : { "fx_reverb_enabled", "fx_delay_enabled", "fx_chorus_enabled", "fx_flanger_enabled",
                            "fx_phaser_enabled", "fx_drive_enabled", "master_eq_enabled" })
        setParameter (p, id, on ? 1.0f : 0.0f);
}

void setNormalised (QuillmereSynthAudioProcessor& p, const juce::String& id, float normalised)
{
    if (auto* parameter = p.parameters.getParameter (id))
        parameter->setValueNotifyingHost (normalised);
}

// A patch as a user would make it: two saws 7 cents apart in a fully wet stack of four, the Clean
// 24 dB high cut at 2000 Hz with resonance at 0.7 of the knob's travel, chorus and the Hall reverb.
void heavyPatch (QuillmereSynthAudioProcessor& p)
{
    for (int n = 1; n <= 4; ++n)
    {
        const auto prefix = "osc" + juce::String (n) + "_";
        setParameter (p, prefix + "enabled", n <= 2 ? 1.0f : 0.0f);
        setParameter (p, prefix + "wave", 2.0f);
        setParameter (p, prefix + "detune", n == 2 ? 7.0f : 0.0f);
    }

    setParameter (p, "unison_enabled", 1.0f);
    setParameter (p, "unison_voices", 1.0f);
    setParameter (p, "unison_mix", 1.0f);
    setParameter (p, "master_filter_enabled", 1.0f);
    setParameter (p, "master_filter_mode", 3.0f);
    setParameter (p, "master_filter_character", 0.0f);
    setParameter (p, "master_filter_cutoff", 2000.0f);
    setNormalised (p, "master_filter_resonance", 0.7f);
    setParameter (p, "master_filter_env_amount", 0.0f);

    for (const auto* id : { "lfo_enabled", "lfo2_enabled", "lfo3_enabled" })
        setParameter (p, id, 0.0f);

    switchEffects (p, false);
    setParameter (p, "fx_chorus_enabled", 1.0f);
    setParameter (p, "fx_reverb_enabled", 1.0f);
    setParameter (p, "fx_reverb_type", 1.0f);
    setParameter (p, "master_amp_attack", 0.01f);
    setParameter (p, "master_amp_decay", 0.3f);
    setParameter (p, "master_amp_sustain", 0.75f);
    setParameter (p, "master_amp_release", 0.3f);
    setParameter (p, "master_output", -6.0f);
}

struct Scenario
{
    const char* name;
    int notes;
    bool cpuFriendly;
    std::function<void (QuillmereSynthAudioProcessor&)> setUp;
    bool initialSound = false; // keeps the sound a new instance starts with instead of the defaults
};

struct Result
{
    double realTimeFactor;
    double nanosecondsPerVoiceSample;
    double averageVoices;
};

Result run (const Scenario& s, double seconds)
{
    QuillmereSynthAudioProcessor p;

    if (! s.initialSound)
        for (auto* parameter : p.getParameters())
            parameter->setValueNotifyingHost (parameter->getDefaultValue());

    if (s.setUp != nullptr)
        s.setUp (p);

    p.cpuFriendlyMode = s.cpuFriendly;
    p.setRateAndBufferSizeDetails (sampleRate, blockSize);
    p.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (2048);

    for (int k = 0; k < s.notes; ++k)
        midi.addEvent (juce::MidiMessage::noteOn (1, 40 + 3 * k, 0.8f), 0);

    // Past the attack and decay before timing starts.
    for (int i = 0; i < (int) (0.5 * sampleRate) / blockSize; ++i)
    {
        p.processBlock (buffer, midi);
        midi.clear();
    }

    // The machine may be shared: the fastest of several runs is the one least disturbed.
    const auto blocksPerRun = std::max (1, (int) (seconds * sampleRate) / blockSize / repetitions);
    double best = 0.0, voiceSamples = 0.0;

    for (int run = 0; run < repetitions; ++run)
    {
        double cpu = 0.0;
        voiceSamples = 0.0;

        for (int i = 0; i < blocksPerRun; ++i)
        {
            const auto start = threadCpuSeconds();
            p.processBlock (buffer, midi);
            cpu += threadCpuSeconds() - start;

            int active = 0;

            for (int v = 0; v < p.synth.getNumVoices(); ++v)
                active += p.synth.getVoice (v)->isVoiceActive() ? 1 : 0;

            voiceSamples += (double) active * blockSize;
        }

        best = run == 0 ? cpu : std::min (best, cpu);
    }

    const auto audioSeconds = (double) blocksPerRun * blockSize / sampleRate;
    return { audioSeconds / best, best * 1.0e9 / std::max (voiceSamples, 1.0),
             voiceSamples / (blocksPerRun * blockSize) };
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto seconds = argc > 1 ? std::max (0.1, std::atof (argv[1])) : 10.0;
    const juce::String only = argc > 2 ? argv[2] : "";

    const Scenario scenarios[] = {
        { "1  one note, default parameters", 1, false, nullptr },
        { "2  8 notes, 4 saws, unison 16, osc unison 100 %", 8, false, thickSaws },
        { "3  16 notes, as 2", 16, false, thickSaws },
        { "3  16 notes, as 2, CPU-friendly", 16, true, thickSaws },
        { "4  16 notes, as 3, FM 100 %", 16, false, fullFm },
        { "4  16 notes, as 3, FM 100 %, CPU-friendly", 16, true, fullFm },
        { "5  16 notes, 2 saws, LFO on cutoff, filter off", 16, false, filtered (-1) },
        { "5  16 notes, as 5, filter Clean", 16, false, filtered (0) },
        { "5  16 notes, as 5, filter Ladder", 16, false, filtered (1) },
        { "5  16 notes, as 5, filter Acid", 16, false, filtered (2) },
        { "5  16 notes, as 5, filter Vintage SVF", 16, false, filtered (3) },
        // 2 runs the default effects (reverb, delay, chorus, EQ); these two bracket the chain.
        { "6  8 notes, as 2, every effect off", 8, false,
          [] (QuillmereSynthAudioProcessor& p) { thickSaws (p); switchEffects (p, false); } },
        { "6  8 notes, as 2, every effect on", 8, false,
          [] (QuillmereSynthAudioProcessor& p) { thickSaws (p); switchEffects (p, true); } },
        { "7  8 notes, a new instance's sound", 8, false, nullptr, true },
        { "7  16 notes, a new instance's sound", 16, false, nullptr, true },
        { "8  16 notes, 2 saws, stack of 4, 24 dB, chorus, hall", 16, false, heavyPatch },
    };

    std::printf ("%-52s %7s %12s %16s\n", "scenario (48 kHz, blocks of 512)", "voices", "x real time",
                 "ns/voice-sample");

    for (const auto& s : scenarios)
    {
        if (! juce::String (s.name).startsWith (only))
            continue;

        const auto r = run (s, seconds);
        std::printf ("%-52s %7.1f %12.2f %16.1f\n", s.name, r.averageVoices, r.realTimeFactor,
                     r.nanosecondsPerVoiceSample);
        std::fflush (stdout);
    }

    return 0;
}

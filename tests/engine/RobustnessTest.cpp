#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>

using namespace quillmere::test;

// Random automation of every parameter, random MIDI and random editor requests over every sample
// rate, block size and channel count: the output must stay finite, normal and bounded. Every
// parameter of the layout is automated, so a new feature is covered as soon as its parameters
// are read; state that is not a parameter gets a row in `perturbations`.
namespace
{
constexpr int preparedBlockSize = 384;
constexpr double secondsPerCase = 0.05;
constexpr float bound = 8.0f;
constexpr int automationInterval = 32; // samples

using Perturbation = std::function<void (ProcessorHarness&, juce::Random&, juce::MidiBuffer&, int numSamples)>;

juce::MidiMessage randomChannelMessage (juce::Random& r)
{
    const auto channel = 1 + r.nextInt (16);

    switch (r.nextInt (8))
    {
        case 0:
        case 1: return juce::MidiMessage::noteOn (channel, r.nextInt (128), (juce::uint8) r.nextInt (128));
        case 2:
        case 3: return juce::MidiMessage::noteOff (channel, r.nextInt (128));
        case 4: return juce::MidiMessage::pitchWheel (channel, r.nextInt (16384));
        case 5: return juce::MidiMessage::controllerEvent (channel, 1, r.nextInt (128));
        case 6:
        {
            static const int controllers[] = { 64, 66, 67, 120, 121, 123, 7 };
            return juce::MidiMessage::controllerEvent (channel, controllers[r.nextInt (7)], r.nextInt (128));
        }
        default: return juce::MidiMessage::noteOn (channel, 36 + r.nextInt (48), (juce::uint8) (1 + r.nextInt (127)));
    }
}

const std::vector<Perturbation> perturbations = {
    // Host MIDI of the block.
    [] (ProcessorHarness&, juce::Random& r, juce::MidiBuffer& midi, int n)
    {
        for (int k = r.nextInt (4); --k >= 0;)
            midi.addEvent (randomChannelMessage (r), n > 0 ? r.nextInt (n) : 0);
    },
    // The on-screen keyboard and wheels, the panic button.
    [] (ProcessorHarness& h, juce::Random& r, juce::MidiBuffer&, int)
    {
        auto& p = h.processor();
        const auto roll = r.nextInt (40);

        if (roll == 0)
            p.keyboardState.noteOn (1, 36 + r.nextInt (48), r.nextFloat());
        else if (roll == 1)
            p.keyboardState.allNotesOff (0);
        else if (roll == 2)
            p.pendingPitchWheel = r.nextInt (16384);
        else if (roll == 3)
            p.pendingModWheel = r.nextInt (128);
        else if (roll == 4)
            p.resetRequested = true;
    },
    // Instrument state that is not a parameter.
    [] (ProcessorHarness& h, juce::Random& r, juce::MidiBuffer&, int)
    {
        if (r.nextInt (200) == 0)
            h.processor().cpuFriendlyMode = ! h.processor().cpuFriendlyMode.load();

        if (r.nextInt (300) == 0)
            ++h.processor().presetLoadCounter;
    },
    // The voice filter at its limits now and then: full resonance and drive, the cutoff swept over
    // its whole range by two fast LFOs and the wheel.
    [] (ProcessorHarness& h, juce::Random& r, juce::MidiBuffer& midi, int)
    {
        if (r.nextInt (25) != 0)
            return;

        h.setParameter ("master_filter_enabled", 1.0f);
        h.setParameter ("master_filter_character", (float) r.nextInt (4));
        h.setParameter ("master_filter_mode", (float) r.nextInt (6));
        h.setParameter ("master_filter_resonance", 10.0f);
        h.setParameter ("master_filter_drive", 100.0f);
        h.setParameter ("mod_wheel_target", 2.0f);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 127), 0);

        for (const auto* lfo : { "lfo1_", "lfo2_" })
        {
            h.setParameter (juce::String (lfo) + "target", 1.0f);
            h.setParameter (juce::String (lfo) + "depth", r.nextBool() ? 1.0f : -1.0f);
        }

        for (const auto* id : { "lfo_enabled", "lfo2_enabled" })
            h.setParameter (id, 1.0f);

        for (const auto* id : { "lfo_rate", "lfo2_rate" })
            h.setParameter (id, 20.0f);
    },
};

void automateEveryParameter (ProcessorHarness& h, juce::Random& r)
{
    for (auto* parameter : h.processor().getParameters())
        parameter->setValueNotifyingHost (r.nextFloat());
}

// What a sample must not be, or an empty string.
std::string faultOf (float x)
{
    if (! std::isfinite (x))
        return "not finite";

    if (x != 0.0f && std::abs (x) < FLT_MIN)
        return "subnormal";

    if (std::abs (x) > bound)
        return "above the bound";

    return {};
}

struct MatrixCase
{
    double sampleRate;
    int blockSize;
    int numChannels;
};

std::vector<MatrixCase> matrix()
{
    std::vector<MatrixCase> cases;

    for (const auto rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
        for (const auto block : { 1, 17, 64, 512, 1024, 2 * preparedBlockSize })
            for (const auto channels : { 1, 2 })
                cases.push_back ({ rate, block, channels });

    return cases;
}
} // namespace

TEST (Robustness, RandomAutomationStaysFiniteAndBounded)
{
    int caseNumber = 0;

    for (const auto& c : matrix())
    {
        juce::Random random (0x5eed + caseNumber++);
        ProcessorHarness h (c.sampleRate, preparedBlockSize, c.numChannels);
        auto& p = h.processor();

        juce::AudioBuffer<float> buffer (c.numChannels, c.blockSize);
        juce::MidiBuffer midi;
        const auto total = (int) (secondsPerCase * c.sampleRate);
        int sinceAutomation = automationInterval;
        std::string fault;

        for (int done = 0; done < total && fault.empty(); done += c.blockSize)
        {
            if (sinceAutomation >= automationInterval)
            {
                automateEveryParameter (h, random);
                sinceAutomation = 0;
            }

            midi.clear();

            for (const auto& perturb : perturbations)
                perturb (h, random, midi, c.blockSize);

            p.processBlock (buffer, midi);
            sinceAutomation += c.blockSize;

            for (int ch = 0; ch < c.numChannels && fault.empty(); ++ch)
                for (int i = 0; i < c.blockSize && fault.empty(); ++i)
                    if (auto f = faultOf (buffer.getSample (ch, i)); ! f.empty())
                        fault = f + " at sample " + std::to_string (done + i) + " of channel " + std::to_string (ch);
        }

        EXPECT_TRUE (fault.empty()) << c.sampleRate << " Hz, blocks of " << c.blockSize << ", " << c.numChannels
                                    << " channels: " << fault;
    }
}

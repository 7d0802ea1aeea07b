/*
 * Plays one note at a time and adds it to the output, chunk by chunk. prepareChunk reads the
 * parameters and spots configuration changes, renderPreparedChunks runs the envelopes, for one
 * voice or several side by side, and writes the unfiltered signal to the scratch buffer,
 * filterChunk filters it, and renderChunkEnd applies the gain and ends the note when its envelope
 * is over. The steps depend on this order, because they hand on results in the scratch buffer, the
 * gain buffer and the chunk fields. A hard stop or a changed configuration leaves the last output
 * sample fading as a tail, which softens the jump.
 */
#include "engine/voice/BasicVoice.h"

#include "engine/OnePoleSmoothing.h"

#include <algorithm>
#include <cmath>

using quillmere::readBool;
using quillmere::readChoice;
using quillmere::readFloat;
using quillmere::readInt;

namespace
{
constexpr float velocityScale = 0.12f;
constexpr float tailFloor = 0.0001f;
constexpr double tailSeconds = 0.0015;
constexpr double driftSmoothingSeconds = 0.25;
constexpr double driftMaximumCents = 8.0;
constexpr int cpuFriendlyVoiceLimit = 8;
constexpr int voiceLimit = 16;

const PerformanceState defaultPerformance {};
constexpr VoiceModulation noModulation {};

// A new drift target every 0.2 to 0.6 s.
int driftHoldSamples (juce::Random& random, double sampleRate)
{
    return std::max (1, (int) std::lround ((random.nextDouble() * 0.4 + 0.2) * sampleRate));
}
} // namespace

// performanceStateToUse, cpuFriendlyModeToUse and presetLoadCounterToUse may be null: defaults
// then stand in for them. The pointers are kept and read during playback, so what they point to
// must outlive the voice.
BasicVoice::BasicVoice (OscillatorParameterRefs oscillatorRefsToUse, UnisonParameterRefs unisonRefsToUse,
                        LfoParameterRefs lfoRefsToUse, FilterParameterRefs filterRefsToUse,
                        AmpEnvelopeParameterRefs ampRefsToUse, PerformanceParameterRefs performanceRefsToUse,
                        PerformanceState* performanceStateToUse, DriftParameterRefs driftRefsToUse,
                        int voiceIndexToUse, const std::atomic<bool>* cpuFriendlyModeToUse,
                        const std::atomic<int>* presetLoadCounterToUse)
    : oscillatorRefs (oscillatorRefsToUse),
      unisonRefs (unisonRefsToUse),
      lfoRefs (lfoRefsToUse),
      filterRefs (filterRefsToUse),
      ampRefs (ampRefsToUse),
      performanceRefs (performanceRefsToUse),
      performanceState (performanceStateToUse),
      driftRefs (driftRefsToUse),
      voiceIndex (voiceIndexToUse),
      cpuFriendlyMode (cpuFriendlyModeToUse),
      presetLoadCounter (presetLoadCounterToUse)
{
    // An unprepared voice still renders safely in chunks of the construction size.
    sizeBuffers (maxChunkSize);
}

// The buffers are indexed by the position within a chunk, so they must be resized together and
// cover maxChunkSize. The scratch buffer has two channels even for mono output, as the oscillators
// are handed both.
void BasicVoice::sizeBuffers (int chunkSize)
{
    scratchBuffer.setSize (2, chunkSize, false, true, true);
    gainPerSample.assign ((size_t) chunkSize, 0.0f);
    envelopeWorkspace.prepare (1, chunkSize);
}

void BasicVoice::setRandomSeed (juce::int64 seed) noexcept
{
    oscillators.setNoiseSeed (seed);
    driftRandom.setSeed (seed + 1);
    phaseRandom.setSeed (seed + 2);
}

bool BasicVoice::canPlaySound (juce::SynthesiserSound* sound)
{
    if (sound == nullptr)
        return false;

    const auto friendly = cpuFriendlyMode != nullptr && cpuFriendlyMode->load (std::memory_order_relaxed);
    // In the CPU-friendly mode voices 8 to 15 turn new notes down. This method only affects the
    // choice of a voice, so it does not stop a note already sounding on one of them.
    return voiceIndex < (friendly ? cpuFriendlyVoiceLimit : voiceLimit);
}

void BasicVoice::prepareVoice (double sampleRate, int maximumBlockSize)
{
    filterEnvelope.setSampleRate (sampleRate);
    ampEnvelope.setSampleRate (sampleRate);

    lfos.prepare (sampleRate);

    maxChunkSize = std::max (16, maximumBlockSize);
    sizeBuffers (maxChunkSize);
    filter.prepare (sampleRate, maxChunkSize);

    // At 44100 Hz the factor is exp (-1 / 66.15) = 0.985 per sample. At a rate of 0 it is 0, which
    // ends a tail after one sample instead of dividing by zero.
    tailDecay = sampleRate > 0.0 ? (float) std::exp (-1.0 / (tailSeconds * sampleRate)) : 0.0f;
    driftCoefficient = sampleRate > 0.0 ? quillmere::onePoleCoefficient (driftSmoothingSeconds, sampleRate) : 0.0f;
    tailGain = 0.0f;
}

void BasicVoice::applyEnvelopeParameters()
{
    filterEnvelope.setParameters (readFloat (filterRefs.attack), readFloat (filterRefs.decay),
                                  readFloat (filterRefs.sustain), readFloat (filterRefs.release),
                                  readBool (filterRefs.envAnalog));
    ampEnvelope.setParameters (readFloat (ampRefs.attack), readFloat (ampRefs.decay),
                               readFloat (ampRefs.sustain), readFloat (ampRefs.release),
                               readBool (ampRefs.envAnalog));
}

VoiceFilter::Controls BasicVoice::applyFilterAndLfoParameters()
{
    VoiceFilter::Controls c;
    c.enabled = readBool (filterRefs.enabled);
    c.mode = readChoice (filterRefs.mode, numFilterModes);
    c.character = readChoice (filterRefs.character, numFilterCharacters);
    c.cutoff = readFloat (filterRefs.cutoff);
    c.resonance = readFloat (filterRefs.resonance);
    c.envelopeAmount = readFloat (filterRefs.envAmount);
    c.drive = readFloat (filterRefs.drive);
    c.keyTrack = readFloat (filterRefs.keytrack);
    c.velocityAmount = readFloat (filterRefs.velocity);
    filter.setControls (c, currentNote, velocity);

    for (size_t k = 0; k < lfoRefs.lfos.size(); ++k)
    {
        const auto& refs = lfoRefs.lfos[k];
        lfos.setLfo ((int) k, readBool (refs.enabled), readChoice (refs.wave, numLfoWaveforms),
                     readFloat (refs.rate), readChoice (refs.target, numLfoDestinations),
                     readFloat (refs.depth));
    }

    lfos.setModWheel (readChoice (performanceRefs.modWheelTarget, numModWheelDestinations),
                      readFloat (performanceRefs.modWheelAmount));
    // Handed back so that the signature is built from the very values the filter got, not from a
    // second reading.
    return c;
}

void BasicVoice::restartDrift (DriftState& d)
{
    // The drift starts on its target, so a new note has its offset from the first sample and holds
    // it until the countdown ends. The value runs from -1 to 1 and is scaled by the depth later.
    d.current = d.target = driftRandom.nextFloat() * 2.0f - 1.0f;
    d.countdown = driftHoldSamples (driftRandom, getSampleRate());
}

void BasicVoice::startNote (int midiNoteNumber, float newVelocity, juce::SynthesiserSound*, int)
{
    const auto& performance = performanceState != nullptr ? *performanceState : defaultPerformance;
    // A legato transition on a sounding voice glides from where the pitch is now. Half-way from 60
    // to 72, currentNote is 72 and glideOffset -0.5, so the source is 66 and a new note 67 starts
    // one semitone low, at an offset of -1/12. Other notes glide from glideFromNote.
    const auto legato = performance.legatoTransition && noteActive;
    const auto source = legato ? (double) currentNote + glideOffset * 12.0 : (double) performance.glideFromNote;
    const auto glideSeconds = (double) std::clamp (readFloat (performanceRefs.glideTime), 0.0f, 5000.0f) / 1000.0;
    const auto sampleRate = getSampleRate();

    // The offset is in octaves and runs back to 0: an octave up over 0.1 s at 48000 Hz starts at
    // -1 and takes 4800 steps. A negative source, a time of 0 or no glide source means no glide.
    glideOffset = performance.hasGlideSource && glideSeconds > 0.0 && source >= 0.0
                      ? (source - (double) midiNoteNumber) / 12.0
                      : 0.0;
    // Linear in pitch, lasting exactly the glide time whatever the interval.
    glideStep = glideSeconds > 0.0 && sampleRate > 0.0 ? std::abs (glideOffset) / (glideSeconds * sampleRate) : 0.0;

    currentNote = midiNoteNumber;
    noteFrequency = 440.0 * std::exp2 ((midiNoteNumber - 69) / 12.0);
    noteActive = true;

    if (! legato)
    {
        // Only a fresh start gets here: a legato transition leaves oscillators, LFOs, drift and
        // filter running, since restarting them under a sounding note could click.
        oscillators.startNote (phaseRandom);

        lfos.startNote (performance.modWheel);

        for (auto& d : drift)
            restartDrift (d);

        velocity = newVelocity;
        velocityGain = newVelocity * velocityScale;

        // Comes before the noteOn calls, because there the envelopes pick their mode and take up
        // held-back settings.
        applyEnvelopeParameters();
        ampEnvelope.noteOn();
        filterEnvelope.noteOn();

        filter.reset();
        filter.restartSmoothing();

        // Without this, settings changed since the last note would make detectChanges overwrite
        // the tail of a hard-stopped note and fade the new one in.
        signatureValid = false;
        crossfadeTail = false; // tailGain stays: a hard-stopped previous note keeps fading out
    }
    else if (performance.retriggerEnvelopes)
    {
        // A transition without retrigger keeps the old velocity too; the loudness changes only
        // together with restarted envelopes.
        velocity = newVelocity;
        velocityGain = newVelocity * velocityScale;

        applyEnvelopeParameters();
        ampEnvelope.noteOn();
        filterEnvelope.noteOn();
    }
}

void BasicVoice::stopNote (float, bool allowTailOff)
{
    const auto& performance = performanceState != nullptr ? *performanceState : defaultPerformance;

    // The framework's hard stop inside a mono restart of this very voice.
    if (performance.legatoTransition && ! allowTailOff)
        return;

    if (allowTailOff)
    {
        ampEnvelope.noteOff();
        filterEnvelope.noteOff();
        return;
    }

    // The last sample has to be saved for the tail before it is cleared. It already contains what
    // was left of an earlier tail, so restarting tailGain at 1 makes no jump. With crossfadeTail
    // off, a note started next is added in full on top of the fading tail.
    tailValue = lastOutput;
    tailGain = 1.0f;
    crossfadeTail = false;
    ampEnvelope.reset();
    filterEnvelope.reset();
    lastOutput = {};
    noteActive = false;
    clearCurrentNote();
}

void BasicVoice::renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples)
{
    // A voice added before preparation has sample rate 0: it stays silent until prepared.
    if (! (getSampleRate() > 0.0) || outputBuffer.getNumChannels() == 0)
        return;

    while (numSamples > 0)
    {
        const auto chunk = std::min (maxChunkSize, numSamples);

        if (getCurrentlyPlayingNote() < 0 && tailGain <= 0.0f)
            return;

        renderChunkStart (outputBuffer.getNumChannels(), chunk);
        filterChunk();
        renderChunkEnd (outputBuffer, startSample, chunk);

        startSample += chunk;
        numSamples -= chunk;
    }
}

void BasicVoice::renderTail (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples)
{
    auto* left = outputBuffer.getWritePointer (0, startSample);
    auto* right = outputBuffer.getNumChannels() > 1 ? outputBuffer.getWritePointer (1, startSample) : nullptr;

    // Used only when no note sounds. The floor turns the exponential fade into an exact 0, which
    // is what lets renderNextBlock return early.
    for (int i = 0; i < numSamples && tailGain > 0.0f; ++i)
    {
        left[i] += tailGain * tailValue[0];

        if (right != nullptr)
            right[i] += tailGain * tailValue[1];

        tailGain *= tailDecay;

        if (tailGain < tailFloor)
            tailGain = 0.0f;
    }
}

void BasicVoice::readOscillatorSetup (OscillatorBank::Setup& setup) const
{
    for (size_t n = 0; n < (size_t) numOscillators; ++n)
    {
        const auto& refs = oscillatorRefs.oscillators[n];
        auto& o = setup.oscillators[n];
        o.enabled = readBool (refs.enabled);
        o.waveform = readChoice (refs.wave, 4);
        o.octave = readInt (refs.octave, -3, 3);
        o.semitone = readInt (refs.semitone, -12, 12);
        o.detuneCents = readFloat (refs.detune);
        o.volumeDb = readFloat (refs.volume);
        o.pan = std::clamp (readFloat (refs.pan) / 100.0f, -1.0f, 1.0f);
        o.fmAmount = std::clamp (readFloat (refs.fm) / 100.0f, 0.0f, 1.0f);
        o.unisonAmount = std::clamp (readFloat (refs.unison) / 100.0f, 0.0f, 1.0f);
    }

    auto& u = setup.unison;
    u.enabled = readBool (unisonRefs.enabled);
    u.voicesIndex = readChoice (unisonRefs.voices, 4);
    u.detuneCents = readFloat (unisonRefs.detune);
    u.spread = readFloat (unisonRefs.spread);
    u.mix = readFloat (unisonRefs.mix);
}

int BasicVoice::computeConfigSignature (const OscillatorBank::Setup& setup, const VoiceFilter::Controls& filterControls)
{
    // Packs the switches that start a crossfade: bits 0 to 5 the filter, 6 to 8 unison, then three
    // bits per oscillator. Oscillator 1 on with waveform 2 gives (1 << 12) + (2 << 13) = 20480. A
    // part that is off adds nothing, so changing its mode starts no crossfade. Modes must stay
    // below 8, and characters, waveforms and voicesIndex below 4, or they spill into their
    // neighbours' bits.
    int signature = 0;

    if (filterControls.enabled)
        signature |= 1 | (filterControls.mode << 1) | (filterControls.character << 4);

    if (setup.unison.enabled)
        signature |= (1 << 6) | (setup.unison.voicesIndex << 7);

    for (int k = 0; k < numOscillators; ++k)
    {
        const auto& o = setup.oscillators[(size_t) k];

        if (o.enabled)
            signature |= (1 << (9 + 3 * k)) | (o.waveform << (10 + 3 * k));
    }

    return signature;
}

BasicVoice::CallSettings BasicVoice::takeSettingsSnapshot (int numOutputChannels)
{
    const auto& performance = performanceState != nullptr ? *performanceState : defaultPerformance;

    applyEnvelopeParameters();

    const auto bendRange = std::clamp (readFloat (performanceRefs.pitchBendRange), 0.0f, 24.0f);

    OscillatorBank::Setup setup;
    readOscillatorSetup (setup);
    setup.noteFrequency = noteFrequency;
    setup.bendRatio = std::exp2 ((double) bendRange * (double) performance.pitchWheel / 12.0);
    setup.sampleRate = getSampleRate();
    setup.cpuFriendly = cpuFriendlyMode != nullptr && cpuFriendlyMode->load (std::memory_order_relaxed);
    setup.stereo = numOutputChannels >= 2;
    oscillators.configure (setup);

    CallSettings settings;
    settings.driftOn = readBool (driftRefs.enabled);
    // In octaves: an amount of 50 gives 0.5 * 8 / 1200, so at most 4 cents either way.
    settings.driftDepth = (double) std::clamp (readFloat (driftRefs.amount) / 100.0f, 0.0f, 1.0f)
                          * driftMaximumCents / 1200.0;
    settings.filterControls = applyFilterAndLfoParameters();
    settings.signature = computeConfigSignature (setup, settings.filterControls);
    return settings;
}

void BasicVoice::detectChanges (int signature)
{
    const auto loadCount = presetLoadCounter != nullptr ? presetLoadCounter->load (std::memory_order_relaxed) : 0;

    // A preset load counts even with an equal signature, because values outside it, such as the
    // cutoff, may have jumped. The first chunk of a fresh note has no valid signature to compare
    // with and starts no crossfade.
    if (signatureValid && (signature != configSignature || loadCount != lastPresetLoadCount))
    {
        tailValue = lastOutput;
        tailGain = 1.0f;
        crossfadeTail = true;

        // The signature's filter part: bit 0 on, bits 1..3 the mode, bits 4..5 the character.
        constexpr int filterOnAndCharacter = 0x31, filterModeBits = 0x0e;
        // XOR leaves the bits that differ. Going from mode 1 to mode 2 gives 2 ^ 4 = 6, within
        // filterModeBits, so only the second stage is reset; switching the filter on or off, or a
        // new character, resets all of it.
        const auto changed = signature ^ configSignature;

        if (loadCount != lastPresetLoadCount)
            filter.jumpToTargets();

        if ((changed & filterOnAndCharacter) != 0)
            filter.resetFilters();
        else if ((changed & filterModeBits) != 0)
            filter.resetSecondStage();
    }

    configSignature = signature;
    lastPresetLoadCount = loadCount;
    signatureValid = true;
}

void BasicVoice::applyDrift (double depth, VoiceModulation& modulation)
{
    for (size_t k = 0; k < (size_t) numOscillators; ++k)
    {
        auto& d = drift[k];

        // Must run once per sample, as the countdown and the smoothing both count samples. The
        // smoothing turns each new target into a slow slide with a time constant of 0.25 s rather
        // than a pitch step.
        if (--d.countdown < 1)
        {
            d.target = driftRandom.nextFloat() * 2.0f - 1.0f;
            d.countdown = driftHoldSamples (driftRandom, getSampleRate());
        }

        d.current += (d.target - d.current) * driftCoefficient;
        modulation.pitchOctaves[k] += (double) d.current * depth;
    }
}

void BasicVoice::renderDrySamples (const CallSettings& settings, int numSamples, const float* filterLevels,
                                   const float* gains, int stride)
{
    const auto& performance = performanceState != nullptr ? *performanceState : defaultPerformance;
    const auto filterOn = filter.isEnabled();
    auto* scratchLeft = scratchBuffer.getWritePointer (0);
    auto* scratchRight = scratchBuffer.getWritePointer (1);
    int rendered = 0;

    while (rendered < numSamples)
    {
        const auto inRun = std::min (OscillatorBank::maxRunLength, numSamples - rendered);
        std::array<float, OscillatorBank::maxRunLength> runFilterLevels;

        // The envelopes' values of the run, from the envelope lanes.
        for (int i = 0; i < inRun; ++i)
        {
            // The values of all lanes lie side by side for each sample. With a stride of 8 the
            // pointer for lane 3 starts at 3, and sample 2 is 16 further on, at 19.
            const auto at = (size_t) (rendered + i) * (size_t) stride;
            runFilterLevels[(size_t) i] = filterLevels[at];
            // Copied because renderChunkEnd needs the gains after the filter has run, while the
            // workspace belongs to the caller.
            gainPerSample[(size_t) (rendered + i)] = gains[at];
        }

        // Then each source over the run, in the order of their sums: glide, the wheel, the drift,
        // the LFOs. What they may move in the oscillators is all the oscillator bank reads.
        auto* modulation = modulationRun.data();
        std::fill (modulation, modulation + inRun, noModulation);
        ModulationUse use;

        // Tested before the glide moves: a glide that ends within this run leaves glideOffset at
        // 0, though its first samples were still shifted.
        if (glideOffset != 0.0 || settings.driftOn)
            use.pitch.fill (true);

        lfos.markUse (performance.modWheel, use);

        for (int i = 0; i < inRun && glideOffset != 0.0; ++i)
        {
            for (auto& pitch : modulation[i].pitchOctaves)
                pitch += glideOffset;

            // Each sample uses the offset before it shrinks, so the glide starts exactly at its
            // source pitch. Stopping at 0 keeps the last step from overshooting and ends the loop.
            glideOffset = glideOffset > 0.0 ? std::max (0.0, glideOffset - glideStep)
                                            : std::min (0.0, glideOffset + glideStep);
        }

        lfos.applyModWheel (performance.modWheel, modulation, inRun);

        if (settings.driftOn)
            for (int i = 0; i < inRun; ++i)
                applyDrift (settings.driftDepth, modulation[i]);

        lfos.applyLfos (modulation, inRun);

        // Indexed by the position in the chunk, not in the run, because filterChunk works on the
        // whole chunk later.
        if (filterOn)
            for (int i = 0; i < inRun; ++i)
                filter.computeSample (rendered + i, runFilterLevels[(size_t) i], modulation[i].envelopeAmountSemitones,
                                      modulation[i].cutoffSemitones, modulation[i].resonanceOffset);

        oscillators.render (modulation, use, inRun, scratchLeft + rendered, scratchRight + rendered);
        rendered += inRun;
    }
}

void BasicVoice::addToOutputWithTail (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples)
{
    const auto* scratchLeft = scratchBuffer.getReadPointer (0);
    const auto* scratchRight = scratchBuffer.getReadPointer (1);
    auto* outLeft = outputBuffer.getWritePointer (0, startSample);
    auto* outRight = outputBuffer.getNumChannels() > 1 ? outputBuffer.getWritePointer (1, startSample) : nullptr;

    // Mostly no tail is fading: the plain sum, with no branch per sample.
    if (tailGain <= 0.0f && numSamples > 0)
    {
        const auto* gains = gainPerSample.data();

        for (int i = 0; i < numSamples; ++i)
            outLeft[i] += scratchLeft[i] * gains[i];

        if (outRight != nullptr)
            for (int i = 0; i < numSamples; ++i)
                outRight[i] += scratchRight[i] * gains[i];

        const auto last = (size_t) numSamples - 1;
        lastOutput = { scratchLeft[last] * gains[last], scratchRight[last] * gains[last] };
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const auto gain = gainPerSample[(size_t) i];
        auto left = scratchLeft[i] * gain;
        auto right = scratchRight[i] * gain;

        if (tailGain > 0.0f)
        {
            // At a tailGain of 1 the first sample is exactly the old output; at 0.985 the mix is
            // 98.5 % old and 1.5 % new. Only a changed configuration crossfades; after a hard stop
            // the new note is not turned down.
            if (crossfadeTail)
            {
                left *= 1.0f - tailGain;
                right *= 1.0f - tailGain;
            }

            left += tailGain * tailValue[0];
            right += tailGain * tailValue[1];
            tailGain *= tailDecay;

            if (tailGain < tailFloor)
            {
                tailGain = 0.0f;
                crossfadeTail = false;
            }
        }

        outLeft[i] += left;

        if (outRight != nullptr)
            outRight[i] += right;

        lastOutput = { left, right };
    }
}

void BasicVoice::prepareChunk (int numOutputChannels, int numSamples)
{
    chunkHasNote = getCurrentlyPlayingNote() >= 0;
    chunkRequested = numSamples;
    chunkRendered = 0;

    if (! chunkHasNote)
        return;

    // The snapshot of this call; a new oscillator, unison or filter configuration, or a new
    // parameter state, crossfades from the last output sample instead of jumping.
    chunkSettings = takeSettingsSnapshot (numOutputChannels);
    detectChanges (chunkSettings.signature);
    chunkWasActive = ampEnvelope.isActive();
}

void BasicVoice::renderChunkStart (int numOutputChannels, int numSamples)
{
    prepareChunk (numOutputChannels, numSamples);

    auto* self = this;
    renderPreparedChunks (&self, 1, numSamples, envelopeWorkspace);
}

void BasicVoice::EnvelopeWorkspace::prepare (int maxVoices, int chunkSize)
{
    const auto voices = std::clamp (maxVoices, 1, voicelanes::maxVoices);
    const auto& kernels = voicelanes::kernelChoice().forLanes (voices);
    // Rounded up to whole groups of lanes: 5 voices with 4 lanes need 8. Both buffers hold one
    // value per lane and sample.
    laneCapacity = (voices + kernels.lanes - 1) / kernels.lanes * kernels.lanes;
    chunkCapacity = std::max (1, chunkSize);
    filterLevels.assign ((size_t) laneCapacity * (size_t) chunkCapacity, 0.0f);
    gains.assign ((size_t) laneCapacity * (size_t) chunkCapacity, 0.0f);
}

// Expects prepareChunk to have run on each voice for the same numSamples, and a workspace prepared
// for at least that many voices and samples, as it is not enlarged here.
void BasicVoice::renderPreparedChunks (BasicVoice* const* voices, int count, int numSamples, EnvelopeWorkspace& w) noexcept
{
    // The voices with a note: until the chunk is done or its amplitude envelope ends. First both
    // envelopes of every voice in the lanes, then each voice's modulation and dry signal.
    std::array<BasicVoice*, voicelanes::maxVoices> playing {};
    int numPlaying = 0;

    for (int v = 0; v < count; ++v)
        if (voices[v]->chunkHasNote && numPlaying < voicelanes::maxVoices)
            playing[(size_t) numPlaying++] = voices[v];

    if (numPlaying == 0)
        return;

    jassert (numSamples <= w.chunkCapacity);
    numSamples = std::min (numSamples, w.chunkCapacity);

    // One voice's envelopes cost less one sample after the other, to the same values.
    if (numPlaying == 1)
    {
        auto& voice = *playing[0];
        auto* filterLevels = w.filterLevels.data();
        auto* gains = w.gains.data();
        auto length = 0;

        while (length < numSamples)
        {
            filterLevels[length] = voice.filterEnvelope.getNextSample();
            gains[length] = voice.ampEnvelope.getNextSample() * voice.velocityGain;
            // Counted before the test, so the sample on which the envelope ends is rendered too.
            // The filter envelope running out does not end the note.
            ++length;

            if (! voice.ampEnvelope.isActive())
                break;
        }

        voice.chunkRendered = length;
        voice.renderDrySamples (voice.chunkSettings, length, filterLevels, gains, 1);
        return;
    }

    const auto& kernels = voicelanes::kernelChoice().forLanes (numPlaying);
    const auto stride = (numPlaying + kernels.lanes - 1) / kernels.lanes * kernels.lanes;
    jassert (stride <= w.laneCapacity);

    auto& lanes = w.lanes;

    for (int v = 0; v < stride; ++v)
    {
        if (v < numPlaying)
        {
            auto& voice = *playing[(size_t) v];
            voice.filterEnvelope.copyToLane (lanes, 0, v);
            voice.ampEnvelope.copyToLane (lanes, 1, v);
            lanes.velocityGain[v] = voice.velocityGain;
        }
        else
        {
            // A lane no voice uses holds a silent sustain, which lets a chunk of held notes take
            // the kernels' shortcut. It takes the first voice's mode (a silent sustain is the same
            // in both), so that voices all of one mode run only that mode's arithmetic.
            for (size_t s = 0; s < 2; ++s)
            {
                lanes.level[s][v] = lanes.attack[s][v] = lanes.decay[s][v] = lanes.release[s][v] = lanes.sustain[s][v] = 0.0f;
                lanes.stage[s][v] = (std::int32_t) EnvelopeStage::sustain;
                // Lane 0 is already filled, since at least two voices play when this point is
                // reached.
                lanes.analog[s][v] = numPlaying > 0 ? lanes.analog[s][0] : 0;
            }

            lanes.velocityGain[v] = 0.0f;
        }
    }

    voicelanes::EnvelopeChunk chunk;
    chunk.lanes = &lanes;
    chunk.filterLevels = w.filterLevels.data();
    chunk.gains = w.gains.data();
    chunk.stride = stride;
    chunk.numLanes = stride;
    chunk.numSamples = numSamples;
    kernels.envelopes (chunk);

    for (int v = 0; v < numPlaying; ++v)
    {
        auto& voice = *playing[(size_t) v];
        // The kernel works on the lanes' copies, so stage and level must go back to the voice, or
        // its next chunk would start from the old state. Each voice then renders its own length,
        // as one note may end while others go on.
        voice.filterEnvelope.copyFromLane (lanes, 0, v);
        voice.ampEnvelope.copyFromLane (lanes, 1, v);

        voice.chunkRendered = lanes.length[v];
        voice.renderDrySamples (voice.chunkSettings, voice.chunkRendered, w.filterLevels.data() + v, w.gains.data() + v, stride);
    }
}

int BasicVoice::getChunkLaneGroup() const noexcept
{
    // Only a voice that fills the whole chunk can join others in the lanes; one whose note ended
    // early gets -1, as does one without a note.
    return chunkHasNote && chunkRendered == chunkRequested ? filter.getLaneGroup() : -1;
}

void BasicVoice::filterChunk() noexcept
{
    if (chunkHasNote)
        filter.process (scratchBuffer, chunkRendered);
}

void BasicVoice::renderChunkEnd (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples)
{
    if (! chunkHasNote)
    {
        renderTail (outputBuffer, startSample, numSamples);
        return;
    }

    addToOutputWithTail (outputBuffer, startSample, chunkRendered);

    // End of note. An envelope that ends on the last sample is noticed by the next call.
    if (! (chunkRendered == numSamples && chunkWasActive))
    {
        // After an envelope ends on the last sample of a chunk, the next chunk finds
        // chunkWasActive false, renders one sample and frees the voice here. Comparing lengths
        // alone would miss this in a chunk of 1 sample, where both are 1.
        lastOutput = {};
        noteActive = false;
        clearCurrentNote();
    }

    chunkHasNote = false;
}

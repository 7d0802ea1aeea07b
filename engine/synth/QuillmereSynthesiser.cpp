/*
 * Chooses which voices sound for incoming MIDI and renders them together in chunks. In Poly, notes
 * go to the framework's own allocation, with findVoiceToSteal picking a voice to take over; in the
 * other modes new notes start on voice 0, and heldNotes, ordered oldest to newest, tells which key
 * to return to on release. How a note starts is described to the voices through performanceState,
 * which has to be filled in before the voice is started. prepareVoiceLanes sizes the workspaces
 * that renderVoices then uses.
 */
#include "engine/synth/QuillmereSynthesiser.h"

#include <algorithm>

int QuillmereSynthesiser::getPlayMode() const noexcept
{
    return quillmere::readChoice (playModeParameter, 3);
}

void QuillmereSynthesiser::noteOn (int midiChannel, int midiNoteNumber, float velocity)
{
    const juce::ScopedLock sl (lock);
    const auto mode = getPlayMode();

    if (mode == poly)
    {
        // Written before the framework starts a voice, which reads it while starting;
        // lastNoteNumber moves on only afterwards, so the glide source is the previous note.
        performanceState.glideFromNote = (float) lastNoteNumber;
        performanceState.hasGlideSource = lastNoteNumber >= 0;
        performanceState.legatoTransition = false;
        performanceState.retriggerEnvelopes = true;

        juce::Synthesiser::noteOn (midiChannel, midiNoteNumber, velocity);
        lastNoteNumber = midiNoteNumber;
        return;
    }

    // Counted before the key is removed, so a repeated note-on for a held key still counts as
    // played legato.
    const auto heldBefore = heldNoteCount;
    // Removing first moves a repeated key to the top and keeps each note and channel pair in the
    // stack only once.
    removeHeldNote (midiChannel, midiNoteNumber);

    // A key beyond the stack's capacity still sounds; it just cannot be returned to.
    if (heldNoteCount < maxHeldNotes)
        heldNotes[(size_t) heldNoteCount++] = { midiNoteNumber, midiChannel, velocity };

    if (mode == mono)
        startMonoVoice (midiChannel, midiNoteNumber, velocity, true, true);
    else
        startMonoVoice (midiChannel, midiNoteNumber, velocity, heldBefore > 0, heldBefore == 0);
}

// Starts voice 0 on a key just pressed or returned to. performanceState has to be set before
// startVoice, and legatoTransition is cleared after it so that later stops take effect again.
// Without a voice or a sound nothing changes, lastNoteNumber included.
void QuillmereSynthesiser::startMonoVoice (int midiChannel, int midiNoteNumber, float velocity, bool glideFromLast,
                                           bool retrigger)
{
    const juce::ScopedLock sl (lock);
    auto* voice = voices[0];
    auto* sound = sounds.isEmpty() ? nullptr : sounds.getUnchecked (0).get();

    if (voice == nullptr || sound == nullptr)
        return;

    performanceState.legatoTransition = voice->isVoiceActive();
    performanceState.retriggerEnvelopes = retrigger;
    performanceState.hasGlideSource = glideFromLast;
    performanceState.glideFromNote = (float) lastNoteNumber;

    // The framework hard-stops a voice that still holds a sound; the voice ignores that stop while
    // legatoTransition is set and carries on from where it is.
    startVoice (voice, sound, midiChannel, midiNoteNumber, velocity);

    performanceState.legatoTransition = false;
    lastNoteNumber = midiNoteNumber;
}

// With 60 held and 64 played over it in Mono or Legato, releasing 64 brings voice 0 back to 60,
// while releasing 60 leaves voice 0 on 64. When no held key remains, the framework handles the
// release and respects the pedals.
void QuillmereSynthesiser::noteOff (int midiChannel, int midiNoteNumber, float velocity, bool allowTailOff)
{
    const juce::ScopedLock sl (lock);
    const auto mode = getPlayMode();

    // Done in Poly as well, so a key pressed in another mode does not stay in the stack after a
    // mode change.
    removeHeldNote (midiChannel, midiNoteNumber);

    auto* voice0 = voices[0];

    if (mode != poly && voice0 != nullptr && voice0->isVoiceActive()
        && voice0->getCurrentlyPlayingNote() == midiNoteNumber && voice0->isPlayingChannel (midiChannel)
        && heldNoteCount > 0)
    {
        // Voices left over from Poly playing on the released key are released as usual.
        for (int i = 1; i < voices.size(); ++i)
        {
            auto* voice = voices.getUnchecked (i);

            if (voice->getCurrentlyPlayingNote() == midiNoteNumber && voice->isPlayingChannel (midiChannel))
            {
                voice->setKeyDown (false);

                if (! (voice->isSustainPedalDown() || voice->isSostenutoPedalDown()))
                    stopVoice (voice, velocity, allowTailOff);
            }
        }

        const auto newest = heldNotes[(size_t) heldNoteCount - 1];
        startMonoVoice (newest.channel, newest.note, newest.velocity, true, mode == mono);
        return;
    }

    juce::Synthesiser::noteOff (midiChannel, midiNoteNumber, velocity, allowTailOff);
}

void QuillmereSynthesiser::allNotesOff (int midiChannel, bool allowTailOff)
{
    const juce::ScopedLock sl (lock);
    // The stack is emptied whatever the channel, so a later key release cannot bring back an
    // earlier note.
    heldNoteCount = 0;
    juce::Synthesiser::allNotesOff (midiChannel, allowTailOff);
}

void QuillmereSynthesiser::handlePitchWheel (int midiChannel, int wheelValue)
{
    const juce::ScopedLock sl (lock);
    // The wheel runs from 0 to 16383 with its centre at 8192; the lowest value gives about -1.0001
    // before the clamp, the highest exactly 1.
    performanceState.pitchWheel = std::clamp ((float) (wheelValue - 8192) / 8191.0f, -1.0f, 1.0f);
    juce::Synthesiser::handlePitchWheel (midiChannel, wheelValue);
}

void QuillmereSynthesiser::handleController (int midiChannel, int controllerNumber, int controllerValue)
{
    const juce::ScopedLock sl (lock);

    // Controller 1 is the modulation wheel. Controller 121 resets all controllers, which here also
    // drops the recorded glide source; the next note writes it again.
    if (controllerNumber == 1)
        performanceState.modWheel = std::clamp ((float) controllerValue / 127.0f, 0.0f, 1.0f);
    else if (controllerNumber == 121)
        performanceState = PerformanceState {};

    juce::Synthesiser::handleController (midiChannel, controllerNumber, controllerValue);
}

// Closes the gap by moving later entries down one place, so the order of age survives and the last
// entry stays the newest. A note that is not in the stack changes nothing.
void QuillmereSynthesiser::removeHeldNote (int midiChannel, int midiNoteNumber) noexcept
{
    for (int i = 0; i < heldNoteCount; ++i)
    {
        const auto& entry = heldNotes[(size_t) i];

        if (entry.note == midiNoteNumber && entry.channel == midiChannel)
        {
            std::copy (heldNotes.begin() + i + 1, heldNotes.begin() + heldNoteCount, heldNotes.begin() + i);
            --heldNoteCount;
            return;
        }
    }
}

// Tries ever less welcome choices: a voice on the same note, then a released one, then one held by
// a pedal alone, then any unprotected one, the oldest first in each round.
juce::SynthesiserVoice* QuillmereSynthesiser::findVoiceToSteal (juce::SynthesiserSound* soundToPlay, int,
                                                                int midiNoteNumber) const
{
    // Oldest first; the lowest and the highest held notes are protected unless unavoidable.
    std::array<juce::SynthesiserVoice*, maxVoices> usable {};
    size_t numUsable = 0;
    juce::SynthesiserVoice* low = nullptr;
    juce::SynthesiserVoice* top = nullptr;

    for (auto* voice : voices)
    {
        if (numUsable == usable.size() || ! voice->canPlaySound (soundToPlay))
            continue;

        usable[numUsable++] = voice;

        // Notes kept alive by a pedal count as held here, so they can be protected too.
        if (! voice->isPlayingButReleased())
        {
            const auto note = voice->getCurrentlyPlayingNote();

            if (low == nullptr || note < low->getCurrentlyPlayingNote())
                low = voice;

            if (top == nullptr || note > top->getCurrentlyPlayingNote())
                top = voice;
        }
    }

    std::sort (usable.begin(), usable.begin() + (std::ptrdiff_t) numUsable,
               [] (const juce::SynthesiserVoice* a, const juce::SynthesiserVoice* b) { return a->wasStartedBefore (*b); });

    // A single held note is both lowest and highest; keeping it only as low lets the last line
    // fall back to it.
    if (top == low)
        top = nullptr;

    const auto begin = usable.begin();
    const auto end = usable.begin() + (std::ptrdiff_t) numUsable;
    const auto firstWhere = [&] (auto predicate) -> juce::SynthesiserVoice*
    {
        const auto found = std::find_if (begin, end, predicate);
        return found != end ? *found : nullptr;
    };

    if (auto* v = firstWhere ([&] (auto* voice) { return voice->getCurrentlyPlayingNote() == midiNoteNumber; }))
        return v;

    if (auto* v = firstWhere ([&] (auto* voice) { return voice != low && voice != top && voice->isPlayingButReleased(); }))
        return v;

    if (auto* v = firstWhere ([&] (auto* voice) { return voice != low && voice != top && ! voice->isKeyDown(); }))
        return v;

    if (auto* v = firstWhere ([&] (auto* voice) { return voice != low && voice != top; }))
        return v;

    // Only protected voices remain, and the highest is given up before the lowest. With no usable
    // voice this is null.
    return top != nullptr ? top : low;
}

void QuillmereSynthesiser::prepareVoiceLanes()
{
    // Room for the longest chunk any prepared voice renders.
    auto maxChunkSize = 1;

    for (auto* voice : voices)
        if (auto* basic = dynamic_cast<BasicVoice*> (voice))
            maxChunkSize = std::max (maxChunkSize, basic->getMaxChunkSize());

    envelopeWorkspace.prepare (maxVoices, maxChunkSize);
    filterWorkspace.prepare (maxVoices, maxChunkSize);
    // Caps the chunks of renderVoices, so that they fit the workspaces prepared here.
    laneChunkSize = maxChunkSize;
}

// Renders the block in chunks no longer than any prepared voice allows. Within a chunk each stage
// runs over all those voices before the next begins, which lets the voices be worked on together.
void QuillmereSynthesiser::renderVoices (juce::AudioBuffer<float>& outputAudio, int startSample, int numSamples)
{
    std::array<BasicVoice*, maxVoices> sounding {};
    size_t count = 0;
    auto chunkSize = laneChunkSize;

    for (auto* voice : voices)
    {
        auto* basic = dynamic_cast<BasicVoice*> (voice);

        // Any other voice, or more voices than the lanes hold: each voice renders on its own.
        if (basic == nullptr || count == sounding.size())
        {
            // Nothing has been rendered at this point, so handing over the whole block doubles no
            // voice.
            juce::Synthesiser::renderVoices (outputAudio, startSample, numSamples);
            return;
        }

        // A voice added before preparation stays silent until prepared.
        if (basic->getSampleRate() > 0.0)
        {
            sounding[count++] = basic;
            chunkSize = std::min (chunkSize, basic->getMaxChunkSize());
        }
    }

    if (count == 0 || outputAudio.getNumChannels() == 0)
        return;

    // A chunk of zero samples would never advance the loop below.
    if (chunkSize <= 0)
    {
        juce::Synthesiser::renderVoices (outputAudio, startSample, numSamples);
        return;
    }

    while (numSamples > 0)
    {
        const auto chunk = std::min (chunkSize, numSamples);

        for (size_t v = 0; v < count; ++v)
            sounding[v]->prepareChunk (outputAudio.getNumChannels(), chunk);

        BasicVoice::renderPreparedChunks (sounding.data(), (int) count, chunk, envelopeWorkspace);

        // The filters in groups of one character, mode and drive; a filter alone runs by itself.
        std::array<bool, maxVoices> filtered {};

        // With groups 2, -1, 2 the first pass filters voices 0 and 2 together, the second filters
        // voice 1 alone and the third finds its voice already done. A negative group means the
        // voice is filtered by itself.
        for (size_t v = 0; v < count; ++v)
        {
            if (filtered[v])
                continue;

            const auto group = sounding[v]->getChunkLaneGroup();
            std::array<VoiceFilter*, maxVoices> filters {};
            std::array<juce::AudioBuffer<float>*, maxVoices> signals {};
            int members = 0;

            if (group >= 0)
            {
                for (auto w = v; w < count; ++w)
                {
                    if (! filtered[w] && sounding[w]->getChunkLaneGroup() == group)
                    {
                        filters[(size_t) members] = &sounding[w]->getFilter();
                        signals[(size_t) members] = &sounding[w]->getChunkSignal();
                        filtered[w] = true;
                        ++members;
                    }
                }
            }

            if (members > 1)
                VoiceFilter::processTogether (filters.data(), signals.data(), members, chunk, filterWorkspace);
            else
                sounding[v]->filterChunk();

            filtered[v] = true;
        }

        // The output buffer is handed over only here, once every filter has run.
        for (size_t v = 0; v < count; ++v)
            sounding[v]->renderChunkEnd (outputAudio, startSample, chunk);

        startSample += chunk;
        numSamples -= chunk;
    }
}

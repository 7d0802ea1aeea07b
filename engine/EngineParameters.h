#pragma once

#include "engine/ParameterBinding.h"
#include "engine/chords/ChordMode.h"
#include "engine/effects/EffectChain.h"
#include "engine/sequencer/StepSequencer.h"
#include "engine/voice/VoiceParameterRefs.h"

namespace quillmere
{
// What every voice reads, gathered once and copied into each voice.
struct VoiceParameters
{
    OscillatorParameterRefs oscillators;
    UnisonParameterRefs unison;
    LfoParameterRefs lfos;
    FilterParameterRefs filter;
    AmpEnvelopeParameterRefs amp;
    PerformanceParameterRefs performance;
    DriftParameterRefs drift;
};

// Every parameter the engine reads, by the part that reads it.
struct EngineParameters
{
    VoiceParameters voices;
    RawParameter playMode;
    ChordParameters chords;
    SequencerParameters sequencer;
    EffectParameters effects;
    RawParameter masterOutput;
};

// The one list of the ids the engine reads: each is bound here and nowhere else. The parts are
// callable alone, so that a test can drive one class on a processor's parameters.
EngineParameters bindEngineParameters (ParameterBinding& binding);
VoiceParameters bindVoiceParameters (ParameterBinding& binding);
ChordParameters bindChordParameters (ParameterBinding& binding);
SequencerParameters bindSequencerParameters (ParameterBinding& binding);
EffectParameters bindEffectParameters (ParameterBinding& binding);
} // namespace quillmere

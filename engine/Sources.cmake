# The engine's sources: the processor, parameters, synthesiser, voices and effects.
set(QUILLMERE_ENGINE_SOURCES
    engine/ChordTypes.cpp
    engine/EngineParameters.cpp
    engine/ParameterBinding.cpp
    engine/ParameterLayout.cpp
    engine/ParameterTexts.cpp
    engine/PresetApplication.cpp
    engine/ProcessBlock.cpp
    engine/QuillmereSynthAudioProcessor.cpp
    engine/SavedState.cpp
    engine/chords/ChordMode.cpp
    engine/effects/DelayEffect.cpp
    engine/effects/DriveEffect.cpp
    engine/effects/EffectChain.cpp
    engine/effects/FlangerDelayLine.cpp
    engine/effects/MasterEq.cpp
    engine/effects/ModulationEffects.cpp
    engine/effects/ReverbEffect.cpp
    engine/sequencer/StepSequencer.cpp
    engine/synth/QuillmereSynthesiser.cpp
    engine/voice/AnalogEnvelope.cpp
    engine/voice/BasicVoice.cpp
    engine/voice/LadderFilter.cpp
    engine/voice/OscillatorBank.cpp
    engine/voice/VintageSvf.cpp
    engine/voice/VoiceFilter.cpp
    engine/voice/VoiceLfos.cpp)

# The oscillator bank's per-voice loops only vectorise when the compiler may evaluate both sides of
# a comparison: floating-point exceptions are never enabled, so this changes no result.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    set_source_files_properties(engine/voice/OscillatorBank.cpp PROPERTIES COMPILE_OPTIONS -fno-trapping-math)
endif()

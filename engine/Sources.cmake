# The engine's sources: the processor, parameters, synthesiser, voices and effects.
set(QUILLMERE_ENGINE_SOURCES
    engine/ChordTypes.cpp
    engine/ParameterLayout.cpp
    engine/ParameterTexts.cpp
    engine/PresetApplication.cpp
    engine/ProcessBlock.cpp
    engine/QuillmereSynthAudioProcessor.cpp
    engine/SavedState.cpp
    engine/synth/QuillmereSynthesiser.cpp
    engine/voice/AnalogEnvelope.cpp
    engine/voice/BasicVoice.cpp
    engine/voice/OscillatorBank.cpp)

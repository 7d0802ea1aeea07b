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
    engine/voice/HalfBandOversampler.cpp
    engine/voice/LadderFilter.cpp
    engine/voice/OscillatorBank.cpp
    engine/voice/OscillatorLanes.cpp
    engine/voice/OscillatorLanesBaseline.cpp
    engine/voice/VoiceFilter.cpp
    engine/voice/VoiceLanes.cpp
    engine/voice/VoiceLanesBaseline.cpp
    engine/voice/VoiceLfos.cpp)

# The oscillator and voice lane kernels are built once more for each wider x86 instruction set; the program
# picks the widest the processor runs when it starts (OscillatorLanes.cpp). GCC and Clang only:
# the kernels use their vector types and processor tests.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|amd64")
    list(APPEND QUILLMERE_ENGINE_SOURCES
        engine/voice/OscillatorLanesAvx2.cpp
        engine/voice/OscillatorLanesAvx512.cpp
        engine/voice/VoiceLanesAvx2.cpp
        engine/voice/VoiceLanesAvx512.cpp)
    # No fused multiply-adds: every width then gives a lane the same result to the last bit.
    foreach(family IN ITEMS Oscillator Voice)
        set_source_files_properties(engine/voice/${family}LanesBaseline.cpp PROPERTIES COMPILE_OPTIONS "-ffp-contract=off")
        set_source_files_properties(engine/voice/${family}LanesAvx2.cpp PROPERTIES COMPILE_OPTIONS
            "-mavx2;-ffp-contract=off")
        set_source_files_properties(engine/voice/${family}LanesAvx512.cpp PROPERTIES COMPILE_OPTIONS
            "-mavx512f;-mavx512dq;-mavx512vl;-mavx2;-ffp-contract=off")
        set_source_files_properties(engine/voice/${family}Lanes.cpp PROPERTIES COMPILE_DEFINITIONS QUILLMERE_LANES_X86=1)
    endforeach()

    # mingw-w64's GCC keeps the Windows stack at 16-byte alignment, so a 32- or 64-byte vector it
    # spills there may sit unaligned: the assembler turns every aligned vector move into the
    # unaligned one, which costs nothing on aligned data.
    if(WIN32)
        foreach(kernel IN ITEMS OscillatorLanesAvx2 OscillatorLanesAvx512 VoiceLanesAvx2 VoiceLanesAvx512)
            set_property(SOURCE engine/voice/${kernel}.cpp APPEND PROPERTY COMPILE_OPTIONS
                "-Wa,-muse-unaligned-vector-move")
        endforeach()
    endif()
endif()

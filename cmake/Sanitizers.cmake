# Sanitizer builds instrument everything in the build, JUCE included, so that the runtime sees
# every allocation and every access.
if(QUILLMERE_SANITIZE AND QUILLMERE_TSAN)
    message(FATAL_ERROR "QUILLMERE_SANITIZE and QUILLMERE_TSAN cannot be combined")
endif()

if(QUILLMERE_SANITIZE)
    set(QUILLMERE_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_compile_options(${QUILLMERE_SANITIZER_FLAGS})
    add_link_options(${QUILLMERE_SANITIZER_FLAGS})
endif()

if(QUILLMERE_TSAN)
    set(QUILLMERE_SANITIZER_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
    add_compile_options(${QUILLMERE_SANITIZER_FLAGS})
    add_link_options(${QUILLMERE_SANITIZER_FLAGS})
endif()

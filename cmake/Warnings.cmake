# JUCE's recommended warnings, applied to the product's own sources only: JUCE's translation units
# are compiled in the same targets but do not count. JUCE headers are included as system headers.
set(QUILLMERE_WARNING_FLAGS)
option(QUILLMERE_WERROR "Treat warnings in the product's own code as errors" OFF)

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(QUILLMERE_WARNING_FLAGS
        -Wall -Wextra -Wpedantic -Wstrict-aliasing -Wuninitialized
        -Wunused-parameter -Wsign-compare -Wsign-conversion -Wunreachable-code
        -Wcast-align -Wno-implicit-fallthrough -Wno-maybe-uninitialized
        -Wno-ignored-qualifiers -Wswitch-enum
        -Wredundant-decls -Wno-strict-overflow -Wshadow
        -Woverloaded-virtual -Wreorder -Wzero-as-null-pointer-constant)
elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(QUILLMERE_WARNING_FLAGS
        -Wall -Wshadow-all -Wshorten-64-to-32 -Wstrict-aliasing
        -Wuninitialized -Wunused-parameter -Wconversion -Wsign-compare
        -Wint-conversion -Wconditional-uninitialized -Wconstant-conversion
        -Wsign-conversion -Wbool-conversion -Wextra-semi -Wunreachable-code
        -Wcast-align -Wshift-sign-overflow -Wmissing-prototypes
        -Wnullable-to-nonnull-conversion -Wno-ignored-qualifiers -Wswitch-enum
        -Wpedantic -Wdeprecated
        -Wzero-as-null-pointer-constant -Wunused-private-field
        -Woverloaded-virtual -Wreorder -Winconsistent-missing-destructor-override)
endif()

if(QUILLMERE_WERROR AND QUILLMERE_WARNING_FLAGS)
    list(APPEND QUILLMERE_WARNING_FLAGS -Werror)
endif()

# Gives the warnings to every source of `target` that lives in this repository, and makes the
# JUCE module folder a system include folder so that JUCE's headers do not warn in our code.
function(quillmere_own_warnings target)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
        if(source MATCHES "\\$<")
            continue()
        endif()
        get_filename_component(absolute "${source}" ABSOLUTE BASE_DIR "${source_dir}")
        string(FIND "${absolute}" "${PROJECT_SOURCE_DIR}/" position)
        if(position EQUAL 0 AND absolute MATCHES "\\.(cpp|cc|cxx)$")
            set_property(SOURCE "${absolute}" TARGET_DIRECTORY ${target}
                APPEND PROPERTY COMPILE_OPTIONS ${QUILLMERE_WARNING_FLAGS})
        endif()
    endforeach()
    target_include_directories(${target} SYSTEM PRIVATE "${JUCE_MODULES_DIR}")
endfunction()

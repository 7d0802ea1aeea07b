# The folders as library targets that point one way:
#   platform <- formats <- engine <- presets, updates <- editor <- plugin
# Each layer sees the headers of its own folder and of the layers it links, nothing else: its
# include root holds only a link to its own folder, so an include of a higher layer fails to
# compile. JUCE is compiled once, in the plug-in's shared code target; the layers take its headers
# and definitions, and link it for the framework's code.

# The JUCE definitions the shared code is compiled with, so that every layer sees the framework's
# classes exactly as they were compiled.
add_library(quillmere_juce INTERFACE)
target_link_libraries(quillmere_juce INTERFACE Quillmere)
target_compile_definitions(quillmere_juce INTERFACE $<TARGET_PROPERTY:Quillmere,COMPILE_DEFINITIONS>)
target_include_directories(quillmere_juce SYSTEM INTERFACE "${JUCE_MODULES_DIR}")

# quillmere_add_layer(<folder> [LAYERS <layer folders below>...] [LIBRARIES <other targets>...])
# makes quillmere_<folder> from QUILLMERE_<FOLDER>_SOURCES (an interface target while the folder
# has no source file yet).
function(quillmere_add_layer folder)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LAYERS;LIBRARIES")
    string(TOUPPER "${folder}" upper)
    set(sources ${QUILLMERE_${upper}_SOURCES})
    set(target quillmere_${folder})

    set(include_root "${PROJECT_BINARY_DIR}/include-roots/${folder}")
    file(MAKE_DIRECTORY "${include_root}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${include_root}/${folder}" SYMBOLIC)

    set(links)
    foreach(layer IN LISTS arg_LAYERS)
        list(APPEND links quillmere_${layer})
    endforeach()

    set(compiled ${sources})
    list(FILTER compiled INCLUDE REGEX "\\.(cpp|cc|cxx)$")

    if(compiled)
        add_library(${target} STATIC ${sources})
        target_include_directories(${target} PUBLIC "${include_root}")
        target_link_libraries(${target} PUBLIC ${links} ${arg_LIBRARIES} quillmere_juce)
        # Linked into the plug-in module: built as the shared code is.
        set_target_properties(${target} PROPERTIES
            POSITION_INDEPENDENT_CODE TRUE
            VISIBILITY_INLINES_HIDDEN TRUE
            C_VISIBILITY_PRESET hidden
            CXX_VISIBILITY_PRESET hidden)
        quillmere_own_warnings(${target})
    else()
        add_library(${target} INTERFACE ${sources})
        target_include_directories(${target} INTERFACE "${include_root}")
        target_link_libraries(${target} INTERFACE ${links} ${arg_LIBRARIES} quillmere_juce)
    endif()
endfunction()

# quillmere_link_layers(<target> <layer folders>...): the one way a program links the instrument's
# code. A program with the engine but without the plug-in's entry points gets the headless editor
# entry.
function(quillmere_link_layers target)
    set(links)
    set(runs_engine FALSE)
    foreach(layer IN LISTS ARGN)
        list(APPEND links quillmere_${layer})
        if(layer MATCHES "^(engine|presets|updates|editor)$")
            set(runs_engine TRUE)
        endif()
    endforeach()
    if(runs_engine AND NOT "plugin" IN_LIST ARGN)
        list(APPEND links quillmere_headless_entry)
    endif()
    target_link_libraries(${target} PRIVATE ${links})
    quillmere_own_warnings(${target})
endfunction()

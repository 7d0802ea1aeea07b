# The plug-in is built against the build's own copy of JUCE's plug-in wrapper module with the
# patches in cmake/patches applied; the installed JUCE stays untouched. Each hunk says the fault
# it mends. A patch that no longer applies (another JUCE version) stops the configuration.
#
# The wrapper includes the VST3 helpers of juce_audio_processors (juce_VST3Common.h), which read
# the host's events: a copy of that header goes next to the wrapper, which includes the copy.

set(QUILLMERE_JUCE_PATCHES "${CMAKE_CURRENT_LIST_DIR}/patches/juce-vst3-wrapper.patch")
set(QUILLMERE_PATCHED_JUCE_DIR "${CMAKE_BINARY_DIR}/juce-patched")
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QUILLMERE_JUCE_PATCHES})

# quillmere_apply_juce_patch(<folder> <patch> <installed module>): applies the patch inside the
# folder of module copies; a patch that does not apply exactly removes the copies and stops.
function(quillmere_apply_juce_patch folder patch_file source)
    find_program(QUILLMERE_PATCH_PROGRAM patch REQUIRED)

    # JUCE's files have CRLF line ends, the patches LF: the patched files are made LF first.
    file(STRINGS "${patch_file}" targets REGEX "^\\+\\+\\+ b/")
    foreach(target IN LISTS targets)
        string(REGEX REPLACE "^\\+\\+\\+ b/([^\t ]+).*" "\\1" target "${target}")
        file(READ "${folder}/${target}" content)
        string(REPLACE "\r\n" "\n" content "${content}")
        file(WRITE "${folder}/${target}" "${content}")
    endforeach()

    execute_process(
        COMMAND "${QUILLMERE_PATCH_PROGRAM}" -p1 --forward --batch --fuzz=0 --no-backup-if-mismatch
                -d "${folder}" -i "${patch_file}"
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output)

    if(NOT result EQUAL 0)
        file(REMOVE_RECURSE "${folder}")
        message(FATAL_ERROR "${patch_file} does not apply to ${source}:\n${output}")
    endif()
endfunction()

function(quillmere_prepare_patched_wrapper)
    set(source "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
    set(copy "${QUILLMERE_PATCHED_JUCE_DIR}/juce_audio_plugin_client")
    set(stamp "${QUILLMERE_PATCHED_JUCE_DIR}/applied.stamp")

    set(fingerprint "${source}")
    foreach(patch_file IN LISTS QUILLMERE_JUCE_PATCHES)
        file(SHA256 "${patch_file}" hash)
        string(APPEND fingerprint " ${hash}")
    endforeach()

    # The copy is made again only when a patch or the JUCE folder changed, so that a new
    # configuration does not rebuild the wrapper.
    if(EXISTS "${stamp}")
        file(READ "${stamp}" applied)
        if(applied STREQUAL fingerprint)
            return()
        endif()
    endif()

    file(REMOVE_RECURSE "${QUILLMERE_PATCHED_JUCE_DIR}")
    file(COPY "${source}" DESTINATION "${QUILLMERE_PATCHED_JUCE_DIR}")
    file(COPY "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/juce_VST3Common.h"
         DESTINATION "${copy}/VST3")

    foreach(patch_file IN LISTS QUILLMERE_JUCE_PATCHES)
        quillmere_apply_juce_patch("${QUILLMERE_PATCHED_JUCE_DIR}" "${patch_file}" "${source}")
    endforeach()

    file(WRITE "${stamp}" "${fingerprint}")
endfunction()

# The sources a JUCE module target hands its users are moved from the installed module to the copy.
function(quillmere_move_interface_sources target installed copy)
    get_target_property(sources ${target} INTERFACE_SOURCES)
    set(moved)
    foreach(source IN LISTS sources)
        string(REPLACE "${installed}" "${copy}" source "${source}")
        list(APPEND moved "${source}")
    endforeach()
    set_target_properties(${target} PROPERTIES INTERFACE_SOURCES "${moved}")
endfunction()

# The wrapper targets that JUCE's package made from the installed module compile the copy instead.
function(quillmere_use_patched_wrapper)
    quillmere_prepare_patched_wrapper()

    set(installed "${JUCE_MODULES_DIR}/juce_audio_plugin_client/")
    set(copy "${QUILLMERE_PATCHED_JUCE_DIR}/juce_audio_plugin_client/")

    foreach(kind IN ITEMS utils VST3 Standalone)
        set(target juce_audio_plugin_client_${kind})
        if(NOT TARGET ${target})
            continue()
        endif()

        quillmere_move_interface_sources(${target} "${installed}" "${copy}")
    endforeach()
endfunction()

quillmere_use_patched_wrapper()

# The module's own headers are included both by relative paths (which now reach the copy) and as
# <juce_audio_plugin_client/...> (which would reach the installed module, so that one header came
# in twice): the copy's folder goes first in the include path of the plug-in's shared code, whose
# include folders the wrapper targets take.
function(quillmere_include_patched_wrapper shared_code_target)
    target_include_directories(${shared_code_target} BEFORE PRIVATE "${QUILLMERE_PATCHED_JUCE_DIR}")
endfunction()

# Three more modules are compiled from the build's own copies, each with its patch applied. Only a
# module's translation units move to its copy; its headers stay the installed ones, which the
# patches leave unchanged.
# - juce_graphics, cmake/patches/juce-gif-loader.patch: its GIF decoder read before its buffer when
#   it decoded the framework's own cursor images (undefined behaviour, stopped by the sanitizer
#   build).
# - juce_gui_basics, cmake/patches/juce-vblank-timer.patch: on Linux every window ran its vblank
#   timer at the display's rate (100 Hz under Xvfb) with nothing to paint, so an idle window kept
#   the process busy.
# - juce_events, cmake/patches/juce-timer-thread.patch: the timer thread waited for each round of
#   callbacks to be handled before re-arming the timers, and was woken for it while the message
#   thread still held the timers' lock: two or three wake-ups per due time instead of one.
function(quillmere_use_patched_module module patch_file)
    set(source "${JUCE_MODULES_DIR}/${module}")
    string(REGEX REPLACE "^juce_" "" short "${module}")
    set(folder "${CMAKE_BINARY_DIR}/juce-patched-${short}")
    set(stamp "${folder}/applied.stamp")
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch_file}")
    file(SHA256 "${patch_file}" hash)
    set(fingerprint "${source} ${hash}")

    set(applied "")
    if(EXISTS "${stamp}")
        file(READ "${stamp}" applied)
    endif()

    if(NOT applied STREQUAL fingerprint)
        file(REMOVE_RECURSE "${folder}")
        file(COPY "${source}" DESTINATION "${folder}")
        quillmere_apply_juce_patch("${folder}" "${patch_file}" "${source}")

        file(WRITE "${stamp}" "${fingerprint}")
    endif()

    quillmere_move_interface_sources(${module} "${source}/" "${folder}/${module}/")
endfunction()

quillmere_use_patched_module(juce_graphics "${CMAKE_CURRENT_LIST_DIR}/patches/juce-gif-loader.patch")
quillmere_use_patched_module(juce_events "${CMAKE_CURRENT_LIST_DIR}/patches/juce-timer-thread.patch")
quillmere_use_patched_module(juce_gui_basics "${CMAKE_CURRENT_LIST_DIR}/patches/juce-vblank-timer.patch")

# The Windows build's tests run under Wine, in a Wine prefix of their own that the first test makes
# afresh. HOME points into the build folder too, because a prefix links the user's Desktop,
# Documents and Downloads to HOME's.
find_program(QUILLMERE_WINE wine REQUIRED)
find_program(QUILLMERE_WINESERVER wineserver REQUIRED)

set(QUILLMERE_WINE_FOLDER "${CMAKE_BINARY_DIR}/wine")
set(QUILLMERE_WINE_PREFIX "${QUILLMERE_WINE_FOLDER}/prefix")
# A Wine prefix maps drive Z: to the root of the file system.
set(QUILLMERE_WINE_DRIVE "Z:")
# Wine fetches no Mono or Gecko and keeps its own messages to itself (the programs' output stays).
set(QUILLMERE_WINE_ENVIRONMENT
    "WINEPREFIX=${QUILLMERE_WINE_PREFIX}"
    "WINEARCH=win64"
    "HOME=${QUILLMERE_WINE_FOLDER}/home"
    "WINEDLLOVERRIDES=mscoree,mshtml="
    "WINEDEBUG=-all")

add_test(NAME WinePrefix
    COMMAND "${CMAKE_CURRENT_LIST_DIR}/wine-prefix" "${QUILLMERE_WINE_FOLDER}")
set_tests_properties(WinePrefix PROPERTIES
    FIXTURES_SETUP QuillmereWine
    ENVIRONMENT "${QUILLMERE_WINE_ENVIRONMENT}")

add_test(NAME WineStopped
    COMMAND "${CMAKE_CURRENT_LIST_DIR}/wine-stopped" "${QUILLMERE_WINESERVER}" "${QUILLMERE_WINE_FOLDER}")
set_tests_properties(WineStopped PROPERTIES
    FIXTURES_CLEANUP QuillmereWine
    ENVIRONMENT "${QUILLMERE_WINE_ENVIRONMENT}")

# quillmere_add_wine_test(<name> <command> [arguments...]): a test that runs in the Wine prefix.
function(quillmere_add_wine_test name)
    add_test(NAME ${name} COMMAND ${ARGN})
    set_tests_properties(${name} PROPERTIES
        FIXTURES_REQUIRED QuillmereWine
        ENVIRONMENT "${QUILLMERE_WINE_ENVIRONMENT}")
endfunction()

# quillmere_add_wine_gtest_program(<program>): a GoogleTest program run whole under Wine, as one
# test. A program that hangs under Wine fails in time instead of holding up the run.
function(quillmere_add_wine_gtest_program program)
    quillmere_add_wine_test(${program} "${QUILLMERE_WINE}" $<TARGET_FILE:${program}>)
    set_tests_properties(${program} PROPERTIES TIMEOUT 300)
endfunction()

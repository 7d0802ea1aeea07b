# Cross-builds the Windows x64 deliverables on Debian with mingw-w64 (scripts/build-windows uses it).
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DQUILLMERE_WINDOWS_DEPENDENCIES=<prefix holding the cross-built libpng and libjpeg>
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUILLMERE_MINGW_TRIPLE x86_64-w64-mingw32)

# The posix-threads variant: the win32-threads one has no std::mutex, which JUCE needs.
set(CMAKE_C_COMPILER ${QUILLMERE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUILLMERE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QUILLMERE_MINGW_TRIPLE}-windres)

# Libraries and headers come from the mingw-w64 tree and the cross-built prefix only; programs
# (juceaide, pkg-config) are the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${QUILLMERE_MINGW_TRIPLE})
if(QUILLMERE_WINDOWS_DEPENDENCIES)
    list(APPEND CMAKE_FIND_ROOT_PATH "${QUILLMERE_WINDOWS_DEPENDENCIES}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A Windows machine has none of the MinGW runtime DLLs, so every binary carries its runtime.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# JUCE's CMake package (with the build machine's juceaide) lives in a multiarch folder, which a cross
# build does not search.
if(NOT JUCE_DIR)
    file(GLOB QUILLMERE_JUCE_PACKAGES /usr/lib/*/cmake/JUCE-*/JUCEConfig.cmake)
    if(QUILLMERE_JUCE_PACKAGES)
        list(GET QUILLMERE_JUCE_PACKAGES 0 QUILLMERE_JUCE_PACKAGE)
        get_filename_component(JUCE_DIR "${QUILLMERE_JUCE_PACKAGE}" DIRECTORY)
        set(JUCE_DIR "${JUCE_DIR}" CACHE PATH "JUCE's CMake package")
    endif()
endif()

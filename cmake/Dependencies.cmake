# Debian's JUCE is built against the system's codec, image and zlib libraries instead of the
# copies JUCE bundles, so the product links them itself.
add_library(quillmere_system_libraries INTERFACE)

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(QUILLMERE_SYSTEM_DEPS REQUIRED IMPORTED_TARGET
        libcurl flac vorbis vorbisfile vorbisenc ogg libpng libjpeg zlib)
    target_link_libraries(quillmere_system_libraries INTERFACE PkgConfig::QUILLMERE_SYSTEM_DEPS)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Windows")
    # mingw-w64 has zlib; libpng and libjpeg are cross-built into QUILLMERE_WINDOWS_DEPENDENCIES by
    # scripts/build-windows. Static archives only, so that no MinGW DLL is needed at run time.
    set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
    find_package(ZLIB REQUIRED)
    find_package(PNG REQUIRED)
    find_package(JPEG REQUIRED)
    target_link_libraries(quillmere_system_libraries INTERFACE PNG::PNG JPEG::JPEG ZLIB::ZLIB)
    # Neither codec has a mingw build, and the product reads no audio files. JUCE has no DirectWrite
    # under mingw (it would turn it off with a warning): text is drawn by its own rasteriser.
    target_compile_definitions(quillmere_system_libraries INTERFACE
        JUCE_USE_FLAC=0 JUCE_USE_OGGVORBIS=0 JUCE_USE_DIRECTWRITE=0)
endif()

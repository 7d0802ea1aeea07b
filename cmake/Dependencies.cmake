# Debian's JUCE is built against the system's codec, image and zlib libraries instead of the
# copies JUCE bundles, so the product links them itself.
find_package(PkgConfig REQUIRED)

add_library(quillmere_system_libraries INTERFACE)

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    pkg_check_modules(QUILLMERE_SYSTEM_DEPS REQUIRED IMPORTED_TARGET
        libcurl flac vorbis vorbisfile vorbisenc ogg libpng libjpeg zlib)
    target_link_libraries(quillmere_system_libraries INTERFACE PkgConfig::QUILLMERE_SYSTEM_DEPS)
endif()

# The platform layer: one implementation file per system, chosen here and nowhere else.
set(QUILLMERE_PLATFORM_SOURCES
    platform/UserFolders.h
    platform/SystemOpener.h
    platform/SystemOpener.cpp)
set(QUILLMERE_PLATFORM_LIBRARIES)

if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
    list(APPEND QUILLMERE_PLATFORM_SOURCES
        platform/WindowsSystemHeaders.h
        platform/UserFoldersWindows.cpp
        platform/SystemOpenerWindows.cpp)
    list(APPEND QUILLMERE_PLATFORM_LIBRARIES shell32)
else()
    list(APPEND QUILLMERE_PLATFORM_SOURCES
        platform/UserFoldersLinux.cpp
        platform/SystemOpenerLinux.cpp)
endif()

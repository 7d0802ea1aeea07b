# The update checker and the release record.
set(QUILLMERE_UPDATES_SOURCES
    updates/Checker.cpp
    updates/Release.cpp)

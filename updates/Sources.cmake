# The update checker, the release record and the editor's update flow.
set(QUILLMERE_UPDATES_SOURCES
    updates/Checker.cpp
    updates/Release.cpp
    updates/UpdateFlow.cpp)

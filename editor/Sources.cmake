# The editor sources.
set(QUILLMERE_EDITOR_SOURCES
    editor/main/QuillmereMainPanel.cpp)

# The editor sources.
set(QUILLMERE_EDITOR_SOURCES
    "${CMAKE_CURRENT_LIST_DIR}/QuillmereSynthAudioProcessorEditor.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/keyboard/QuillmereKeyboardPanel.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/keyboard/QuillmereWheel.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/look/ControlStyling.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/look/EditorFont.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/look/MessageBoxes.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/look/QuillmereLookAndFeel.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/look/Skins.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/main/QuillmereMainPanel.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/paint/BoldTypeface.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/paint/PaintHelpers.cpp")

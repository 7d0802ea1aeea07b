# The editor sources.
set(QUILLMERE_EDITOR_SOURCES
    "${CMAKE_CURRENT_LIST_DIR}/look/ControlStyling.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/look/EditorFont.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/look/MessageBoxes.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/look/QuillmereLookAndFeel.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/look/Skins.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/main/ParameterGesture.h"
    "${CMAKE_CURRENT_LIST_DIR}/main/QuillmereChordKeyboard.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/main/SequencerDice.h"
    "${CMAKE_CURRENT_LIST_DIR}/main/SettingsMenu.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/paint/BoldTypeface.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/paint/PaintHelpers.cpp")

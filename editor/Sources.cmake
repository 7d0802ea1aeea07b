# The editor sources.
set(QUILLMERE_EDITOR_SOURCES
    "${CMAKE_CURRENT_LIST_DIR}/displays/StaticLayer.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/displays/EqDisplayModel.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/displays/MasterEqGraph.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/displays/MeterBallistics.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/displays/QuillmereOscilloscope.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/displays/QuillmereOutputMeter.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/displays/ScopeAnalysis.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/keyboard/QuillmereKeyboardPanel.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/keyboard/QuillmereWheel.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/look/ControlStyling.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/look/EditorFont.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/look/MessageBoxes.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/look/QuillmereLookAndFeel.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/look/Skins.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/paint/BoldTypeface.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/paint/PaintHelpers.cpp")

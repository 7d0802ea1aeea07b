# The editor sources.
set(QUILLMERE_EDITOR_SOURCES
    editor/displays/DisplayBackdrop.cpp
    editor/displays/DisplaySkin.cpp
    editor/displays/EqDisplayModel.cpp
    editor/displays/MasterEqGraph.cpp
    editor/displays/MeterBallistics.cpp
    editor/displays/QuillmereOscilloscope.cpp
    editor/displays/QuillmereOutputMeter.cpp
    editor/displays/ScopeAnalysis.cpp)

# Named resources compiled into the program: the factory presets of the generated list (see
# tools/factory-presets), in its order.
include("${CMAKE_CURRENT_LIST_DIR}/FactoryPresets.cmake")

set(QUILLMERE_FACTORY_PRESET_FILES)
set(quillmere_preset_fields ${QUILLMERE_FACTORY_PRESETS})
while(quillmere_preset_fields)
    list(POP_FRONT quillmere_preset_fields quillmere_category quillmere_name quillmere_generation)
    list(APPEND QUILLMERE_FACTORY_PRESET_FILES "${CMAKE_CURRENT_LIST_DIR}/presets/${quillmere_name}.qmpreset")
endwhile()

juce_add_binary_data(QuillmereResources NAMESPACE BinaryData HEADER_NAME BinaryData.h
    SOURCES ${QUILLMERE_FACTORY_PRESET_FILES})

# The resources go into the plug-in's shared library too.
set_target_properties(QuillmereResources PROPERTIES POSITION_INDEPENDENT_CODE ON)

# The editor's typeface and the maker's logo, in a target of their own: the engine and the preset
# library have no use for them. The logo is rasterised from tools/logo/MakerLogo.svg.
juce_add_binary_data(QuillmereEditorResources NAMESPACE EditorBinaryData HEADER_NAME EditorBinaryData.h
    SOURCES
        "${CMAKE_CURRENT_LIST_DIR}/font/EditorBold.otf"
        "${CMAKE_CURRENT_LIST_DIR}/logo/MakerLogo.png")
set_target_properties(QuillmereEditorResources PROPERTIES POSITION_INDEPENDENT_CODE ON)

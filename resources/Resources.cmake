# Named resources compiled into the program: the factory presets, the logo and the font.
file(GLOB QUILLMERE_RESOURCE_FILES CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_LIST_DIR}/presets/*.qmpreset")

if(QUILLMERE_RESOURCE_FILES)
    juce_add_binary_data(QuillmereResources NAMESPACE BinaryData HEADER_NAME BinaryData.h
        SOURCES ${QUILLMERE_RESOURCE_FILES})
else()
    add_library(QuillmereResources INTERFACE)
endif()

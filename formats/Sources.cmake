# The instrument's texts: the hardened XML reader, the preset and state formats' readers, the
# embedded factory preset texts and the safe writer.
set(QUILLMERE_FORMATS_SOURCES
    formats/EmbeddedPresets.cpp
    formats/PresetFormat.cpp
    formats/SafeWrite.cpp
    formats/SafeXml.cpp
    formats/StateFormat.cpp)

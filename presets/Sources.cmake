# The preset library and user data: presets, packs, favourites, settings and their readers.
set(QUILLMERE_PRESETS_SOURCES
    presets/SafeXml.cpp)

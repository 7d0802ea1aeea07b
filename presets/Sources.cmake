# The preset library and user data: presets, packs, favourites, settings and their readers; the
# hardened XML reader and the safe writer that every outside text and every write go through.
set(QUILLMERE_PRESETS_SOURCES
    presets/FactoryPresets.cpp
    presets/Favourites.cpp
    presets/PresetFiles.cpp
    presets/PresetLibrary.cpp
    presets/PresetList.cpp
    presets/PresetPacks.cpp
    presets/SafeWrite.cpp
    presets/SafeXml.cpp
    presets/UserData.cpp)

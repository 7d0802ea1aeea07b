# The preset library and user data: presets, packs, favourites, settings and the panel's preset
# operations.
set(QUILLMERE_PRESETS_SOURCES
    presets/FactoryPresets.cpp
    presets/Favourites.cpp
    presets/PresetFiles.cpp
    presets/PresetLibrary.cpp
    presets/PresetList.cpp
    presets/PresetPacks.cpp
    presets/UserData.cpp)

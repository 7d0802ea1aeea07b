# The presets sources.
set(QUILLMERE_PRESETS_SOURCES)

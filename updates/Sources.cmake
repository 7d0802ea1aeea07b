# The updates sources.
set(QUILLMERE_UPDATES_SOURCES)

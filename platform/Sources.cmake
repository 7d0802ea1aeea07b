# The platform sources.
set(QUILLMERE_PLATFORM_SOURCES)

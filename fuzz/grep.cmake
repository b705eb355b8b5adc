# Fuzz target for grep: the block reader and scanners against the
# character-at-a-time search on arbitrary file bytes and patterns.
tazel_add_fuzzer(fuzz_grep SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_grep.cpp LIBS tazel_search)

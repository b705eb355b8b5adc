# Fuzz target for the editor's search: line hits, find next and previous,
# replace all and its undo, with and without word wrap.
tazel_add_fuzzer(fuzz_search SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_search.cpp LIBS tazel_editor)

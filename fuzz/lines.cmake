# The document's line store driven by arbitrary edit scripts and texts.
tazel_add_fuzzer(fuzz_lines SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_lines.cpp LIBS tazel_editor)

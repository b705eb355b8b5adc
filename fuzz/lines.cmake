# The document's line store driven by arbitrary edit scripts and texts.
tazel_add_fuzzer(fuzz_lines SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_lines.cpp LIBS tazel_editor)
# The document model it checks against is the one the property test uses.
target_include_directories(fuzz_lines PRIVATE ${PROJECT_SOURCE_DIR}/tests/editor)

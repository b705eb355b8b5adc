# The editor control driven by arbitrary operation scripts and texts.
tazel_add_fuzzer(fuzz_editor SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_editor.cpp LIBS tazel_editor)

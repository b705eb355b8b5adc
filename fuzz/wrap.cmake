# Word wrap: arbitrary lines and options cut into rows, and edits of a wrapped
# document checked against wrapping its text afresh.
tazel_add_fuzzer(fuzz_wrap SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_wrap.cpp LIBS tazel_editor)

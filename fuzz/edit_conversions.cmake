# fuzz_edit_conversions: the Edit menu's case, tag, quoting, reference and width conversions on arbitrary bytes.
tazel_add_fuzzer(fuzz_edit_conversions SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_edit_conversions.cpp LIBS tazel_app tazel_jcode)

# fuzz_jcode: opening and saving arbitrary bytes under every code choice.
tazel_add_fuzzer(fuzz_jcode SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_jcode.cpp LIBS tazel_jcode)

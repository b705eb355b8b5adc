# fuzz_macro: tokenizing and running arbitrary macro programs under a step budget.
tazel_add_fuzzer(fuzz_macro SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_macro.cpp LIBS tazel_macro)

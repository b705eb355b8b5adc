# Fuzz target for the regular-expression engine: scanner, preprocessor,
# parser, automaton and matchers.
tazel_add_fuzzer(fuzz_regex SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_regex.cpp LIBS tazel_search)

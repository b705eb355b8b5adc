# fuzz_fountain: cutting arbitrary rows into tokens from arbitrary row states.
tazel_add_fuzzer(fuzz_fountain SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_fountain.cpp LIBS tazel_fountain)

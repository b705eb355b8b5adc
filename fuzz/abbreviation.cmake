# fuzz_abbreviation: the abbreviation expander on arbitrary text. It needs no
# other library, so the target compiles the expander itself.
tazel_add_fuzzer(fuzz_abbreviation SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_abbreviation.cpp
                 ${PROJECT_SOURCE_DIR}/src/app/html/abbreviation.cpp)
target_include_directories(fuzz_abbreviation PRIVATE ${PROJECT_SOURCE_DIR}/src)

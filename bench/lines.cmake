# The document's line store on a 100 MB Shift_JIS text: set and get the text,
# single edits in the middle, the text length; a vector of strings as the
# straightforward peer in the same run.
add_executable(bench_lines ${CMAKE_CURRENT_SOURCE_DIR}/lines_bench.cpp)
target_link_libraries(bench_lines PRIVATE tazel_editor benchmark::benchmark)

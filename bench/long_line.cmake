# Search on one long line (1, 4 and 16 MB of minified HTML): the editor's
# case-insensitive literal search, two regular expressions without a match
# and three whose one match is at the far end, and grep for a literal without
# a match, against GNU grep on the same file in the same run;
# bench/long_line.sh prints the medians.
add_executable(bench_long_line ${CMAKE_CURRENT_SOURCE_DIR}/long_line_bench.cpp)
target_link_libraries(bench_long_line PRIVATE tazel_editor tazel_search tazel_platform benchmark::benchmark)

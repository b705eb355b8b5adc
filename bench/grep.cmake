# Grep over a generated tree of Shift_JIS files against GNU grep and ripgrep;
# bench/grep.sh runs it and prints medians and ratios.
add_executable(bench_grep ${CMAKE_CURRENT_SOURCE_DIR}/grep_bench.cpp)
target_link_libraries(bench_grep PRIVATE tazel_search tazel_platform benchmark::benchmark)

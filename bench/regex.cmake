# Regular-expression engine against GNU grep and ripgrep on a generated
# Shift_JIS text; bench/regex.sh runs it and prints medians and ratios.
add_executable(bench_regex ${CMAKE_CURRENT_SOURCE_DIR}/regex_bench.cpp)
target_link_libraries(bench_regex PRIVATE tazel_search benchmark::benchmark)

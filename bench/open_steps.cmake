# bench_open_steps: each step of opening a 100 MB Shift_JIS file of short
# lines (read, decode, user-defined character look, NUL check, rows without
# and with word wrap) on the start-up benchmark's real text, with cat, wc -l,
# iconv and a memchr line count as peers in the same run.
add_executable(bench_open_steps ${CMAKE_CURRENT_SOURCE_DIR}/open_steps_bench.cpp)
target_link_libraries(bench_open_steps PRIVATE tazel_editor tazel_jcode benchmark::benchmark)

# bench_macro: a macro loop doing an Integer sum and a short string
# concatenation at 250k, 500k and 1M passes (the time per pass must not grow),
# with Perl running the same loop in a subprocess as the peer.
add_executable(bench_macro ${CMAKE_CURRENT_SOURCE_DIR}/macro_bench.cpp)
target_link_libraries(bench_macro PRIVATE tazel_macro benchmark::benchmark)

# bench_macro_bindings: a macro upper-casing and re-inserting every line of a
# 2 500 / 5 000 / 10 000-line document through the editor bindings, with Perl
# upper-casing the same file in a subprocess as the peer.
add_executable(bench_macro_bindings ${CMAKE_CURRENT_SOURCE_DIR}/macro_bindings_bench.cpp)
target_link_libraries(bench_macro_bindings PRIVATE tazel_app benchmark::benchmark)

# bench_jcode: file decoding and encoding on ~100 MB of generated Japanese
# text, against iconv and nkf on the same files (see bench/jcode_compare.sh).
add_executable(bench_jcode ${CMAKE_CURRENT_SOURCE_DIR}/jcode_bench.cpp)
target_link_libraries(bench_jcode PRIVATE tazel_jcode benchmark::benchmark)
target_compile_definitions(bench_jcode PRIVATE TAZEL_CLI_PATH="$<TARGET_FILE:tazel-cli>")
add_dependencies(bench_jcode tazel-cli)

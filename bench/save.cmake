# Saving a big document as Ctrl+S does against dd conv=fsync of the same
# bytes; bench/save.sh builds the corpus and prints the medians and ratio.
add_executable(bench_save ${CMAKE_CURRENT_SOURCE_DIR}/save_bench.cpp)
target_link_libraries(bench_save PRIVATE tazel_app benchmark::benchmark)

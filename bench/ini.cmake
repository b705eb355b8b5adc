# bench_ini: a "Tag.ini"-like section of 10 000 and 100 000 keys read whole
# (ReadSectionValues) and a start-up's hundred single reads of a 1 MB and a
# 10 MB settings file; the time per key or per byte must not grow with size.
add_executable(bench_ini ${CMAKE_CURRENT_SOURCE_DIR}/ini_bench.cpp)
target_link_libraries(bench_ini PRIVATE tazel_platform benchmark::benchmark)

# The editor's fountain with the HTML set-up on a generated 100 MB Shift_JIS
# HTML text: the row-state scan and tokenising every row with its colour, next
# to a byte-class loop over the same rows as the floor.
add_executable(bench_fountain ${CMAKE_CURRENT_SOURCE_DIR}/fountain_bench.cpp)
target_link_libraries(bench_fountain PRIVATE tazel_fountain benchmark::benchmark)

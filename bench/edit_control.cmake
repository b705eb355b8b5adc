# The edit-control answers that convert offsets and rows (LineIndex,
# LineFromChar, OffsetAt, PosFromChar) at 10 000 and 1 000 000 rows, against
# the same answers found by summing the rows before the place.
add_executable(bench_edit_control ${CMAKE_CURRENT_SOURCE_DIR}/edit_control_bench.cpp)
target_link_libraries(bench_edit_control PRIVATE tazel_editor benchmark::benchmark)
target_include_directories(bench_edit_control PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})

# The editor control on documents of 10 000 and 1 000 000 rows: a key press
# in the middle (with its undo item and change record), SelStart at the end,
# one undo; a vector of strings with a walking SelStart as the peer.
add_executable(bench_editor ${CMAKE_CURRENT_SOURCE_DIR}/editor_bench.cpp)
target_link_libraries(bench_editor PRIVATE tazel_editor benchmark::benchmark)
target_include_directories(bench_editor PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})

# bench_html_typing: keys typed into a 1 MB HTML page with the typing helps
# (end tags, the completion list's look-ups) on and off, each timed from the
# key to the end of the repaint.
add_executable(bench_html_typing ${CMAKE_CURRENT_SOURCE_DIR}/html_typing_bench.cpp)
target_include_directories(bench_html_typing PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(bench_html_typing PRIVATE tazel_app benchmark::benchmark)

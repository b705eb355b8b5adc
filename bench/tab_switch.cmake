# Switching between two open documents of 1 000 000 coloured rows each in
# the main window's logic, with the repaint of the view; and the memory of
# documents open side by side against each opened alone.
add_executable(bench_tab_switch ${CMAKE_CURRENT_SOURCE_DIR}/tab_switch_bench.cpp)
target_include_directories(bench_tab_switch PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(bench_tab_switch PRIVATE tazel_app benchmark::benchmark)

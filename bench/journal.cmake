# Typing into a document of 1 000 000 rows with and without the edit journal.
add_executable(bench_journal ${CMAKE_CURRENT_SOURCE_DIR}/journal_bench.cpp)
target_include_directories(bench_journal PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(bench_journal PRIVATE tazel_app benchmark::benchmark)

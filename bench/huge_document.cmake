# A coloured HTML document of 10 000, 1 000 000 and 30 000 000 rows (the last
# about 1 GB): Ctrl+End then one key, and a jump to the middle then one key,
# each with the repaint of the view, and the background steps that settle the
# colouring states afterwards.
add_executable(bench_huge_document ${CMAKE_CURRENT_SOURCE_DIR}/huge_document_bench.cpp)
target_include_directories(bench_huge_document PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(bench_huge_document PRIVATE tazel_fountain benchmark::benchmark)

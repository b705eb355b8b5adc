# The editor's search on a generated document of one million lines: find
# next from the top to a hit on the last line (plain, whole word, regular
# expression, fuzzy) and replace all of 100 000 hits, against GNU grep and
# sed on the same text in the same run.
add_executable(bench_search ${CMAKE_CURRENT_SOURCE_DIR}/search_bench.cpp)
target_link_libraries(bench_search PRIVATE tazel_editor tazel_platform benchmark::benchmark)

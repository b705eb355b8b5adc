# Word wrap of a 100 MB Shift_JIS text: WrapAll at width 80 with the
# prohibition rules and hanging punctuation, and with every rule; UnwrapAll;
# GNU fold -w 80 on the same text as the byte-cutting peer in the same run;
# the two WrapAll cases and fold again on real Japanese text (the manual
# pages of manpages-ja, built by real_corpus.sh at benchmark time).
add_executable(bench_wrap ${CMAKE_CURRENT_SOURCE_DIR}/wrap_bench.cpp)
target_link_libraries(bench_wrap PRIVATE tazel_editor benchmark::benchmark)
target_compile_definitions(bench_wrap PRIVATE TAZEL_REAL_CORPUS_SCRIPT="${CMAKE_CURRENT_SOURCE_DIR}/real_corpus.sh")

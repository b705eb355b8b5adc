# Drawing: an HTML-coloured document with extension characters painted onto a
# recording canvas through edits, scrolls, wrap and mark changes.
tazel_add_fuzzer(fuzz_display SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_display.cpp LIBS tazel_fountain)

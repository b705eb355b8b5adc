# fuzz_macro_bindings: arbitrary programs run against the editor's host routines and objects.
tazel_add_fuzzer(fuzz_macro_bindings SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_macro_bindings.cpp LIBS tazel_app)

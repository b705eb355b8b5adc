# fuzz_tag_removal: the tag-removal steps on arbitrary bytes, against a plain reference.
tazel_add_fuzzer(fuzz_tag_removal SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_tag_removal.cpp LIBS tazel_app)

# fuzz_image_size: the JPEG, GIF, PNG, WebP and SVG header readers on arbitrary bytes.
tazel_add_fuzzer(fuzz_image_size SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_image_size.cpp LIBS tazel_app)

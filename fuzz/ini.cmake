# fuzz_ini: reading and editing arbitrary private-profile files.
tazel_add_fuzzer(fuzz_ini SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_ini.cpp LIBS tazel_platform)

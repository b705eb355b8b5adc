# fuzz_menu_ini: arbitrary "Key.ini", "Tag.ini" and registered-file sections read into the menus.
tazel_add_fuzzer(fuzz_menu_ini SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_menu_ini.cpp LIBS tazel_app)

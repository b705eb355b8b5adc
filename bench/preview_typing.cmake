# Key press to painted row in the real window with the live preview pane
# hidden and shown, on a 1 MB HTML page; bench/preview_typing.sh runs it
# under a private Xvfb. Needs the Qt build (and the preview's module beside
# the program, for the shown pane).
if(TARGET tazel_ui)
  add_executable(bench_preview_typing ${CMAKE_CURRENT_SOURCE_DIR}/preview_typing_bench.cpp)
  target_link_libraries(bench_preview_typing PRIVATE tazel_ui benchmark::benchmark)
  add_dependencies(bench_preview_typing tazel_preview)
  # The program looks for the preview's module in its own folder.
  set_target_properties(bench_preview_typing PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/src/ui)
endif()

# bench_paint: a full repaint of a 200 x 60 view of coloured HTML onto a
# recording canvas and onto a QImage through QPainter. editor_widget_demo: the
# widget in a window, for screenshots. Both need the Qt build.
if(TARGET tazel_ui)
  add_executable(bench_paint ${CMAKE_CURRENT_SOURCE_DIR}/paint_bench.cpp)
  target_include_directories(bench_paint PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(bench_paint PRIVATE tazel_ui benchmark::benchmark)
  add_executable(editor_widget_demo ${CMAKE_CURRENT_SOURCE_DIR}/paint_demo.cpp)
  target_include_directories(editor_widget_demo PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(editor_widget_demo PRIVATE tazel_ui)
endif()

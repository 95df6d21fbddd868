# One frame of a picture slide through the render host, against one raw
# textured quad on plain OpenGL, at 1920x1080.
add_executable(bench_render ${CMAKE_CURRENT_LIST_DIR}/render_bench.cpp)
target_link_libraries(bench_render PRIVATE mirevale_bench_support)

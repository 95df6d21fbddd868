# One frame of a picture slide through the render host, against one raw
# textured quad on plain OpenGL, at 1920x1080.
pkg_check_modules(BENCH_RENDER_DEPS REQUIRED IMPORTED_TARGET epoxy stb)
add_executable(bench_render ${CMAKE_CURRENT_LIST_DIR}/render_bench.cpp)
target_link_libraries(bench_render PRIVATE mirevale_host mirevale_gfx benchmark::benchmark
                      PkgConfig::BENCH_RENDER_DEPS)
target_include_directories(bench_render PRIVATE ${PROJECT_SOURCE_DIR})

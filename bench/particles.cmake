# A 1920x1080 slide with a 1,000-sprite flowing system through the render host,
# against raw OpenGL drawing the same 1,000 textured quads from a ready buffer;
# and the scene-side work of one frame of that system on the null device.
pkg_check_modules(BENCH_PARTICLES_DEPS REQUIRED IMPORTED_TARGET epoxy)
add_executable(bench_particles ${CMAKE_CURRENT_LIST_DIR}/particles_bench.cpp)
target_link_libraries(bench_particles PRIVATE mirevale_bench_support mirevale_host mirevale_gfx benchmark::benchmark
                      PkgConfig::BENCH_PARTICLES_DEPS)
target_include_directories(bench_particles PRIVATE ${PROJECT_SOURCE_DIR})

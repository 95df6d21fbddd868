# A 1920x1080 slide with a lightning and a 500-segment discharge glow through
# the render host, against raw OpenGL drawing the same passes.
pkg_check_modules(BENCH_FXGEN_DEPS REQUIRED IMPORTED_TARGET epoxy stb)
add_executable(bench_fxgen ${CMAKE_CURRENT_LIST_DIR}/fxgen_bench.cpp)
target_link_libraries(bench_fxgen PRIVATE mirevale_host mirevale_gfx benchmark::benchmark
                      PkgConfig::BENCH_FXGEN_DEPS)
target_include_directories(bench_fxgen PRIVATE ${PROJECT_SOURCE_DIR})

# A 1920x1080 slide with a lightning and a 500-segment discharge glow through
# the render host, against raw OpenGL drawing the same passes.
add_executable(bench_fxgen ${CMAKE_CURRENT_LIST_DIR}/fxgen_bench.cpp)
target_link_libraries(bench_fxgen PRIVATE mirevale_bench_support)

# Each layer variant at 1920x1080 through the render host against a raw
# full-screen pass in the same run, and the water ring's GPU simulation alone.
add_executable(bench_layers ${CMAKE_CURRENT_LIST_DIR}/layers_bench.cpp)
target_link_libraries(bench_layers PRIVATE mirevale_bench_support)

# The water ring simulation's processor cost per frame (four relaxation steps
# and the vertex rewrite) for the default grid and the largest one.
add_executable(bench_layers ${CMAKE_CURRENT_LIST_DIR}/layers_bench.cpp)
target_link_libraries(bench_layers PRIVATE mirevale_document benchmark::benchmark)

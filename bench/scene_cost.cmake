# The scene's own processor cost per frame on the null device, one benchmark per
# small scene of tests/scenes/<family>/ (scripts/scene-instructions.sh runs it
# under callgrind for instructions per frame).
add_executable(bench_scene_cost ${CMAKE_CURRENT_LIST_DIR}/scene_cost_bench.cpp)
target_link_libraries(bench_scene_cost PRIVATE mirevale_host benchmark::benchmark)
target_include_directories(bench_scene_cost PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(bench_scene_cost PRIVATE MIREVALE_SCENES="${PROJECT_SOURCE_DIR}/tests/scenes")

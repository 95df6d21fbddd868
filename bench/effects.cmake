# A 1920x1080 slide with one effect of each kind against one raw full-screen pass.
add_executable(bench_effects ${CMAKE_CURRENT_LIST_DIR}/effects_bench.cpp)
target_link_libraries(bench_effects PRIVATE mirevale_bench_support mirevale_document)
# The test fixtures' picture layer ("support/picture_layer.h").
target_include_directories(bench_effects PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)

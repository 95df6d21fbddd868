# The desktop icon overlay against one blended full-screen pass on plain OpenGL.
add_executable(bench_icons ${CMAKE_CURRENT_LIST_DIR}/icons_bench.cpp)
target_link_libraries(bench_icons PRIVATE mirevale_bench_support)

# The device's overhead against plain OpenGL doing the same frame (sprites plus two
# full-screen passes through render targets at 1920x1080).
add_executable(bench_gfx_device ${CMAKE_CURRENT_LIST_DIR}/gfx_device.cpp)
target_link_libraries(bench_gfx_device PRIVATE mirevale_bench_support)

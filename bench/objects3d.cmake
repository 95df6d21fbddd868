# 200 butterflies and 1,000 falling leaves at 1920x1080 through the layer's mesh
# services, against plain OpenGL drawing the same meshes.
pkg_check_modules(BENCH_OBJ3D_DEPS REQUIRED IMPORTED_TARGET epoxy)
add_executable(bench_objects3d ${CMAKE_CURRENT_LIST_DIR}/objects3d_bench.cpp)
target_link_libraries(bench_objects3d PRIVATE mirevale_bench_support mirevale_document mirevale_gfx benchmark::benchmark
                      PkgConfig::BENCH_OBJ3D_DEPS)
target_include_directories(bench_objects3d PRIVATE ${PROJECT_SOURCE_DIR})

# Fuzz targets of the graphics readers of outside bytes (pictures, DDS, effect programs, meshes).
foreach(target gfx_dds gfx_picture gfx_effect gfx_mesh)
  add_executable(fuzz_${target} ${CMAKE_CURRENT_LIST_DIR}/${target}.cpp)
  target_link_libraries(fuzz_${target} PRIVATE mirevale_gfx)
  target_link_options(fuzz_${target} PRIVATE -fsanitize=fuzzer)
endforeach()
mirevale_fuzz_test(fuzz_gfx_dds)
mirevale_fuzz_test(fuzz_gfx_picture)
# Our own effect programs are the seeds of their parser.
mirevale_fuzz_test(fuzz_gfx_effect ${PROJECT_SOURCE_DIR}/resources/effects)
# The import's child process has its own memory ceiling (fuzz/gfx_mesh.cpp).
mirevale_fuzz_test(fuzz_gfx_mesh -rss_limit_mb=0)

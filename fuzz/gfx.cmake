# Fuzz targets of the graphics readers of outside bytes (pictures, DDS, effect programs, meshes).
foreach(target gfx_dds gfx_picture gfx_effect gfx_mesh)
  add_executable(fuzz_${target} ${CMAKE_CURRENT_LIST_DIR}/${target}.cpp)
  target_link_libraries(fuzz_${target} PRIVATE mirevale_gfx)
  target_link_options(fuzz_${target} PRIVATE -fsanitize=fuzzer)
endforeach()

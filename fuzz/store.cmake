# Fuzz targets of the resource store's readers of module resources.
add_executable(fuzz_frame_archive ${CMAKE_CURRENT_LIST_DIR}/fuzz_frame_archive.cpp)
target_link_libraries(fuzz_frame_archive PRIVATE mirevale_store)
target_link_options(fuzz_frame_archive PRIVATE -fsanitize=fuzzer)
mirevale_fuzz_test(fuzz_frame_archive)

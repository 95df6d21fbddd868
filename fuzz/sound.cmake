# Fuzz target of the WAVE reader (sounds carried by documents). The reader needs
# nothing but the standard library, so it is built alone.
add_executable(fuzz_sound_wave ${CMAKE_CURRENT_LIST_DIR}/sound_wave.cpp)
target_link_libraries(fuzz_sound_wave PRIVATE mirevale_wave)
target_link_options(fuzz_sound_wave PRIVATE -fsanitize=fuzzer)
mirevale_fuzz_test(fuzz_sound_wave)

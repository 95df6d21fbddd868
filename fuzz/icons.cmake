# Fuzz target of the desktop icons' reader of outside bytes: launchers (".desktop" files) and their Exec lines.
find_package(Qt6 REQUIRED COMPONENTS Core)
add_executable(fuzz_icons_desktop_entry ${CMAKE_CURRENT_LIST_DIR}/icons_desktop_entry.cpp
               ${PROJECT_SOURCE_DIR}/src/app/icons/icon_desktop_entry.cpp)
target_include_directories(fuzz_icons_desktop_entry PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(fuzz_icons_desktop_entry PRIVATE Qt6::Core)
target_link_options(fuzz_icons_desktop_entry PRIVATE -fsanitize=fuzzer)
mirevale_fuzz_test(fuzz_icons_desktop_entry)

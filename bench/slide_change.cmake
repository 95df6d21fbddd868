# Frame times across slide changes: a show of 1920x1080 picture slides drawn
# frame by frame, each slide its own picture.
add_executable(bench_slide_change ${CMAKE_CURRENT_LIST_DIR}/slide_change_bench.cpp)
target_link_libraries(bench_slide_change PRIVATE mirevale_bench_support)

# Fuzz targets of the document readers.
foreach(name fuzz_document fuzz_pe fuzz_json)
  add_executable(${name} ${CMAKE_CURRENT_LIST_DIR}/${name}.cpp)
  target_link_libraries(${name} PRIVATE mirevale_document)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  mirevale_fuzz_test(${name})
endforeach()

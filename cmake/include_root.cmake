# Each library compiles against its own include root: a folder of links to only the
# source folders it owns. It sees a lower library's folders only through linking it,
# so including a header of a higher layer is a compile error, not a convention.

# mirevale_include_root(TARGET BASE FOLDER...): TARGET (and whoever links it) may
# include "FOLDER/..." for each FOLDER under BASE.
function(mirevale_include_root target base)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  file(MAKE_DIRECTORY ${root})
  # Links left from an earlier configuration go; REMOVE takes the link, never its folder.
  file(GLOB stale LIST_DIRECTORIES true ${root}/*)
  if(stale)
    file(REMOVE ${stale})
  endif()
  foreach(folder ${ARGN})
    file(CREATE_LINK ${base}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# mirevale_library(NAME FOLDERS folder... LINKS target...): a static library built
# from the listed src/ folders (each folder's CMakeLists.txt adds its sources to NAME).
function(mirevale_library name)
  cmake_parse_arguments(arg "" "" "FOLDERS;LINKS" ${ARGN})
  add_library(${name} STATIC)
  mirevale_include_root(${name} ${PROJECT_SOURCE_DIR}/src ${arg_FOLDERS})
  target_link_libraries(${name} PUBLIC ${arg_LINKS})
  foreach(folder ${arg_FOLDERS})
    add_subdirectory(${PROJECT_SOURCE_DIR}/src/${folder})
  endforeach()
endfunction()

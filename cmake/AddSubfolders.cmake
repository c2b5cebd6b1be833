# Adds every direct subfolder of the current source folder that has a
# CMakeLists.txt, in name order, so each component owns its own list of files;
# kbx2_add_subfolders(EXCEPT REGEX) leaves out the folders whose names match.
function(kbx2_add_subfolders)
  cmake_parse_arguments(S "" "EXCEPT" "" ${ARGN})
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(S_EXCEPT AND child MATCHES "${S_EXCEPT}")
      continue()
    endif()
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

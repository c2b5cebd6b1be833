# The standard headers most of the libraries' sources read (the game
# record's header alone brings <functional> and <string>, nine tenths of
# its 90,000 lines) are parsed once a build into a precompiled header,
# which kbx2_standard_headers(TARGET...) has a library or program read
# instead of their text. Rarer and heavy headers (<filesystem>) stay out:
# each source loads the whole header, and a larger one costs the small
# sources more than it saves them.
# Should a target's flags ever part from the header's, the compiler parses
# the text again and -Winvalid-pch (which CMake adds) says so. Under GCC
# only: CMake hands clang the header's absolute path through -Xclang, where
# the compiler cache does not make it relative, so in a fresh clone clang's
# precompiled header and every source reading it would miss the cache.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(source ${PROJECT_BINARY_DIR}/kbx2_standard_headers.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "")
  add_library(kbx2_standard_headers OBJECT ${source})
  target_precompile_headers(kbx2_standard_headers PRIVATE
    <algorithm> <array> <cstdint> <cstdio> <cstring> <functional> <map> <memory> <string> <vector>)
endif()

function(kbx2_standard_headers)
  if(TARGET kbx2_standard_headers)
    foreach(target IN LISTS ARGN)
      target_precompile_headers(${target} REUSE_FROM kbx2_standard_headers)
    endforeach()
  endif()
endfunction()

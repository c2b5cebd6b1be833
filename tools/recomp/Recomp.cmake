# kbx2_recomp(NAME [M68K IMAGE] [Z80 IMAGE] [ENTRIES FILE...] [Z80_ENTRIES FILE...]
#             [HOOKS FILE...] [FILES N] [Z80_BUS CLASS HEADER] [DEPENDS TARGET...])
# translates program images at build time with tools/recomp and makes the
# object library NAME of the routines and the two code tables. A program
# links it instead of `generated` (objects, so the run loops in core find
# the tables whatever the link order). Z80_BUS: the class of the program's
# Z80 bus and its header (from the project's root), called directly.
function(kbx2_recomp name)
  cmake_parse_arguments(R "" "M68K;Z80;FILES" "ENTRIES;Z80_ENTRIES;HOOKS;Z80_BUS;DEPENDS" ${ARGN})
  if(NOT R_FILES)
    set(R_FILES 1)
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${name})
  set(arguments --out ${dir} --files ${R_FILES})
  set(inputs)
  if(R_M68K)
    list(APPEND arguments --m68k ${R_M68K})
    list(APPEND inputs ${R_M68K})
  endif()
  if(R_Z80)
    list(APPEND arguments --z80 ${R_Z80})
    list(APPEND inputs ${R_Z80})
  endif()
  foreach(file IN LISTS R_ENTRIES)
    list(APPEND arguments --entries ${file})
  endforeach()
  foreach(file IN LISTS R_Z80_ENTRIES)
    list(APPEND arguments --z80-entries ${file})
  endforeach()
  foreach(file IN LISTS R_HOOKS)
    list(APPEND arguments --hooks ${file})
  endforeach()
  if(R_Z80_BUS)
    list(GET R_Z80_BUS 0 bus_class)
    list(GET R_Z80_BUS 1 bus_header)
    list(APPEND arguments --z80-bus ${bus_class} --z80-bus-header ${bus_header})
  endif()
  set(sources ${dir}/m68k_table.cpp ${dir}/z80_table.cpp)
  math(EXPR last "${R_FILES} - 1")
  foreach(i RANGE ${last})
    list(APPEND sources ${dir}/m68k_code_${i}.cpp ${dir}/z80_code_${i}.cpp)
  endforeach()
  add_custom_command(OUTPUT ${sources} ${dir}/recomp_m68k.h ${dir}/recomp_z80.h
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND recomp_translator ${arguments}
    DEPENDS recomp_translator ${inputs} ${R_ENTRIES} ${R_Z80_ENTRIES} ${R_HOOKS} ${R_DEPENDS}
    COMMENT "Translating ${name}"
    VERBATIM)
  add_library(${name} OBJECT ${sources})
  target_include_directories(${name} PRIVATE ${dir} ${PROJECT_SOURCE_DIR})
  # generated code: exits share labels and many locals go unused; the
  # registers a routine saves and loads one by one are not worth packing
  # into vectors (the loads that follow such stores stall); GCC 12's store
  # merging joins the byte stores of a Z80 frame's registers wrongly (after
  # LD B,D the record got the old B in D). It carries no debug information
  # even in a build that has it: a fault is found by the address its block's
  # comment gives, and tracking thousands of locals through routines this
  # long took most of the sanitizer build's time.
  target_compile_options(${name} PRIVATE -Wno-unused-label -Wno-unused-variable -fno-tree-slp-vectorize
                                         $<$<CXX_COMPILER_ID:GNU>:-fno-store-merging> -g0)
  # Translated code calls only the bus, the interpreter, hooks and other
  # routines, none of which throws. Built without exceptions, no cleanup
  # path keeps the frame's values alive across every bus call: faster code,
  # and quicker to compile, most of all under the sanitizers.
  target_compile_options(${name} PRIVATE -fno-exceptions)
  # Under the sanitizers GCC spent ten minutes on each long generated source
  # at -O2; unoptimized it takes one. The address checks and the arithmetic
  # ones (shifts, overflow, bounds) stay; the null, alignment and
  # pointer-overflow checks are left out here, since they test each use of
  # the routine's own frame, which lives on the stack, and more than doubled
  # the time. A stray pointer still meets AddressSanitizer at the access.
  # No fuzzer runs translated code: it leaves the fuzz build's coverage out.
  if(KBX2_SANITIZE)
    target_compile_options(${name} PRIVATE -O0 -fno-sanitize=alignment,null,pointer-overflow ${KBX2_NO_COVERAGE})
  endif()
  target_link_libraries(${name} PUBLIC core)
endfunction()

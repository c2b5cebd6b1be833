# Test programs for the emulated processors, assembled or compiled at build
# time from sources in tests/; no binary is kept in the repository.

# The stand-in set: the board's test program as this game's zip (target
# stand_in_zip, tests/board), and a copy whose sound program the native
# driver knows.
set(KBX2_STAND_IN_SET ${PROJECT_BINARY_DIR}/stand_in/mtovj.zip)
set(KBX2_STAND_IN_DRIVER_SET ${PROJECT_BINARY_DIR}/stand_in_driver/mtovj.zip)
# The stand-in game: a program of ours with the game's routines and data at
# the game's addresses (tests/stand_in_game), its image and its set (target
# stand_in_game_zip).
set(KBX2_STAND_IN_GAME_PROGRAM ${PROJECT_BINARY_DIR}/tests/stand_in_game/stand_in_game.bin)
set(KBX2_STAND_IN_GAME ${PROJECT_BINARY_DIR}/stand_in_game/mtovj.zip)

find_program(M68K_AS m68k-linux-gnu-as REQUIRED)
find_program(M68K_LD m68k-linux-gnu-ld REQUIRED)
find_program(M68K_OBJCOPY m68k-linux-gnu-objcopy REQUIRED)
find_program(M68K_GCC m68k-linux-gnu-gcc)
find_program(Z80_ASM z80asm REQUIRED)

# kbx2_m68k_program(NAME SOURCE... [LINK_OPTIONS OPTION...] [DEPENDS FILE...])
# assembles (.s) or compiles (.c) the sources for a plain 68000, links them at
# address 0 (with the linker options given) and writes NAME.bin into the
# current binary folder. A source's own folder and the calling folder are
# searched for the files it includes; DEPENDS names them, so that a change
# to one rebuilds. The target
# NAME depends on the image; the variable NAME_BIN in the caller's scope
# holds its path.
function(kbx2_m68k_program name)
  cmake_parse_arguments(P "" "" "LINK_OPTIONS;DEPENDS" ${ARGN})
  set(objects)
  foreach(source IN LISTS P_UNPARSED_ARGUMENTS)
    get_filename_component(abs ${source} ABSOLUTE)
    get_filename_component(base ${source} NAME_WE)
    get_filename_component(ext ${source} EXT)
    get_filename_component(folder ${abs} DIRECTORY)
    set(obj ${CMAKE_CURRENT_BINARY_DIR}/${name}_${base}.o)
    if(ext STREQUAL ".c")
      add_custom_command(OUTPUT ${obj}
        COMMAND ${M68K_GCC} -m68000 -O2 -fno-reorder-functions -ffreestanding -fno-pic -fno-builtin -nostdlib -c ${abs} -o ${obj}
        DEPENDS ${abs} ${P_DEPENDS} VERBATIM)
    else()
      add_custom_command(OUTPUT ${obj}
        COMMAND ${M68K_AS} -m68000 -I ${folder} -I ${CMAKE_CURRENT_SOURCE_DIR} ${abs} -o ${obj}
        DEPENDS ${abs} ${P_DEPENDS} VERBATIM)
    endif()
    list(APPEND objects ${obj})
  endforeach()
  set(elf ${CMAKE_CURRENT_BINARY_DIR}/${name}.elf)
  set(bin ${CMAKE_CURRENT_BINARY_DIR}/${name}.bin)
  set(libgcc)
  if(M68K_GCC)
    execute_process(COMMAND ${M68K_GCC} -m68000 -print-libgcc-file-name
      OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
  add_custom_command(OUTPUT ${bin}
    COMMAND ${M68K_LD} -Ttext=0 ${P_LINK_OPTIONS} -e 0 -o ${elf} ${objects} ${libgcc}
    COMMAND ${M68K_OBJCOPY} -O binary ${elf} ${bin}
    DEPENDS ${objects} VERBATIM)
  add_custom_target(${name} DEPENDS ${bin})
  set(${name}_BIN ${bin} PARENT_SCOPE)
endfunction()

# kbx2_z80_program(NAME SOURCE) assembles a Z80 source into NAME.bin.
function(kbx2_z80_program name source)
  get_filename_component(abs ${source} ABSOLUTE)
  set(bin ${CMAKE_CURRENT_BINARY_DIR}/${name}.bin)
  add_custom_command(OUTPUT ${bin}
    COMMAND ${Z80_ASM} -i ${abs} -o ${bin}
    DEPENDS ${abs} VERBATIM)
  add_custom_target(${name} DEPENDS ${bin})
  set(${name}_BIN ${bin} PARENT_SCOPE)
endfunction()

# kbx2_beside_tests(TARGET...) marks programs that no test runs (benchmarks,
# picture makers, tools run by hand): the sanitizer build is there for the
# tests and leaves them out of its default build (each stays buildable by
# name); the other builds build them.
function(kbx2_beside_tests)
  if(KBX2_SANITIZE)
    set_target_properties(${ARGN} PROPERTIES EXCLUDE_FROM_ALL TRUE)
  endif()
endfunction()

# kbx2_test(NAME SOURCE... [OWN_CODE_TABLES] [SEPARATE_SOURCES] [LIBS lib...])
# builds a GoogleTest program and registers each of its tests with ctest,
# every test in its own process (in the sanitizer build the program runs
# whole, see kbx2_test_run). The program links the generated code
# tables unless it defines its own (OWN_CODE_TABLES): the runtime in core
# refers to them, and any program may pull the runtime in. Its sources are
# compiled as one (see kbx2_test_sources) unless SEPARATE_SOURCES is given,
# for programs whose files share file-local names.
include(GoogleTest)

# the test bodies themselves are built for a quick build: GoogleTest's macros
# expand to much code that -O2 and the sanitizers make slow to compile, and
# none of it is what is under test (the libraries keep the build's
# optimisation); line tables are enough for a sanitizer's report; no fuzzer
# runs them, so they leave the fuzz build's coverage out
function(kbx2_test_options target)
  target_compile_options(${target} PRIVATE -Og ${KBX2_NO_COVERAGE})
  if(KBX2_SANITIZE)
    target_compile_options(${target} PRIVATE -g1)
  endif()
endfunction()

# GoogleTest's header is parsed once for every test program, into a
# precompiled header that each of them reads instead of the header's text
# (under GCC only, see StandardHeaders.cmake)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(pch_source ${PROJECT_BINARY_DIR}/kbx2_test_pch.cpp)
  file(CONFIGURE OUTPUT ${pch_source} CONTENT "")
  add_library(kbx2_test_pch OBJECT ${pch_source})
  target_link_libraries(kbx2_test_pch PRIVATE GTest::gtest)
  target_precompile_headers(kbx2_test_pch PRIVATE <gtest/gtest.h>)
  kbx2_test_options(kbx2_test_pch)
endif()
function(kbx2_test_read_pch target)
  if(TARGET kbx2_test_pch)
    target_precompile_headers(${target} REUSE_FROM kbx2_test_pch)
  endif()
endfunction()

# A test program's sources from the source tree are compiled as one
# translation unit, a generated file that includes them by their path from
# the project's root (the same text in every checkout, so the compiler
# cache serves a clone in another folder): the project's, SDL's and Dear
# ImGui's headers are read once a program instead of once a source, which
# took most of a test program's build. Two sources of one program therefore
# share a scope: file-local names must differ between them (or the program
# is built with SEPARATE_SOURCES).
function(kbx2_test_sources name out)
  set(sources)
  set(text "// generated by kbx2_test: the sources of ${name}, compiled as one\n")
  foreach(source IN LISTS ARGN)
    get_filename_component(path ${source} ABSOLUTE)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
    if(relative MATCHES "^\\.\\./" OR NOT relative MATCHES "\\.cpp$")
      list(APPEND sources ${source})
    else()
      string(APPEND text "#include \"${relative}\"\n")
    endif()
  endforeach()
  list(LENGTH ARGN count)
  if(count GREATER 1)
    set(whole ${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.cpp)
    file(GENERATE OUTPUT ${whole} CONTENT "${text}")
    list(APPEND sources ${whole})
  else()
    set(sources ${ARGN})
  endif()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

function(kbx2_test name)
  cmake_parse_arguments(T "OWN_CODE_TABLES;SEPARATE_SOURCES" "" "LIBS" ${ARGN})
  set(sources ${T_UNPARSED_ARGUMENTS})
  if(NOT T_SEPARATE_SOURCES)
    kbx2_test_sources(${name} sources ${sources})
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  if(NOT T_OWN_CODE_TABLES)
    target_link_libraries(${name} PRIVATE generated)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  kbx2_test_options(${name})
  kbx2_test_read_pch(${name})
  kbx2_test_run(${name})
endfunction()

# The optimized build runs each test in a process of its own: each holds
# whatever ran before it, or none. The sanitizer build runs each program
# whole, one process, as `ctest -R NAME` names it: the same tests meet the
# same checks (the leak check at exit then covers all of them at once), and
# its process start-up and exit, half a second of processor time under the
# sanitizers and a virtual display's start for the window tests, comes once
# a program instead of once a test. Both builds run the same sources, and
# every program is also run whole there, so a test that leans on what ran
# before it fails in one build or the other. A program on a virtual display
# takes longest: ctest starts it first (the higher cost), so that it does
# not run on alone at the end.
function(kbx2_test_run name)
  if(KBX2_SANITIZE)
    add_test(NAME ${name} COMMAND ${name})
    set(cost 1)
    if(CMAKE_CROSSCOMPILING_EMULATOR)
      set(cost 100)
    endif()
    # a whole program under the sanitizers takes up to minutes
    set_tests_properties(${name} PROPERTIES COST ${cost} TIMEOUT 900)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# kbx2_test_whole(PROGRAM...) runs test programs whole besides test by test,
# for tests of what a process reads or counts once (the test NAME_whole;
# the sanitizer build runs every program whole already).
function(kbx2_test_whole)
  if(NOT KBX2_SANITIZE)
    foreach(program IN LISTS ARGN)
      add_test(NAME ${program}_whole COMMAND ${program})
    endforeach()
  endif()
endfunction()

# kbx2_test_library(NAME SOURCE... [LIBS lib...]) compiles helpers that
# several test programs share once, as the test programs are compiled, into
# a static library they link (LIBS are passed on to them).
function(kbx2_test_library name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  add_library(${name} STATIC ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PUBLIC ${T_LIBS} GTest::gtest)
  kbx2_test_options(${name})
  kbx2_test_read_pch(${name})
endfunction()

# kbx2_test_paths(TARGET NAME PATH [NAME PATH]...) tells a test program, a
# library of test helpers or a benchmark where files of the build or of the
# source tree lie: each NAME is defined as its PATH (a generator expression
# too) from the top of the build, and kbx2test::TestPath(NAME)
# (tests/file/test_paths.h) gives the whole path back at run time. An
# absolute path in a definition would tie the objects to this checkout: a
# clone in another folder would compile them again.
function(kbx2_test_paths target)
  set(pairs ${ARGN})
  set(definitions)
  while(pairs)
    list(POP_FRONT pairs name path)
    list(APPEND definitions "${name}=\"$<PATH:RELATIVE_PATH,${path},${PROJECT_BINARY_DIR}>\"")
  endwhile()
  target_compile_definitions(${target} PRIVATE ${definitions})
endfunction()

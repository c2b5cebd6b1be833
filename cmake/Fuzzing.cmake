# libFuzzer targets. The fuzz build (-DKBX2_FUZZ=ON with clang 16, made by
# scripts/fuzz.sh in build-fuzz) compiles everything with coverage and
# AddressSanitizer + UndefinedBehaviorSanitizer; only the targets asked for
# are built. The normal builds compile each target against a small main that
# runs the files of its corpus once, so the targets keep compiling with GCC
# and the corpus stays a regression test.
option(KBX2_FUZZ "Build libFuzzer targets (clang 16; see scripts/fuzz.sh)" OFF)
if(KBX2_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KBX2_FUZZ needs clang (clang++-16): use scripts/fuzz.sh")
  endif()
  if(KBX2_SANITIZE)
    message(FATAL_ERROR "KBX2_FUZZ brings its own sanitizers: leave KBX2_SANITIZE off")
  endif()
  # line tables only, as usual for fuzzing: a report still names every file
  # and line, and the build spends an eighth less without the locals' debug
  # information
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer -gline-tables-only)
  add_link_options(-fsanitize=address,undefined)
else()
  add_library(fuzz_replay STATIC ${PROJECT_SOURCE_DIR}/tests/fuzz/replay_main.cpp)
endif()

# kbx2_fuzz_target(NAME SOURCE... [LIBS lib...] [SEEDS SOURCE...]) declares the
# fuzzer fuzz_NAME: SOURCE defines LLVMFuzzerTestOneInput. Its seed corpus is
# the folder corpus/NAME beside the calling CMakeLists.txt when there is one,
# and the files the seed generator fuzz_NAME_seeds writes into the folder it
# is given (built from the SEEDS sources, linking LIBS too). In the fuzz build
# both go to build-fuzz/fuzz/; in the normal builds fuzz_NAME replays the
# corpus folder as a test.
function(kbx2_fuzz_target name)
  cmake_parse_arguments(F "" "" "LIBS;SEEDS" ${ARGN})
  set(target fuzz_${name})
  set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
  add_executable(${target} ${F_UNPARSED_ARGUMENTS})
  target_link_libraries(${target} PRIVATE ${F_LIBS})
  if(KBX2_FUZZ)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    if(F_SEEDS)
      add_executable(${target}_seeds ${F_SEEDS})
      target_link_libraries(${target}_seeds PRIVATE ${F_LIBS})
      set_target_properties(${target}_seeds PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    endif()
  else()
    target_link_libraries(${target} PRIVATE fuzz_replay)
    if(IS_DIRECTORY ${corpus})
      add_test(NAME ${target}_corpus COMMAND ${target} ${corpus})
    endif()
  endif()
endfunction()

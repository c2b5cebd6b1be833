# libFuzzer targets. The sanitizer build under clang (scripts/test.sh
# --sanitize configures it with clang 16) is also the fuzz build: the code
# its fuzzers explore, the libraries and programs, carries libFuzzer's
# coverage instrumentation besides AddressSanitizer and
# UndefinedBehaviorSanitizer, and each target links libFuzzer
# (scripts/fuzz.sh runs them). The test programs and translated code leave
# the coverage out (KBX2_NO_COVERAGE): no fuzzer runs them, and it slows
# their build and their run. The other builds compile each target against a
# small main that runs the files of its corpus once, so the targets keep
# compiling with GCC and the corpus stays a regression test.
set(KBX2_FUZZ OFF)
set(KBX2_NO_COVERAGE)
if(KBX2_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(KBX2_FUZZ ON)
  add_compile_options(-fsanitize=fuzzer-no-link)
  set(KBX2_NO_COVERAGE -fno-sanitize=fuzzer-no-link)
else()
  add_library(fuzz_replay STATIC ${PROJECT_SOURCE_DIR}/tests/fuzz/replay_main.cpp)
endif()

# kbx2_fuzz_target(NAME SOURCE... [LIBS lib...] [SEEDS SOURCE...]) declares the
# fuzzer fuzz_NAME: SOURCE defines LLVMFuzzerTestOneInput. Its seed corpus is
# the folder corpus/NAME beside the calling CMakeLists.txt when there is one,
# and the files the seed generator fuzz_NAME_seeds writes into the folder it
# is given (built from the SEEDS sources, linking LIBS too). In the fuzz build
# both go to fuzz/ in the build folder. In every build fuzz_NAME replays the
# corpus folder as a test (libFuzzer's -runs=0 runs each input once).
function(kbx2_fuzz_target name)
  cmake_parse_arguments(F "" "" "LIBS;SEEDS" ${ARGN})
  set(target fuzz_${name})
  set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
  add_executable(${target} ${F_UNPARSED_ARGUMENTS})
  target_link_libraries(${target} PRIVATE ${F_LIBS})
  set(replay)
  if(KBX2_FUZZ)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    set(replay -runs=0)
    if(F_SEEDS)
      add_executable(${target}_seeds ${F_SEEDS})
      target_link_libraries(${target}_seeds PRIVATE ${F_LIBS})
      set_target_properties(${target}_seeds PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    endif()
  else()
    target_link_libraries(${target} PRIVATE fuzz_replay)
  endif()
  if(IS_DIRECTORY ${corpus})
    add_test(NAME ${target}_corpus COMMAND ${target} ${replay} ${corpus})
  endif()
endfunction()

# Runs the sound test's second working for each golden file and fails when
# its output is not the file's content.
#   cmake -DPYTHON=... -DSCRIPT=... -DGOLDEN=... -P sound_test_derivation.cmake
set(cases
  "sound_test_roomy.txt|7 0x40000 0x4000 200 0x4A00 1,2,3,4 24"
  "sound_test_tight.txt|5 0x30400 0x4000 200 0x4A00 1,2,3,4 4")
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 file)
  list(GET parts 1 arguments)
  separate_arguments(arguments)
  execute_process(COMMAND ${PYTHON} ${SCRIPT} ${arguments} OUTPUT_VARIABLE made RESULT_VARIABLE status)
  file(READ ${GOLDEN}/${file} kept)
  if(NOT status EQUAL 0 OR NOT made STREQUAL kept)
    message(FATAL_ERROR "${file} is not what ${SCRIPT} ${arguments} writes")
  endif()
endforeach()

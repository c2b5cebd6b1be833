# Makes a synthetic set from the two programs, extracts its programs and
# checks that each image starts with the program it was made from.
# Variables: MAKE_SET, EXTRACT, PROGRAM, SOUND, WORK, FORM.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output
                  ERROR_VARIABLE error OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN}: status ${status}: ${error}")
  endif()
  set(output ${output} PARENT_SCOPE)
endfunction()

function(expect_prefix image input size)
  file(SIZE ${image} image_size)
  if(NOT image_size EQUAL size)
    message(FATAL_ERROR "${image} holds ${image_size} bytes, not ${size}")
  endif()
  file(SIZE ${input} input_size)
  file(READ ${image} got LIMIT ${input_size} HEX)
  file(READ ${input} want HEX)
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "${image} does not start with ${input}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
run(${MAKE_SET} --out ${WORK} --form ${FORM} --program ${PROGRAM} --z80 ${SOUND})
set(rom_set ${output})
run(${EXTRACT} ${rom_set} ${WORK}/m68k.bin ${WORK}/z80.bin)
expect_prefix(${WORK}/m68k.bin ${PROGRAM} 4194304)  # eight 512 KiB program files
expect_prefix(${WORK}/z80.bin ${SOUND} 32768)       # the fixed part the z80 always sees

# Fails when the build would tie compiled objects to this checkout's folder:
# a compile definition holding a path inside it (kbx2_test_paths gives paths
# from the top of the build instead), or a source the build generated that
# includes files by their whole path (CMake's own unity files do). Either
# makes a clone in another folder compile those objects again, past the
# compiler cache.
#   cmake -DCOMMANDS=compile_commands.json -DSOURCE=<source folder> -P checkout_paths.cmake
file(READ ${COMMANDS} commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
set(found)
foreach(i RANGE ${last})
  # each GET parses the whole text: the entry is taken out once
  string(JSON entry GET "${commands}" ${i})
  string(JSON command GET "${entry}" command)
  string(REGEX MATCHALL "-D[A-Za-z0-9_]+=[^ ]*" definitions "${command}")
  foreach(definition IN LISTS definitions)
    string(FIND "${definition}" "${SOURCE}/" at)
    if(NOT at EQUAL -1)
      string(JSON file GET "${entry}" file)
      list(APPEND found "${file}: ${definition}")
    endif()
  endforeach()
  string(JSON file GET "${entry}" file)
  if(file MATCHES "/Unity/unity_[^/]*$")
    list(APPEND found "${file}: CMake's unity file includes sources by their whole path")
  elseif(file MATCHES "_sources\\.cpp$" AND EXISTS ${file})
    file(READ ${file} text)
    string(FIND "${text}" "${SOURCE}/" at)
    if(NOT at EQUAL -1)
      list(APPEND found "${file}: includes sources by their whole path")
    endif()
  endif()
endforeach()
list(REMOVE_DUPLICATES found)
if(found)
  list(JOIN found "\n  " lines)
  message(FATAL_ERROR "objects tied to ${SOURCE}:\n  ${lines}")
endif()

# The game program's run: command line, frames, states, movies and the
# diagnostic files.
add_library(port_front STATIC options.cpp movie.cpp outputs.cpp state_file.cpp)
target_include_directories(port_front PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(port_front PUBLIC core ZLIB::ZLIB)

# the run object and the program, once the game record, the board's menu
# and SDL are there
if(TARGET recomp AND TARGET game AND TARGET SDL3::SDL3 AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/menu.h)
  add_library(port_run STATIC port.cpp frame.cpp states.cpp menu_actions.cpp shown.cpp headless.cpp)
  target_link_libraries(port_run PUBLIC port_front port_menu recomp game recomp_settings)

  # both programs' executables side by side, so each finds the other
  add_executable(murkel_tovrin main.cpp)
  target_link_libraries(murkel_tovrin PRIVATE port_run generated SDL3::SDL3)
  set_target_properties(murkel_tovrin PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
endif()

# the sound test's generator, records and commands; the frame's steps of
# the sound test and run-ahead
target_sources(port_front PRIVATE sound_test.cpp)
if(TARGET port_run)
  target_sources(port_run PRIVATE frame_extras.cpp)
endif()

# The game program's run: command line, frames, states, movies, the
# diagnostic files and the sound test's generator, records and commands.
add_library(port_front STATIC options.cpp movie.cpp outputs.cpp state_file.cpp sound_test_commands.cpp)
target_include_directories(port_front PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(port_front PUBLIC core ZLIB::ZLIB)

# the run object (no SDL): start and end, frames, run-ahead, the sound
# test's frame step, states, the menu's actions, the shown picture
add_library(port_run STATIC
  port.cpp frame.cpp states.cpp menu_actions.cpp shown.cpp headless.cpp run_ahead.cpp sound_test_frame.cpp)
target_link_libraries(port_run PUBLIC port_front port_menu recomp game recomp_settings)
kbx2_standard_headers(port_front port_run)

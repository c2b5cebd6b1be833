# The game program's run: command line, frames, states, movies and the
# diagnostic files.
add_library(port_front STATIC options.cpp movie.cpp outputs.cpp state_file.cpp)
target_include_directories(port_front PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(port_front PUBLIC core ZLIB::ZLIB)

# the run object (no SDL), and the program's course with its bare start
add_library(port_run STATIC port.cpp frame.cpp states.cpp menu_actions.cpp shown.cpp headless.cpp)
target_link_libraries(port_run PUBLIC port_front port_menu recomp game recomp_settings)
add_library(port_program STATIC program.cpp)
target_link_libraries(port_program PUBLIC port_run SDL3::SDL3)

# both programs' executables side by side, so each finds the other
add_executable(murkel_tovrin main.cpp)
target_link_libraries(murkel_tovrin PRIVATE port_program generated)
set_target_properties(murkel_tovrin PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

# the sound test's generator, records and commands; the frame's steps of
# the sound test and run-ahead
target_sources(port_front PRIVATE sound_test.cpp)
target_sources(port_run PRIVATE frame_extras.cpp)

# The game program's run: command line, frames, states, movies and the
# diagnostic files.
add_library(port_front STATIC options.cpp movie.cpp outputs.cpp state_file.cpp)
target_include_directories(port_front PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(port_front PUBLIC core ZLIB::ZLIB)

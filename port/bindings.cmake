# the input table and the bindings reader, shared by the game program and the
# launcher; SDL names the keys, buttons and axes (and gives the per-user
# folder both look in)
add_library(port_bindings STATIC bindings.cpp user_folder.cpp)
target_include_directories(port_bindings PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(port_bindings PUBLIC SDL3::SDL3 recomp_settings)
kbx2_standard_headers(port_bindings)

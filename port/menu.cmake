# the in-game menu of the board, the front end's features and the HUD
# drawing; no SDL
add_library(port_menu STATIC features.cpp hud.cpp menu.cpp)
target_include_directories(port_menu PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(port_menu PUBLIC recomp)
kbx2_standard_headers(port_menu)

# SDL3 and Dear ImGui, built by scripts/setup.sh from Debian's source packages
# into a cache outside the work tree, one folder per pinned version. Gives the
# targets SDL3::SDL3 (the static SDL3) and imgui::imgui (Dear ImGui's core with
# its SDL3 platform and SDL_Renderer back ends). core/ and recomp/ link neither.

# the pins are the set-up script's own
set(setup_script ${PROJECT_SOURCE_DIR}/scripts/setup.sh)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${setup_script})
file(STRINGS ${setup_script} pins REGEX "^(sdl3|imgui)_version=")
foreach(pin IN LISTS pins)
  string(REGEX MATCH "^([a-z0-9]+)_version=(.+)$" matched ${pin})
  set(${CMAKE_MATCH_1}_version ${CMAKE_MATCH_2})
endforeach()
if(NOT sdl3_version OR NOT imgui_version)
  message(FATAL_ERROR "scripts/setup.sh names no SDL3 or Dear ImGui version")
endif()

if(NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(deps_cache $ENV{XDG_CACHE_HOME}/murkel_tovrin)
else()
  set(deps_cache $ENV{HOME}/.cache/murkel_tovrin)
endif()
set(sdl3_prefix ${deps_cache}/sdl3-${sdl3_version})
set(imgui_prefix ${deps_cache}/imgui-${imgui_version}-sdl3-${sdl3_version})
if(NOT EXISTS ${sdl3_prefix}/lib/libSDL3.a OR NOT EXISTS ${imgui_prefix}/lib/libimgui.a)
  message(FATAL_ERROR "SDL3 ${sdl3_version} and Dear ImGui ${imgui_version} are not built in "
    "${deps_cache}: run scripts/setup.sh")
endif()

string(REGEX MATCH "^[0-9.]+" sdl3_release ${sdl3_version})
find_package(SDL3 ${sdl3_release} EXACT CONFIG REQUIRED COMPONENTS SDL3-static
  PATHS ${sdl3_prefix} NO_DEFAULT_PATH)

add_library(imgui::imgui STATIC IMPORTED)
set_target_properties(imgui::imgui PROPERTIES
  IMPORTED_LOCATION ${imgui_prefix}/lib/libimgui.a
  INTERFACE_INCLUDE_DIRECTORIES ${imgui_prefix}/include/imgui
  INTERFACE_LINK_LIBRARIES SDL3::SDL3)

# The game window: what it decides (no SDL calls), its shaders, the
# presenter and the windowed loop.

add_library(port_window_logic STATIC picture_fit.cpp window_input.cpp window_pace.cpp window_size.cpp)
target_include_directories(port_window_logic PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(port_window_logic PUBLIC port_bindings)
kbx2_standard_headers(port_window_logic)

# The shaders: GLSL compiled to SPIR-V 1.0, checked, turned into Metal's
# shading language, and both kept in the program.
find_program(GLSLANG_VALIDATOR glslangValidator REQUIRED)
find_program(SPIRV_VAL spirv-val REQUIRED)
find_program(SPIRV_CROSS spirv-cross REQUIRED)
set(shader_dir ${CMAKE_CURRENT_BINARY_DIR}/shaders)
set(shader_list)
set(shader_files)
foreach(stage vert frag)
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/shaders/picture.${stage})
  set(spirv ${shader_dir}/picture.${stage}.spv)
  set(msl ${shader_dir}/picture.${stage}.msl)
  add_custom_command(OUTPUT ${spirv} ${msl}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${shader_dir}
    COMMAND ${GLSLANG_VALIDATOR} --quiet -V --target-env vulkan1.0 -o ${spirv} ${source}
    COMMAND ${SPIRV_VAL} --target-env vulkan1.0 ${spirv}
    COMMAND ${SPIRV_CROSS} ${spirv} --msl --msl-decoration-binding --output ${msl}
    DEPENDS ${source} VERBATIM)
  list(APPEND shader_files ${spirv} ${msl})
endforeach()
list(APPEND shader_list PictureVertex,${shader_dir}/picture.vert.spv,${shader_dir}/picture.vert.msl
                        PictureFragment,${shader_dir}/picture.frag.spv,${shader_dir}/picture.frag.msl)
add_custom_command(OUTPUT ${shader_dir}/shaders.cpp
  COMMAND ${CMAKE_COMMAND} -DOUT=${shader_dir}/shaders.cpp "-DSHADERS=${shader_list}"
          -P ${CMAKE_CURRENT_SOURCE_DIR}/shaders/embed.cmake
  DEPENDS ${shader_files} ${CMAKE_CURRENT_SOURCE_DIR}/shaders/embed.cmake VERBATIM)
add_library(port_shaders STATIC ${shader_dir}/shaders.cpp)
target_include_directories(port_shaders PUBLIC ${PROJECT_SOURCE_DIR})
set(PORT_SHADER_DIR ${shader_dir} PARENT_SCOPE)

# the presenter: SDL's GPU API or its renderer
add_library(port_presenter STATIC presenter.cpp presenter_render.cpp)
target_include_directories(port_presenter PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(port_presenter PUBLIC SDL3::SDL3 port_window_logic port_shaders)
kbx2_standard_headers(port_presenter)

# the program's course with its bare start, the windowed loop and
# --present-test
add_library(port_program STATIC program.cpp window.cpp present_to_png.cpp)
target_link_libraries(port_program PUBLIC port_run port_presenter SDL3::SDL3)
kbx2_standard_headers(port_program)

# both programs' executables side by side, so each finds the other
add_executable(murkel_tovrin main.cpp)
target_link_libraries(murkel_tovrin PRIVATE port_program generated)
set_target_properties(murkel_tovrin PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

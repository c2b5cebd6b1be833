# Writes a C++ file that holds the compiled shaders as constant data:
#   cmake -DOUT=shaders.cpp -DSHADERS=Name,module.spv,text.msl;... -P embed.cmake
# sixteen bytes a line
string(REPEAT "0x..," 16 line_of_bytes)
set(body "// written by the build from port/shaders/: do not edit\n#include \"port/shaders.h\"\n\nnamespace port {\n")
foreach(shader IN LISTS SHADERS)
  string(REPLACE "," ";" parts "${shader}")
  list(GET parts 0 name)
  list(GET parts 1 spirv)
  list(GET parts 2 msl)
  file(READ ${spirv} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR spirv_size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(${line_of_bytes})" "\\1\n  " bytes "${bytes}")
  file(READ ${msl} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR msl_size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," text "${hex}")
  string(REGEX REPLACE "(${line_of_bytes})" "\\1\n  " text "${text}")
  string(APPEND body "\nnamespace {\nconst uint8_t k${name}Spirv[] = {\n  ${bytes}};\n"
                     "const char k${name}Msl[] = {\n  ${text}0};\n}  // namespace\n"
                     "const ShaderCode k${name}Shader = {k${name}Spirv, ${spirv_size}, k${name}Msl, ${msl_size}};\n")
endforeach()
string(APPEND body "\n}  // namespace port\n")
file(WRITE ${OUT}.new "${body}")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)

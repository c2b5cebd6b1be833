// The presenter's two shaders, compiled from port/shaders/ at build time:
// SPIR-V 1.0 modules (entry point "main") and their Metal shading-language
// texts (entry point "main0").
#pragma once

#include <cstddef>
#include <cstdint>

namespace port {

struct ShaderCode {
  const uint8_t* spirv;
  size_t spirv_size;
  const char* msl;  // ends with a 0
  size_t msl_size;  // without the 0
};

// shaders.cpp, written by the build
extern const ShaderCode kPictureVertexShader;
extern const ShaderCode kPictureFragmentShader;

}  // namespace port

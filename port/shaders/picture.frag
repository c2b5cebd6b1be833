#version 450
// sharp bilinear: each picture pixel a crisp block; only the outer
// 0.5 / scale of each side ramps to the neighbour, over one output pixel

layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 colour;

// SDL's GPU layout for fragment shaders: sampled textures in set 2,
// uniform buffers in set 3
layout(set = 2, binding = 0) uniform sampler2D picture;
layout(set = 3, binding = 0) uniform Sizes {
  vec2 size;   // the picture texture in pixels
  vec2 scale;  // output pixels a picture pixel covers (1 when smooth)
};

void main() {
  vec2 at = uv * size;
  vec2 pixel = floor(at);
  vec2 within = at - pixel - 0.5;
  vec2 s = max(scale, vec2(1.0));
  vec2 middle = 0.5 - 0.5 / s;
  vec2 blend = (within - clamp(within, -middle, middle)) * s;
  colour = vec4(texture(picture, (pixel + 0.5 + blend) / size).rgb, 1.0);
}

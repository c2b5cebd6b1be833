#version 450
// one triangle over the whole viewport, from the vertex index alone: its
// corners are uv (0, 0), (2, 0), (0, 2), of which the viewport shows 0..1

layout(location = 0) out vec2 uv;

void main() {
  uv = vec2(float((gl_VertexIndex << 1) & 2), float(gl_VertexIndex & 2));
  gl_Position = vec4(uv * 2.0 - 1.0, 0.0, 1.0);
  uv.y = 1.0 - uv.y;
}

// The picture as the presenter's fragment shader draws it, computed on the
// processor: the golden that both presentation paths are held against.
#pragma once

#include <SDL3/SDL_rect.h>

#include <cstdint>
#include <string>
#include <vector>

#include "port/display.h"
#include "port/window_logic.h"

namespace port {

// What a pixel of the output is, for comparing.
enum class Place : uint8_t {
  kOutside,  // black
  kEdge,     // the rectangle's border runs through it
  kBlock,    // the middle of a picture pixel: its colour exactly
  kSeam,     // blended with a neighbour
};

struct Reference {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // as read back: red in bits 0-7, alpha 0xFF on top
  std::vector<Place> places;
  std::vector<uint32_t> low, high;  // per pixel, the least and most of each channel around it
};

// Draws w x h pixels into an out_w x out_h output at `rect` as the shader
// would: uniforms as the presenter sets them, a linear sampler clamped to
// the edge, black outside.
Reference SharpReference(const uint32_t* pixels, int w, int h, int out_w, int out_h, const SDL_FRect& rect,
                         Scaling scaling);

// Compares an output with the reference. Blocks must match exactly (a
// block within `margin` pixels of a seam counts as a seam); seams must be
// within `tolerance` of the reference, or, when `between` is set, between
// the colours of the picture pixels around them; outside must be black;
// edges are not compared. Empty when they agree, else the first few
// differences.
std::string CompareWithReference(const Reference& reference, const std::vector<uint32_t>& output, int margin,
                                 int tolerance, bool between);

// A test picture in which every pixel has a colour of its own.
std::vector<uint32_t> NoisePicture(int w, int h, uint32_t seed);

}  // namespace port

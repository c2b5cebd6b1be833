// The kit's process-wide state, shared by its files (not for callers: they
// use ui.h). One instance, main thread only, alive until exit.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "imgui.h"

struct ImDrawList;
struct ImFont;

namespace ui {

struct OpenCard {
  bool open = false;
  ImDrawList* draw_list = nullptr;
  ImVec2 corner;                 // the cursor when the card was opened, screen pixels
  float width = 0;               // the page's content width, pixels
};

struct KitState {
  bool dark = false;             // light palette until set_dark
  float scale = 1.0f;            // set only by apply_style
  float time_step = 0;           // seconds, set by begin_frame
  int frames_left = 0;           // further frames callers asked for
  bool animating = false;        // another frame must follow the one being drawn
  bool focus_request = false;    // the next focusable widget takes the focus
  std::unordered_map<uint32_t, float> values;  // animated values by key; never removed
  ImFont* fonts[2] = {};         // regular, semibold
  OpenCard card;
};

KitState& kit();  // clock.cpp

// text.cpp: the top of a line of the current font centred in a box
// box_points high whose top is at top, rounded to a whole pixel.
float centred_text_top(float top, float box_points);
// text.cpp: draws s with the current font at pos (screen pixels), rounded.
void draw_text(ImVec2 pos, ImU32 colour, const char* begin, const char* end);

}  // namespace ui

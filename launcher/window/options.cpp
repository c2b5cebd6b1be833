// The launcher's command line and the tables of its press sequences.
#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_keycode.h>

#include <array>
#include <cstdio>
#include <cstring>

#include "launcher/window/window.h"

namespace launcher {

// sscanf stops after the second number and ignores what follows, so "800x600x2" reads as 800 by
// 600.
bool parse_size(const std::string& text, int& width, int& height) {
  int w = 0, h = 0;
  if (std::sscanf(text.c_str(), "%dx%d", &w, &h) != 2) return false;
  // larger sides would overflow the pixel size once scaled
  if (w < 320 || h < 240 || w > kLargestSide || h > kLargestSide) return false;
  width = w;
  height = h;
  return true;
}

Options parse_options(int argc, const char* const* argv) {
  Options options;
  for (int i = 1; i < argc; i++) {
    const std::string argument = argv[i];
    const bool has_value = i + 1 < argc;
    if (argument == "--play") {
      options.play = true;
    } else if (argument == "--screenshot" && has_value) {
      // The index steps over the value, so a value that looks like an option is not scanned as
      // one: "--press --play" takes "--play" as the sequence and leaves play false.
      options.screenshot = argv[++i];
    } else if (argument == "--size" && has_value) {
      // A refused size also discards an earlier good one: "--size 800x600 --size 10x10" ends at
      // 980 by 660. These two numbers repeat the defaults in Options and must change with them.
      if (!parse_size(argv[++i], options.width, options.height)) {
        options.width = 980;
        options.height = 660;
      }
    } else if (argument == "--press" && has_value) {
      options.press = argv[++i];
      options.pressing = true;
    }
  }
  return options;
}

bool press_key_for(char c, PressKey& key) {
  // arrows carry their scancode with bit 30 as the key code
  auto arrow = [&](SDL_Scancode scancode) {
    key = {scancode, SDL_SCANCODE_TO_KEYCODE(scancode), SDL_KMOD_NONE};
    return true;
  };
  switch (c) {
    case 'u': return arrow(SDL_SCANCODE_UP);
    case 'd': return arrow(SDL_SCANCODE_DOWN);
    case 'l': return arrow(SDL_SCANCODE_LEFT);
    case 'r': return arrow(SDL_SCANCODE_RIGHT);
    case 'e': key = {SDL_SCANCODE_RETURN, SDLK_RETURN, SDL_KMOD_NONE}; return true;
    case 's': key = {SDL_SCANCODE_SPACE, SDLK_SPACE, SDL_KMOD_NONE}; return true;
    case 'x': key = {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, SDL_KMOD_NONE}; return true;
    // Ctrl travels as the modifier of F itself; the table yields no separate key for it.
    case 'f': key = {SDL_SCANCODE_F, SDLK_F, SDL_KMOD_LCTRL}; return true;
    default: return false;
  }
}

// Case decides the device: 'd' is the down arrow, 'D' the d-pad's down. The two tables share no
// character, so a character names one input at most.
int press_button_for(char c) {
  switch (c) {
    case 'A': return SDL_GAMEPAD_BUTTON_SOUTH;
    case 'B': return SDL_GAMEPAD_BUTTON_EAST;
    case '[': return SDL_GAMEPAD_BUTTON_LEFT_SHOULDER;
    case ']': return SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER;
    case 'U': return SDL_GAMEPAD_BUTTON_DPAD_UP;
    case 'D': return SDL_GAMEPAD_BUTTON_DPAD_DOWN;
    case 'L': return SDL_GAMEPAD_BUTTON_DPAD_LEFT;
    case 'R': return SDL_GAMEPAD_BUTTON_DPAD_RIGHT;
    default: return -1;
  }
}

bool needs_virtual_gamepad(const std::string& sequence) {
  for (char c : sequence) {
    // South is button 0, so the test has to let zero through.
    if (press_button_for(c) >= 0) return true;
  }
  return false;
}

const char* typed_text(unsigned char c) {
  // queued text events point here, so their text outlives the queue
  static const std::array<std::array<char, 2>, 256> table = [] {
    std::array<std::array<char, 2>, 256> built{};
    for (int i = 0; i < 256; i++) built[i] = {char(i), 0};
    return built;
  }();
  // An unsigned char reaches exactly the 256 entries, so the index needs no check; byte 0 gives an
  // empty string.
  return table[c].data();
}

}  // namespace launcher

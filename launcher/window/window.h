// The launcher program: its command line, the main loop that draws the
// window only when something changed (or saves every page as a picture, or
// plays a scripted sequence of presses into it), and the helpers of the
// in-app file browser. The window's contents are the App's member functions
// (frame, navigation, sidebar, page, the pages and the browser), defined in
// this folder too.
#pragma once

#include <SDL3/SDL_joystick.h>
#include <SDL3/SDL_scancode.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "launcher/app.h"

struct SDL_Renderer;
struct SDL_Gamepad;
struct ImGuiContext;

namespace launcher {

// options.cpp: the command line and the press sequence's tables.

struct Options {
  int width = 980;  // the window in points
  int height = 660;
  std::string screenshot;  // prefix of the pictures; empty: not a screenshot run
  std::string press;       // the sequence played into the window
  bool pressing = false;   // --press was given with a value
  bool play = false;       // start the game without a window
};

// Scans left to right; unknown arguments and a value option without its
// value are ignored; a value option always takes the argument after it.
Options parse_options(int argc, const char* const* argv);
// "%dx%d" with at least 320 x 240 (and at most kLargestSide a side); false
// leaves width and height as they were.
constexpr int kLargestSide = 16384;
bool parse_size(const std::string& text, int& width, int& height);

// A keyboard character of the press sequence.
struct PressKey {
  SDL_Scancode scancode;
  SDL_Keycode key;
  SDL_Keymod mod;
};
// u d l r e s x f as arrows, Return, Space, Escape and Ctrl+F; false for others
bool press_key_for(char c, PressKey& key);
// A B [ ] U D L R as SDL gamepad buttons; -1 for others
int press_button_for(char c);
// whether the sequence holds a gamepad character (then a virtual gamepad is attached)
bool needs_virtual_gamepad(const std::string& sequence);
// "c" for byte c: the text of a typed character, valid for the whole run
const char* typed_text(unsigned char c);

// main_loop.cpp: the loop's state and its three phases.

// The renderer's whole target as a PNG file; nothing when it cannot be read.
// False with a message when the file cannot be written.
bool save_picture(SDL_Renderer* renderer, const std::string& path, std::string& message);
// Attaches the virtual "Test gamepad" (6 axes, 26 buttons numbered as SDL's
// gamepad buttons); its id, 0 when SDL refuses.
SDL_JoystickID attach_test_gamepad();
// Queues a keyboard character's key event for the window, or sets a gamepad
// character's button of the virtual gamepad (none: nothing); down or up.
void press_key(SDL_Window* window, SDL_Joystick* gamepad, char c, bool down);

struct Loop {
  Options options;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  ImGuiContext* context = nullptr;
  std::unique_ptr<App> app;
  int32_t counter = 0;        // drawn frames within the current shot or press step
  size_t press_position = 0;  // next character of the press sequence
  bool typing = false;        // inside a quoted stretch
  int shot = 0;               // the page whose picture is next
  uint64_t last_frame = 0;    // SDL_GetTicksNS at the start of the last drawn frame
  SDL_Joystick* gamepad = nullptr;  // the virtual "Test gamepad"
  SDL_JoystickID gamepad_id = 0;
  bool last_turn = false;
  int status = 0;  // the program's: 1 once a screenshot could not be written
  // tests and benchmarks: the longest idle wait, and vsync
  int wait_ms = 250;
  bool vsync = true;
  int frames_drawn = 0;  // every frame drawn, for tests and benchmarks
  // tests: called just before App::frame (false) and just after it (true)
  std::function<void(bool after)> frame_hook;
  // tests: a start-up failure printed instead of shown in a box that waits
  // for a click
  bool error_box = true;
};

// SDL, the window, the renderer, Dear ImGui, the kit and the App; the window
// shown unless a screenshot run. False (an error box shown) when SDL, the
// window or the renderer cannot be made: the program's status is then 1.
bool start_window(Loop& loop, const Options& options);
// One turn: events, then at most one frame. False once the loop is over.
bool turn(Loop& loop);
// Dear ImGui, the renderer, the window and SDL, then the App.
void shut_down(Loop& loop);
// The whole program: options, metadata, --play or the window. Its status.
int run_launcher(int argc, const char* const* argv);

// controllers_page.cpp: the gamepad chips' label for an SDL gamepad name
// (null when it has none); the chips' texts; the TEST card's two lines for a
// gamepad.
const char* pad_label(const std::string& name);
std::string key_chip_text(int key);
std::string pad_chip_text(recomp::PadInput input);
std::string held_buttons(SDL_Gamepad* gamepad);
std::string stick_line(SDL_Gamepad* gamepad);

// browser.cpp: the listing's order (folders first, then names compared
// byte by byte lower-cased, the shorter prefix first).
bool folder_entry_before(const BrowserEntry& a, const BrowserEntry& b);

}  // namespace launcher

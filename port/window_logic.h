// What the game window decides, apart from SDL's calls: where the picture
// goes and how it is scaled, how large the window is, what keys and buttons
// do, the players' input words and the menu's presses, the sound queue and
// the pace. The window loop gathers SDL's answers into the snapshots below,
// hands them here, and carries out what comes back; nothing here calls SDL
// (its headers give the types and the numbers of keys and buttons).
#pragma once

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_scancode.h>

#include <cstdint>
#include <string>

#include "core/video/video.h"
#include "port/bindings.h"
#include "port/display.h"

namespace port {

// ---- picture_fit.cpp: the picture's shape, place and scaling

// The width-to-height ratio the picture is shown at: the fill ratio for
// Fill, width / height for square pixels, and for 4:3 the board's monitor
// (4:3 at 384 columns, 16:9 at 512).
float PictureShape(int width, int height, Shape shape, float fill);

// The picture's rectangle, in output pixels, in an output of out_w x out_h.
SDL_FRect FitPicture(int out_w, int out_h, int picture_w, int picture_h, Shape shape, Scaling scaling);

// The fragment shader's uniform block `Sizes`, 16 bytes: the picture
// texture's size, and how many output pixels one picture pixel covers.
struct PictureSizes {
  float size[2];
  float scale[2];
};
static_assert(sizeof(PictureSizes) == 16);
PictureSizes PictureUniforms(const SDL_FRect& rect, int texture_w, int texture_h, Scaling scaling);

// The renderer path's whole enlargement factor before its linear scaling,
// 1 to 8.
int Enlargement(const SDL_FRect& rect, int picture_h);

// ---- window_size.cpp: the window's size, the GPU wish

// --scale when above 0, else the Display page's window size.
int WindowScale(int option_scale, int window_size);
// The game's picture width clamped to 384..512; 384 without the hook.
int PictureWidth(int (*picture_width)());

struct WindowArea {
  int width = 0;
  int height = 0;
};
// The window for a picture of width w shown `height` lines high.
WindowArea WindowFor(int height, int picture_w, Shape shape);

// What the window was last sized for; a change of any of the three sizes
// it again (widescreen widens it at the same height; a new scale takes
// scale x the picture's lines), unless it is full screen or maximized.
struct SizedFor {
  int picture_w = 0;
  Shape shape{};
  int scale = 0;
};
// True with the new size in `area` when the window is to be resized.
bool Resize(SizedFor& sized, int picture_w, Shape shape, int scale, bool full_or_maximized, int height,
            WindowArea& area);

// SDL's GPU API unless --renderer sdl, or the dummy video driver.
bool GpuWanted(const std::string& renderer, const char* video_driver);

// ---- window_input.cpp: keys, buttons, input words, menu presses

// The front end's answer to a key or a pad button going down.
enum class WindowKey {
  kNone,
  kMenu,        // open or close the in-game menu
  kSaveState,   // F5: the current slot
  kLoadState,   // F9
  kSlotDown,    // F6
  kSlotUp,      // F7
  kStop,        // p: stop or go on
  kStep,        // o: one frame
  kSlower,      // -
  kFaster,      // =
  kCommand1,    // the game commands of command key 1
  kCommand2,
  kFullScreen,  // Alt+Return, F11
  kTestSwitch,  // F2
};

WindowKey KeyEffect(SDL_Scancode key, bool repeat, bool alt, bool menu_open, const Bindings& bindings,
                    int inputs);
WindowKey PadButtonEffect(int button, bool menu_open, const Bindings& bindings, int inputs);

// F6 and F7: slots 1 to 9, wrapping.
int SlotDown(int slot);
int SlotUp(int slot);

// The bit of action row `row` in a player's input word.
uint16_t InputBit(int row);

// One open gamepad as the turn saw it.
struct PadState {
  bool buttons[SDL_GAMEPAD_BUTTON_COUNT] = {};
  int16_t axes[SDL_GAMEPAD_AXIS_COUNT] = {};
};

// The turn's keyboard and pads: SDL's keyboard state, either Alt held, and
// every open pad in the order they were added.
struct InputSnapshot {
  const bool* keys = nullptr;
  int key_count = 0;
  bool alt = false;
  const PadState* pads = nullptr;
  int pad_count = 0;
};

// What the live input keeps from one turn to the next.
struct InputMemory {
  uint16_t combined = 0;  // both players' words OR-ed
  uint8_t buttons = 0;    // the menu buttons held
  bool chord = false;     // start and back held together on a player's pad
  uint16_t held = 0;      // bits kept from the game until released
  int trigger = 0;        // turns the left trigger has been held while stopped
};

// Keys and pads reach the game unless a movie replays or made-up input
// plays (the menu's keys still work).
bool LiveInput(const std::string& movie, bool auto_input);

// One turn's live input, in two halves: Read before the chord may open or
// close the menu, Settle after it.
struct TurnInput {
  uint16_t words[2] = {};  // the players' words before the held mask
  bool alt = false;        // while Alt is held `service` keeps its value
  bool service = false;
  bool step = false;         // the left trigger asks for one frame
  bool toggle_menu = false;  // the chord has just been pressed
  uint16_t combined = 0;
  uint8_t buttons = 0;
  uint8_t presses = 0;        // menu buttons pressed this turn
  bool clear_status = false;  // a game bit pressed with the menu open and no press
  uint16_t input[2] = {};     // what reaches the game
};

TurnInput ReadInput(InputMemory& memory, const InputSnapshot& snapshot, const Bindings& bindings, int inputs,
                    bool menu_open, bool paused);
void SettleInput(InputMemory& memory, TurnInput& turn, bool menu_open);

// ---- window_pace.cpp: the sound queue and the pace

constexpr uint64_t kTickNs = 16768000;
constexpr uint64_t kLateNs = 100000000;

// The queue's figures between two audio log lines.
struct QueueWatch {
  double least = 1.0;
  int clears = 0;
};
struct QueueStep {
  double waiting = 0;  // seconds of sound queued (times the slow-motion factor)
  bool clear = false;  // more than 0.11 s: throw it away
  float ratio = 1;     // the stream's playback ratio
};
QueueStep QueueControl(QueueWatch& watch, int queued_bytes, int slow);

struct PaceStep {
  uint64_t deadline = 0;
  bool wait = false;  // wait until the deadline
};
PaceStep Pace(uint64_t deadline, uint64_t now);

}  // namespace port

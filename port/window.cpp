// The game window: SDL's video, audio and gamepads, a resizable window and
// the presenter, and a turn a screen tick until the player quits. Each turn
// gathers what SDL says into snapshots, lets window_logic decide, and
// carries it out: the keys' and buttons' effects, the players' input words,
// the in-game menu or a tick of the game, the sound queue, the picture and
// the pace.
#include "port/window.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "port/bindings.h"
#include "port/display.h"
#include "port/port.h"
#include "port/presenter.h"
#include "port/window_logic.h"
#include "recomp/game.h"

namespace port {

namespace {

// What the loop keeps from turn to turn, and releases in any case.
struct Window {
  explicit Window(Port& run) : port(run) {}
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  // Releases in reverse order of dependence: the presenter closes before the window it draws to,
  // and SDL_Quit comes last. The checks let a start that failed halfway leave through the same
  // path.
  ~Window() {
    for (SDL_Gamepad* pad : pads) SDL_CloseGamepad(pad);
    if (stream) SDL_DestroyAudioStream(stream);
    presenter.Close();
    if (window) SDL_DestroyWindow(window);
    if (sdl) SDL_Quit();
  }

  Port& port;
  bool sdl = false;
  SDL_Window* window = nullptr;
  Presenter presenter;
  SDL_AudioStream* stream = nullptr;
  bool audio_log = false;

  std::vector<SDL_Gamepad*> pads;  // in the order they were added
  // Runs parallel to pads: LiveInputTurn indexes both with the same number, so they must change
  // length together.
  std::vector<PadState> pad_states;
  // When the next picture is due, in SDL_GetTicksNS time.
  uint64_t deadline = 0;

  std::vector<uint32_t> background;  // the shown picture, enlarged, when the menu opened
  unsigned background_w = 0, background_h = 0;
  std::vector<uint32_t> menu_picture;
  // Set when the menu has to be composed again; Turn clears it after drawing, so an unchanged menu
  // is only shown again.
  bool dirty = false;
  std::vector<uint32_t> shown;

  InputMemory input;
  bool silent = false;  // the gain in force is 0
  QueueWatch queue;
  SizedFor sized;

  bool MenuOpen() const { return port.menu.engine.open; }

  // Opening first takes the picture that will lie behind the menu, then marks it dirty, so that
  // the next menu turn composes a fresh picture instead of showing the last menu's.
  void ToggleMenu() {
    if (MenuOpen()) {
      port.menu.engine.open = false;
      return;
    }
    port.MenuPicture(background, background_w, background_h);
    dirty = true;
    port.menu.Open(true);
  }

  // Carries out one key's or button's effect. Cases that change something the menu may show leave
  // by break, to reach the redraw below; the others return. A state that fails to save or load is
  // reported on standard error and the loop goes on.
  void Carry(WindowKey effect) {
    const int slot = port.menu.engine.slot;
    std::string message;
    switch (effect) {
      case WindowKey::kNone: return;
      case WindowKey::kMenu: ToggleMenu(); return;
      case WindowKey::kSaveState:
        if (!port.SaveState(port.StatePath(slot), message)) std::fprintf(stderr, "state %d: %s\n", slot, message.c_str());
        return;
      case WindowKey::kLoadState:
        if (!port.LoadState(port.StatePath(slot), message)) std::fprintf(stderr, "state %d: %s\n", slot, message.c_str());
        return;
      case WindowKey::kSlotDown: port.menu.engine.slot = SlotDown(slot); break;
      case WindowKey::kSlotUp: port.menu.engine.slot = SlotUp(slot); break;
      case WindowKey::kStop: port.Key('p', 0); break;
      case WindowKey::kStep: port.Key('o', 0); break;
      case WindowKey::kSlower: port.Key('-', 0); break;
      case WindowKey::kFaster: port.Key('=', 0); break;
      case WindowKey::kCommand1: port.Key('k', 1); break;
      case WindowKey::kCommand2: port.Key('k', 2); break;
      case WindowKey::kFullScreen:
        SDL_SetWindowFullscreen(window, (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) == 0);
        break;
      case WindowKey::kTestSwitch: port.test = !port.test; break;
    }
    // the open menu shows the slot and the speed
    if (MenuOpen()) dirty = true;
  }

  // every pending event; false when the window is to close
  bool Events() {
    // The queue is emptied even after a quit event. Turn acts on the false result only at its end,
    // so the last turn is still carried through.
    const Bindings& bindings = BindingsInForce;
    const int inputs = BindingTable().count;
    bool quit = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      switch (event.type) {
        case SDL_EVENT_QUIT: quit = true; break;
        case SDL_EVENT_KEY_DOWN:
          Carry(KeyEffect(event.key.scancode, event.key.repeat, (SDL_GetModState() & SDL_KMOD_ALT) != 0,
                          MenuOpen(), bindings, inputs));
          break;
        case SDL_EVENT_GAMEPAD_BUTTON_DOWN:
          Carry(PadButtonEffect(event.gbutton.button, MenuOpen(), bindings, inputs));
          break;
        case SDL_EVENT_GAMEPAD_ADDED:
          // SDL also sends this event for pads connected before the start, so no separate search
          // is needed. A pad that does not open is left out of the list.
          if (SDL_Gamepad* pad = SDL_OpenGamepad(event.gdevice.which)) {
            pads.push_back(pad);
            pad_states.resize(pads.size());
          }
          break;
        case SDL_EVENT_GAMEPAD_REMOVED:
          for (size_t i = 0; i < pads.size(); i++) {
            if (SDL_GetGamepadID(pads[i]) == event.gdevice.which) {
              SDL_CloseGamepad(pads[i]);
              // Later pads move down one place, and the first two are the players': if the first
              // of three goes, the second becomes player 1's and the third player 2's. Resizing
              // pad_states drops its last entry rather than this one, which does no harm because
              // LiveInputTurn refills every entry before use.
              pads.erase(pads.begin() + i);
              pad_states.resize(pads.size());
              break;
            }
          }
          break;
        default: break;
      }
    }
    return !quit;
  }

  // Polls the keys and pads after Events has pumped SDL's queue, so the states are this turn's.
  // ReadInput sees the menu as it was, the toggle follows, and SettleInput sees it as it is now;
  // that order decides which held buttons are kept from the game.
  void LiveInputTurn() {
    int key_count = 0;
    const bool* keys = SDL_GetKeyboardState(&key_count);
    for (size_t i = 0; i < pads.size(); i++) {
      PadState& state = pad_states[i];
      for (int b = 0; b < SDL_GAMEPAD_BUTTON_COUNT; b++) {
        state.buttons[b] = SDL_GetGamepadButton(pads[i], SDL_GamepadButton(b));
      }
      for (int a = 0; a < SDL_GAMEPAD_AXIS_COUNT; a++) state.axes[a] = SDL_GetGamepadAxis(pads[i], SDL_GamepadAxis(a));
    }
    const InputSnapshot snapshot{keys, key_count, (SDL_GetModState() & SDL_KMOD_ALT) != 0, pad_states.data(),
                                 int(pad_states.size())};
    TurnInput turn = ReadInput(input, snapshot, BindingsInForce, BindingTable().count, MenuOpen(), port.paused);
    // While Alt is held the keyboard is not read for the game, so the service switch keeps its
    // last value.
    if (!turn.alt) port.service = turn.service;
    if (turn.step) port.Key('o', 0);
    if (turn.toggle_menu) ToggleMenu();
    SettleInput(input, turn, MenuOpen());
    if (MenuOpen()) {
      if (turn.presses) {
        // MenuAct may change the menu, but turn.input was settled before it, so the press that
        // confirms an entry does not reach the game in this turn.
        port.MenuAct(port.menu.Press(turn.presses));
        dirty = true;
      } else if (turn.clear_status) {
        port.menu.engine.status.clear();
        dirty = true;
      }
    }
    port.input[0] = turn.input[0];
    port.input[1] = turn.input[1];
  }

  // Runs every turn, after the menu's actions, so a new scale or shape is compared with sized at
  // once. Resize is told when the window is full-screen or maximized, and the window is touched
  // only if it returns true.
  void SizeWindow() {
    const int w = PictureWidth(kbx2recomp::TheGame()->picture_width);
    WindowArea area;
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    const bool kept = (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) != 0;
    if (Resize(sized, w, DisplayShape(), WindowScale(port.options.scale, WindowSize()), kept, height, area)) {
      SDL_SetWindowSize(window, area.width, area.height);
    }
  }

  // slow: the slow-motion divisor in force when the tick began
  void Sound(bool ran, int slow) {
    kbx2recomp::Machine& machine = *port.machine;
    if (stream) {
      // Muting sets the gain to 0 and leaves the stream fed, so the queue control works as it does
      // with sound. A run that logs audio is silent too.
      const bool muted = audio_log || port.menu.muted;
      if (muted != silent) {
        SDL_SetAudioStreamGain(stream, muted ? 0.0f : 1.0f);
        silent = muted;
      }
      if (ran && !machine.audio.empty()) {
        // The queue is measured before this tick's samples are added. The resulting step may empty
        // it and sets the playback ratio, both before the new samples go in.
        const QueueStep step = QueueControl(queue, SDL_GetAudioStreamQueued(stream), slow);
        if (step.clear) SDL_ClearAudioStream(stream);
        SDL_SetAudioStreamFrequencyRatio(stream, step.ratio);
        if (audio_log && port.frame % 60 == 0) {
          std::fprintf(stderr, "audio: frame %llu, %.0f ms waiting (least %.0f), ratio %.4f, thrown away %d times\n",
                       (unsigned long long)port.frame, step.waiting * 1000, queue.least * 1000, step.ratio,
                       queue.clears);
          // Starts the mark over at one second, so each log line speaks of its own stretch of
          // frames.
          queue.least = 1.0;
        }
        const size_t bytes = machine.audio.size() * sizeof machine.audio[0];
        SDL_PutAudioStreamData(stream, machine.audio.data(), int(bytes & ~size_t(1)));
      }
    }
    // Cleared with or without a stream, so that samples of one tick are never queued again in the
    // next.
    machine.audio.clear();
  }

  // one turn; false when the loop ends
  bool Turn() {
    // A limit of 0 means none. The test comes before the tick: with 10 frames asked for, the turn
    // that finds frame at 10 runs nothing.
    if (port.options.frames > 0 && port.frame >= port.options.frames) return false;
    const bool go_on = Events();
    // With a movie or automatic input port.input is left alone here; the window's own keys still
    // act through Events.
    if (LiveInput(port.options.movie, port.options.auto_input)) LiveInputTurn();
    SizeWindow();

    int out_w = 0, out_h = 0;
    presenter.Size(out_w, out_h);
    presenter.scaling = DisplayScaling();
    kbx2recomp::Machine& machine = *port.machine;
    const SDL_FRect rect = FitPicture(out_w, out_h, machine.width, kbx2recomp::kPictureRows, DisplayShape(), presenter.scaling);

    if (MenuOpen()) {
      if (dirty) {
        // Draw paints over its buffer, so each redraw starts from a fresh copy of the background;
        // otherwise earlier menu pictures would show through.
        menu_picture = background;
        port.menu.engine.Draw(menu_picture.data(), int(background_w), int(background_h));
        dirty = false;
      }
      presenter.Show(menu_picture.data(), int(background_w), int(background_h), rect);
      SDL_Delay(8);
      // No tick runs while the menu is open. Moving the deadline along with the clock keeps the
      // time spent in the menu from counting as lateness afterwards.
      deadline = SDL_GetTicksNS();
    } else {
      // read before the tick: a speed change made in it counts from the next turn
      const int slow = port.paused ? 1 : port.menu.SlowBy();
      const bool ran = port.Tick();
      // Called even when no tick ran, for the gain and the clearing of the samples.
      Sound(ran, slow);
      port.Shown(shown);
      presenter.Show(shown.data(), machine.width, kbx2recomp::kPictureRows, rect);
      if (!port.options.unthrottled && !kbx2recomp::FastForward()) {
        const PaceStep pace = Pace(deadline, SDL_GetTicksNS());
        deadline = pace.deadline;
        const uint64_t now = SDL_GetTicksNS();
        // The clock is read again because time has passed since Pace. The comparison also guards
        // the unsigned subtraction: a deadline of 1000 at time 1500 would give a wait near 2^64
        // ns.
        if (pace.wait && deadline > now) SDL_DelayPrecise(deadline - now);
      }
    }
    return go_on && !port.quit;
  }
};

}  // namespace

int RunWindowed(Port& port) {
  // SDL reads the hint when the audio device is opened, so it is set first. 256 frames would last
  // about 5.3 ms at 48000 Hz.
  SDL_SetHint("SDL_AUDIO_DEVICE_SAMPLE_FRAMES", "256");
  if (!port.options.settings.empty()) BindingsInForce = LoadBindings(port.options.settings, BindingTable());

  // Made before SDL starts so that each return below releases what exists by then; sdl stays false
  // until SDL_Init succeeds.
  Window w(port);
  // sound is started on its own below: without it the game still runs
  if (!SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMEPAD)) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  w.sdl = true;

  const int scale = WindowScale(port.options.scale, WindowSize());
  const int picture_w = PictureWidth(kbx2recomp::TheGame()->picture_width);
  const WindowArea area = WindowFor(scale * kbx2recomp::kPictureRows, picture_w, DisplayShape());
  // Records what the window was made for; otherwise the first SizeWindow would compare with an
  // empty record.
  w.sized = SizedFor{picture_w, DisplayShape(), scale};
  SDL_WindowFlags flags = SDL_WINDOW_RESIZABLE;
  if (port.options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN;
  if (std::getenv("KBX2RECOMP_HIDDEN_WINDOW")) flags |= SDL_WINDOW_HIDDEN;
  w.window = SDL_CreateWindow((std::string(kbx2recomp::kGameTitle) + " Recomp").c_str(), area.width, area.height, flags);
  const bool gpu = GpuWanted(port.options.renderer, SDL_GetCurrentVideoDriver());
  if (!w.window) {
    std::fprintf(stderr, "SDL window: %s\n", SDL_GetError());
    return 1;
  }
  std::string message;
  if (!w.presenter.Open(w.window, gpu, message)) {
    std::fprintf(stderr, "SDL window: %s\n", message.c_str());
    return 1;
  }
  // Open can succeed without a GPU device; message then holds the reason.
  if (gpu && !w.presenter.device) {
    std::fprintf(stderr, "no GPU device (%s): the picture goes through SDL's renderer\n", message.c_str());
  }
  if (port.options.stats) {
    const char* name = w.presenter.device ? SDL_GetGPUDeviceDriver(w.presenter.device)
                                          : SDL_GetRendererName(w.presenter.renderer);
    std::fprintf(stderr, "picture: %s\n", name ? name : "");
  }

  w.audio_log = std::getenv("KBX2RECOMP_AUDIO_LOG") != nullptr;
  port.menu.muted = port.options.mute;
  const SDL_AudioSpec spec{SDL_AUDIO_S16LE, 2, int(kbx2recomp::Machine::kSampleRate)};
  if (SDL_InitSubSystem(SDL_INIT_AUDIO)) {
    // No callback is given: Sound pushes the samples, and SDL converts from the machine's rate to
    // the device's.
    w.stream = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec, nullptr, nullptr);
  }
  if (w.stream) {
    // A device opened this way starts paused and plays nothing until resumed.
    SDL_ResumeAudioStreamDevice(w.stream);
    if (w.audio_log) {
      SDL_AudioSpec device{};
      int frames = 0;
      SDL_GetAudioDeviceFormat(SDL_GetAudioStreamDevice(w.stream), &device, &frames);
      const char* driver = SDL_GetCurrentAudioDriver();
      std::fprintf(stderr, "audio: device %d Hz, %d channels, %d frames a buffer (%s)\n", device.freq,
                   device.channels, frames, driver ? driver : "");
    }
  } else {
    std::fprintf(stderr, "Audio: %s\n", SDL_GetError());
  }

  // Set after the slow start-up work, so the first picture is not already late.
  w.deadline = SDL_GetTicksNS();
  // Turn looks at quit only at its end, so without this test a game told to quit beforehand would
  // still run a turn.
  if (!port.quit) {
    while (w.Turn()) {
    }
  }
  return 0;
}

}  // namespace port

// libFuzzer: any settings.ini text read as the launcher reads it at start,
// one event of any kind handed to a waiting chip of any row and player (also
// beyond the table), then every binding written back: each section line the
// settings model reads is the name of the binding in memory, and a second
// save changes no line. The input's last four bytes choose the capture and
// the event; the rest is the file.
#include <SDL3/SDL_events.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "launcher/app.h"
#include "tests/file/fuzz_file.h"

namespace {

App& TheApp() {
  static App* app = [] {
    const std::filesystem::path& settings = kbx2test::FuzzFilePath("settings.ini");
    std::filesystem::create_directories(settings.parent_path() / "bin");
    setenv("MURKEL_TOVRIN_HOME", settings.parent_path().c_str(), 1);
    launcher::override_executable_folder(settings.parent_path() / "bin");  // no game program
    return new App(nullptr);
  }();
  return *app;
}

SDL_Event MakeEvent(uint8_t kind, uint8_t a, uint8_t b) {
  SDL_Event event{};
  switch (kind % 5) {
    case 0:
      event.type = SDL_EVENT_KEY_DOWN;
      event.key.scancode = SDL_Scancode(a | (b & 1) << 8);
      event.key.repeat = (b & 2) != 0;
      event.key.down = true;
      break;
    case 1:
      event.type = SDL_EVENT_GAMEPAD_BUTTON_DOWN;
      event.gbutton.button = a;
      event.gbutton.down = true;
      break;
    case 2:
      event.type = SDL_EVENT_GAMEPAD_AXIS_MOTION;
      event.gaxis.axis = a % 8;
      event.gaxis.value = int16_t(uint16_t(b << 8 | a));
      break;
    case 3:
      event.type = SDL_EVENT_KEY_UP;
      event.key.scancode = SDL_Scancode(a);
      break;
    default:
      event.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
      break;
  }
  return event;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  App& app = TheApp();
  uint8_t control[4] = {0, 7, 0, 0};
  if (size >= 4) {
    size -= 4;
    for (int i = 0; i < 4; i++) control[i] = data[size + size_t(i)];
  }
  {
    std::ofstream out(app.settings.path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  app.settings.load();
  const port::InputTable& table = app.description.inputs;
  app.bindings = port::LoadBindings(app.settings.path.string(), table);
  app.player = control[0] % 3;
  app.capture_row = control[1] % 15 - 1;
  app.capture_device = control[2] & 1;
  app.gamepad_hold = false;
  app.consume(MakeEvent(control[2] >> 1, control[3], control[0]));
  if (app.capture_row >= table.count) std::abort();  // a row beyond the table never stays waiting

  app.save_bindings();
  for (int p = 0; p < table.players; p++) {
    const std::string n = std::to_string(p + 1);
    for (int r = 0; r < table.count; r++) {
      if (app.settings.get("keyboard" + n, table.rows[r].id) != launcher::key_name(app.bindings.keyboard[p][r])) {
        std::abort();
      }
      if (app.settings.get("gamepad" + n, table.rows[r].id) != launcher::pad_name(app.bindings.pad[p][r])) {
        std::abort();
      }
    }
  }
  const std::vector<std::string> saved = app.settings.lines;
  app.save_bindings();
  if (app.settings.lines != saved) std::abort();
  return 0;
}

// libFuzzer target for the bindings reader: any bytes as a settings.ini.
// Every binding read is the table's default, unbound, or an input SDL knows;
// slots beyond the table stay unbound.
#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_scancode.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "port/bindings.h"
#include "tests/file/file_test_support.h"
#include "tests/file/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path& path = kbx2test::FuzzFilePath("settings.ini");
  kbx2test::WriteWhole(path, std::string(reinterpret_cast<const char*>(data), size));
  const port::InputTable table = port::BindingTable();
  const port::Bindings bindings = port::LoadBindings(path.string(), table);
  for (int player = 0; player < port::kMaxPlayers; player++) {
    for (int row = 0; row < port::kMaxInputRows; row++) {
      const int key = bindings.keyboard[player][row];
      const recomp::PadInput pad = bindings.pad[player][row];
      const bool used = row < table.count && player < table.players;
      if (key < 0 || key >= SDL_SCANCODE_COUNT || (!used && key != 0)) std::abort();
      const bool unbound = pad == recomp::PadInput{};
      const bool button = pad.axis == -1 && pad.button >= 0 && pad.button < SDL_GAMEPAD_BUTTON_COUNT;
      const bool trigger = pad.button == -1 && (pad.axis == SDL_GAMEPAD_AXIS_LEFT_TRIGGER ||
                                                pad.axis == SDL_GAMEPAD_AXIS_RIGHT_TRIGGER);
      if (!(unbound || (used && (button || trigger)))) std::abort();
    }
  }
  return 0;
}

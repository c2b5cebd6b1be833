/*
 * Carries out the actions that Menu returns. Coin, Start and test switch only set counters here,
 * which SetBoardInputs counts down a frame at a time while it holds the input. Saving, loading,
 * resetting and commands take effect at once.
 */
#include <filesystem>

#include "port/port.h"
#include "recomp/game.h"

namespace port {

namespace {

// frames a pulse of the menu's stays pressed
constexpr int kPulseFrames = 6;

}  // namespace

void Port::MenuAct(Menu::Action action) {
  recomp::Menu& engine = menu.engine;
  const std::string path = StatePath(engine.slot);
  std::string error;
  switch (action) {
    // Nothing was chosen, so the menu stays as it is.
    case Menu::None:
      return;
    case Menu::SaveState:
      // The menu closes only on success; a failure leaves it open with the reason in its status.
      if (SaveState(path, error)) {
        engine.open = false;
      } else {
        engine.status = error;
      }
      return;
    case Menu::LoadState:
      if (LoadState(path, error)) {
        engine.open = false;
      } else {
        // the reader's own words when a file is there but could not be used
        std::error_code ignored;
        // The error_code form of exists does not throw, and a failed check counts as no file.
        engine.status = std::filesystem::exists(path, ignored)
                            ? error
                            : "Nothing is kept in slot " + std::to_string(engine.slot) + ".";
      }
      return;
    case Menu::Coin:
      coin_frames = kPulseFrames;
      break;
    case Menu::Start2:
      start2_frames = kPulseFrames;
      break;
    case Menu::TestSwitch:
      test_frames = kPulseFrames;
      break;
    case Menu::Reset:
      kbx2recomp::EndSessionFeatures();
      machine->Reset();
      break;
    case Menu::Command:
      if (menu.command >= 0 && uint64_t(menu.command) < kbx2recomp::TheGame()->commands.size()) {
        RunCommand(unsigned(menu.command));
      }
      break;
    case Menu::Quit:
      quit = true;
      break;
  }
  // Reached by the cases that break; those that return have settled the menu themselves.
  engine.open = false;
}

void Port::RunCommand(unsigned index) {
  const auto& commands = kbx2recomp::TheGame()->commands;
  // A command may have no action, and an index past the end is ignored.
  if (index < commands.size() && commands[index].action) commands[index].action(*machine);
}

}  // namespace port

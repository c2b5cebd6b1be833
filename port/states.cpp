/*
 * Names the numbered state files and hands saving, loading and hashing to the state-file
 * functions, with this port's machine and the running game's state hook.
 */
#include "port/port.h"
#include "port/state_file.h"
#include "recomp/game.h"

namespace port {

std::string Port::StatePath(int slot) const {
  // beside the EEPROM file: its folder, or the working folder
  const std::string& eeprom = options.eeprom;
  // With slot 3, "data/eeprom.bin" gives "data/state3.bin", and a bare "eeprom.bin" gives
  // "state3.bin".
  const size_t slash = eeprom.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : eeprom.substr(0, slash + 1);
  return folder + "state" + std::to_string(slot) + ".bin";
}

bool Port::SaveState(const std::string& path, std::string& error) {
  return SaveStateFile(*machine, kbx2recomp::TheGame()->state, path, error);
}

bool Port::LoadState(const std::string& path, std::string& error) {
  return LoadStateFile(*machine, kbx2recomp::TheGame()->state, path, error);
}

// The port:: is needed: inside the class the member's own name hides the free function.
uint32_t Port::StateHash() const { return port::StateHash(*machine, options.hash_picture, options.hash_game); }

}  // namespace port

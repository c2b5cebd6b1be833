/*
 * Starts and ends a run. Init loads the ROM set, builds the machine on it, hands its memory to the
 * runtime, and then resolves the option words into modes, filling in defaults that depend on what
 * this build and game offer. It stops at the first error with a message, leaving the steps before
 * it done. Finish writes the files that can only be completed at the end: the hash log, the
 * recorded movie, the EEPROM and the entry files.
 */
#include "port/port.h"

#include "core/eeprom/eeprom.h"
#include "core/runtime/runtime.h"
#include "port/outputs.h"
#include "recomp/game.h"

namespace port {

namespace {

// The processor mode of a --cpu word, -1 for any other.
int CpuMode(const std::string& word) {
  const char* const modes[] = {"interp", "blocks", "native", "check"};
  // The position in the list is the mode number given to the machine, so the order of the words
  // matters.
  for (int mode = 0; mode < 4; mode++) {
    if (word == modes[mode]) return mode;
  }
  return -1;
}

// The sound side of a --sound word, -1 for any other.
int SoundSide(const std::string& word) {
  return word == "z80" ? kbx2recomp::kSoundZ80
         : word == "driver" ? kbx2recomp::kSoundDriver
         : word == "check"  ? kbx2recomp::kSoundCheck
                            : -1;
}

}  // namespace

Port::~Port() {
  // Covers a run that ends without Finish, which sets the pointer to null after closing it.
  if (hash_file) std::fclose(hash_file);
}

bool Port::Init(std::string& error) {
  const kbx2recomp::RomList list = kbx2recomp::GameRomList();
  if (!kbx2recomp::LoadRomSet(options.rom, list, roms, error)) return false;
  // An earlier machine is destroyed first, so two do not exist at the same time.
  machine.reset();
  machine = std::make_unique<kbx2recomp::Machine>(roms);
  machine->speed = options.cpu_speed < 2 ? 1 : options.cpu_speed;
  // The runtime is given addresses inside machine and roms, so neither may be replaced or resized
  // during the run without setting these again.
  kbx2recomp::SetRam(machine->work_ram.data());
  kbx2recomp::SetProgram(roms.program.data(), uint32_t(roms.program.size()));
  kbx2recomp::SetEeprom(&machine->eeprom);
  FillGameRecord();
  kbx2recomp::LoadFeatures(options.settings, options.features);
  // the menu described once now, so that its speed row (and with it the
  // run-control keys - and =) works before it is first opened
  menu.Open(true);
  // Only the description was wanted; the run begins with the menu closed.
  menu.engine.open = false;

  if (options.cpu.empty()) {
    // The word is written back into options, because the choice of the sound side below compares
    // it with "native".
    options.cpu = kbx2recomp::HasNativeCode() || kbx2recomp::HasZ80Code() ? "native" : "interp";
  }
  const int cpu = CpuMode(options.cpu);
  if (cpu < 0) {
    error = "--cpu: native, blocks, interp or check";
    return false;
  }
  machine->cpu_mode = cpu;
  machine->z80_mode = cpu;

  const bool driver = machine->driver != nullptr;
  if (options.sound.empty()) {
    // The driver is the default only for a native run that has one and records no entries;
    // recording takes the Z80 program itself, whose places go into the .z80 file. An explicit
    // --sound is not changed.
    options.sound = driver && options.cpu == "native" && options.record_entries.empty() ? "driver" : "z80";
  }
  const int sound = SoundSide(options.sound);
  // Only z80 works without a driver; check needs one too, as it runs both sides.
  if (sound < 0 || (sound != kbx2recomp::kSoundZ80 && !driver)) {
    error = driver ? "--sound: driver, z80 or check"
                   : "--sound: this game's sound program is not one there is a driver for";
    return false;
  }
  machine->sound_mode = sound;

  const uint8_t recording = options.record_entries.empty() ? 0 : 1;
  machine->z80.recording = recording;
  kbx2recomp::SetRewrites(options.check_rewrites, options.no_rewrites);
  machine->m68k.watch_low = options.watch_low;
  machine->m68k.watch_high = options.watch_high;
  machine->m68k.recording = recording;

  // a missing file, or one of another size, leaves the chip as it powers on
  std::string ignored;
  if (!options.eeprom.empty()) kbx2recomp::ReadEepromFile(machine->eeprom, options.eeprom, ignored, &eeprom_unread);

  std::string why;
  if (!options.movie.empty() && !movie.Load(options.movie, &why)) {
    error = "cannot read the movie " + options.movie + (why.empty() ? "" : ": " + why);
    return false;
  }
  if (!options.hash_log.empty()) hash_file = std::fopen(options.hash_log.c_str(), "w");
  // Spreads nearby seeds far apart, wrapping at 64 bits. The added constant keeps seed 0 from
  // giving a state of 0.
  auto_state = options.auto_seed * 0x9E3779B97F4A7C15ull + 0x1234567;
  return true;
}

void Port::Finish() {
  if (hash_file) {
    std::fclose(hash_file);
    hash_file = nullptr;
  }
  if (!options.record.empty()) recording.Save(options.record);
  std::string ignored;
  // An EEPROM the game did not change is not written, so its file stays untouched.
  if (!options.eeprom.empty() && machine->eeprom.dirty) {
    if (eeprom_unread) {
      // the board's settings the player had may be in it
      std::fprintf(stderr, "eeprom: %s could not be read, so it is not written over\n", options.eeprom.c_str());
    } else {
      kbx2recomp::WriteEepromFile(machine->eeprom, options.eeprom, ignored);
    }
  }
  if (!options.record_entries.empty()) {
    // Six hex digits for the 68000's 24-bit addresses and four for the Z80's 16-bit ones, with a
    // file for each processor.
    MergeEntries(options.record_entries, machine->m68k.recorded, "%06X\n");
    const std::vector<uint32_t> z80(machine->z80.recorded.begin(), machine->z80.recorded.end());
    MergeEntries(options.record_entries + ".z80", z80, "%04X\n");
  }
}

}  // namespace port

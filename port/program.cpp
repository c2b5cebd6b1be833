/*
 * Carries the program from its arguments to its exit status. A start without arguments first tries
 * to hand over to the launcher, and only if that fails does the run go on in this process.
 * Otherwise the options choose between a listing, a dump of the loaded program and a real run,
 * headless or in a window. One Port holds the options and the game through all of it, and it must
 * be initialised before the dump or the run and finished after the run. The status is 2 for
 * unknown options, 1 for a failed start and 4 when the rewrite check fails.
 */
#include "port/program.h"

#include <SDL3/SDL.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "core/file/write_file.h"
#include "core/runtime/runtime.h"
#include "port/port.h"
#include "port/window.h"
#include "recomp/features.h"
#include "recomp/game.h"
#include "port/user_folder.h"
#include "recomp/ini.h"
#include "recomp/launcher_ini.h"

namespace {

const char kLauncherSentence[] =
    "\n\nStart the game with its launcher (murkel_tovrin-launcher), which passes it your ROM set.";

// The launcher beside this program, with "--play" when the player has
// chosen a ROM set in it; false when there is none or it cannot start.
bool StartLauncher() {
  const char* base = SDL_GetBasePath();
  if (!base) return false;
  // SDL's base path already ends with a separator, so the name is added directly.
  const std::string launcher = std::string(base) + "murkel_tovrin-launcher";
  struct stat info;
  if (lstat(launcher.c_str(), &info) != 0) return false;
  bool play = false;
  const std::string folder = port::UserFolder();
  if (!folder.empty()) {
    recomp::Ini ini(folder + recomp::launcher_ini::kFileName);
    ini.load();
    play = !recomp::launcher_ini::GameFile(ini).empty();
  }
  // Without a chosen ROM set the second entry is null and ends the list early, so the launcher
  // gets no argument.
  const char* args[] = {launcher.c_str(), play ? "--play" : nullptr, nullptr};
  SDL_Process* process = SDL_CreateProcess(args, false);
  if (!process) return false;
  // Frees only the handle; the launcher keeps running after this program exits.
  SDL_DestroyProcess(process);
  return true;
}

// Reports on stderr in every case and adds a message box unless headless, where nobody may be
// there to close it. Returns the exit status for Main to pass on.
int StartFailure(std::string message, bool bare, bool headless) {
  if (bare) message += kLauncherSentence;
  std::fprintf(stderr, "%s: %s\n", kbx2recomp::kGameTitle, message.c_str());
  if (!headless) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kbx2recomp::kGameTitle, message.c_str(), nullptr);
  return 1;
}

// --list-features: the game's features and the front end's, but those kept
// in launcher.ini
int ListFeatures() {
  port::FillGameRecord();
  std::vector<recomp::FeatureInfo> features = kbx2recomp::FeatureList();
  std::erase_if(features, [](const recomp::FeatureInfo& f) { return f.flags & recomp::kFeatureLauncherVideo; });
  std::fputs(recomp::FeatureListText(features).c_str(), stdout);
  return 0;
}

// --dump-program FILE: the 68000 program as fetched, then FILE.z80 (the
// part of the sound program the Z80 always sees) and FILE.data (the program
// as data reads see it)
int DumpProgram(const port::Port& port) {
  const std::string& path = port.options.dump_program;
  const kbx2recomp::RomSet& roms = port.roms;
  if (!kbx2recomp::WriteFileWhole(path, roms.instructions.data(), roms.instructions.size())) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return 1;
  }
  // At most 0x8000 bytes (32,768) are written; a shorter sound program is written whole.
  const size_t sound = roms.sound.size() < 0x8000 ? roms.sound.size() : 0x8000;
  kbx2recomp::WriteFileWhole(path + ".z80", roms.sound.data(), sound);
  kbx2recomp::WriteFileWhole(path + ".data", roms.program.data(), roms.program.size());
  return 0;
}

}  // namespace

namespace port {

int Main(int argc, const char* const* argv) {
  const bool bare = argc == 1;
  // A false result is not an error: the run continues with default options, and StartFailure adds
  // the launcher hint if Init then fails.
  if (bare && StartLauncher()) return 0;
  Port port;
  switch (ParseOptions(argc, argv, port.options)) {
    case Parsed::kUnknown:
      PrintUsage();
      return 2;
    case Parsed::kListFeatures:
      return ListFeatures();
    case Parsed::kRun:
      break;
  }
  std::string error;
  if (!port.Init(error)) return StartFailure(error, bare, port.options.headless);
  if (!port.options.dump_program.empty()) return DumpProgram(port);

  // Taken after Init, so the statistics leave out the loading time.
  const auto start = std::chrono::steady_clock::now();
  int status;
  if (port.options.headless) {
    status = RunHeadless(port);
    if (!port.options.present_test.empty() && !PresentTest(port)) status = 1;
  } else {
    status = RunWindowed(port);
  }
  if (port.options.stats) {
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    PrintStats(port, seconds.count());
  }
  port.Finish();
  // Asked only after Finish, and a failure here replaces whatever status the run gave.
  if (port.options.check_rewrites && !kbx2recomp::ReportRewrites()) status = 4;
  return status;
}

}  // namespace port

// bench_launcher: what the launcher does before its window shows.
//   - the ROM-set check of a set of the real one's size (about 40 MiB) as a
//     zip and as a folder, against reading the same files and their CRC-32;
//   - the search for a "rom" folder over eight levels holding N files in all
//     (N = 10 to 100,000), against the eight file-status queries it makes;
//   - the whole construction of the launcher's state with that zip saved
//     (goal under 0.5 s), with the game program when one is given; again
//     with a settings.ini of 15 MiB, and the game's start with and without it.
//   bench_launcher [--game PATH] [RUNS]   (default 5 runs)
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "launcher/app.h"
#include "tools/make_synthetic_set/synthetic_set.h"
#include "tools/make_synthetic_set/zip_writer.h"

namespace {

using Path = std::filesystem::path;
using namespace kbx2recomp;

// the median of runs of work, in seconds
double Median(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int run = 0; run < runs; run++) {
    auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

bool WriteBytes(const Path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

// reading every file of the folder set and its CRC-32: the least a check does
void ReadAndCrc(const Path& folder, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    std::vector<uint8_t> bytes(std::filesystem::file_size(folder / name));
    std::FILE* file = std::fopen((folder / name).c_str(), "rb");
    if (!file) continue;
    size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    volatile uLong crc = crc32(0, bytes.data(), uInt(got));
    (void)crc;
  }
}

void BenchCheck(int runs, const std::string& zip, const Path& folder,
                const std::vector<std::string>& names) {
  double reference = Median(runs, [&] { ReadAndCrc(folder, names); });
  std::printf("set check, reference (read the folder's files and their CRC-32): %.3f s\n",
              reference);
  for (const auto& [form, path] : {std::pair<const char*, std::string>{"zip", zip},
                                   std::pair<const char*, std::string>{"folder", folder.string()}}) {
    int state = 2;
    double time = Median(runs, [&] { state = launcher::check_rom_set(path).state; });
    std::printf("set check, %-6s: %.3f s (%.1fx the reference)%s\n", form, time, time / reference,
                state == 0 ? "" : "  NOT USABLE");
  }
}

void BenchSearch(int runs, const Path& root) {
  for (int files : {10, 100, 1000, 10000, 100000}) {
    Path levels = root / ("search" + std::to_string(files));
    std::vector<Path> folders = {levels};
    for (int i = 1; i < 8; i++) folders.push_back(folders.back() / ("level" + std::to_string(i)));
    std::filesystem::create_directories(folders.back());
    for (int i = 0; i < files; i++) {
      std::ofstream(folders[size_t(i) % folders.size()] / ("file" + std::to_string(i)));
    }
    Path start = folders.back();
    std::string found;
    double time = Median(runs, [&] { found = launcher::find_rom_set(start); });
    double reference = Median(runs, [&] {
      std::error_code error;
      for (const Path& folder : folders) {
        volatile bool there = std::filesystem::status(folder / "rom", error).type() !=
                              std::filesystem::file_type::not_found;
        (void)there;
      }
    });
    std::printf("rom search, 8 levels, %6d files: %.6f s (%.1fx eight file-status queries)%s\n",
                files, time, time / reference, found.empty() ? "" : "  FOUND SOMETHING");
    std::filesystem::remove_all(levels);
  }
}

void BenchConstruction(int runs, const Path& root, const std::string& zip, const Path& game) {
  Path data = root / "data";
  std::filesystem::create_directories(data);
  setenv("MURKEL_TOVRIN_HOME", data.c_str(), 1);
  Path launcher_folder = game.empty() ? root / "bin" : game.parent_path();
  std::filesystem::create_directories(launcher_folder);
  launcher::override_executable_folder(launcher_folder);
  recomp::Ini ini(data / "launcher.ini");
  ini.set("game", "rom", zip);
  ini.save();
  size_t features = 0;
  int state = 2;
  double time = Median(runs, [&] {
    App app(nullptr);
    features = app.features.size();
    state = app.check_state;
  });
  double listing = Median(runs, [&] {
    if (!game.empty()) GameProcess::output_of(game, {"--list-features"});
  });
  std::printf("launcher state built with the zip saved: %.3f s (goal under 0.5 s); set %s, "
              "%zu features%s\n",
              time, state == 0 ? "usable" : "NOT USABLE", features,
              game.empty() ? " (no game program given)"
              : launcher::something_at(game) ? ""
                                             : " (the game program given is not there)");
  if (launcher::something_at(game)) std::printf("  of which the game's --list-features: %.3f s\n", listing);

  // a settings.ini grown to nearly the most that is read (16 MiB) with a
  // key a line: read once at the start, not at every frame
  std::string big = "[features]\npreset=custom\n";
  size_t keys = 0;
  while (big.size() < (15u << 20)) big += "key_" + std::to_string(keys++) + "=1\n";
  std::ofstream(data / "settings.ini", std::ios::binary) << big;
  time = Median(runs, [&] { App app(nullptr); });
  std::printf("launcher state built with a settings.ini of %.1f MiB, %zu keys: %.3f s\n", big.size() / 1048576.0,
              keys, time);
  if (launcher::something_at(game)) {
    const std::string command = "'" + game.string() + "' --rom '" + zip + "' --headless --frames 1 --settings '";
    const double plain = Median(runs, [&] { std::system((command + (root / "none.ini").string() + "'").c_str()); });
    const double grown = Median(runs, [&] { std::system((command + (data / "settings.ini").string() + "'").c_str()); });
    std::printf("game start and one frame: %.3f s, with that settings.ini %.3f s\n", plain, grown);
  }
  std::filesystem::remove(data / "settings.ini");
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  Path game;
  for (int i = 1; i < argc; i++) {
    std::string argument = argv[i];
    if (argument == "--game" && i + 1 < argc) {
      game = std::filesystem::absolute(argv[++i]);
    } else {
      runs = std::max(1, std::atoi(argv[i]));
    }
  }
  Path root = std::filesystem::temp_directory_path() / ("bench_launcher_" + std::to_string(getpid()));
  Path folder = root / "mtovj";
  std::filesystem::create_directories(folder);
  RomList list = GameRomList();
  std::vector<ZipEntry> entries;
  std::vector<std::string> names;
  size_t total = 0;
  for (SyntheticFile& file : RealSizedFiles(list)) {
    if (!WriteBytes(folder / file.name, file.bytes)) {
      std::fprintf(stderr, "bench_launcher: cannot write %s\n", (folder / file.name).c_str());
      return 1;
    }
    total += file.bytes.size();
    names.push_back(file.name);
    entries.push_back({file.name, std::move(file.bytes), 8});
  }
  std::string zip = (root / "mtovj.zip").string();
  if (!WriteBytes(zip, BuildZip(entries))) {
    std::fprintf(stderr, "bench_launcher: cannot write %s\n", zip.c_str());
    return 1;
  }
  std::vector<ZipEntry>().swap(entries);
  std::printf("rom set: %zu files, %.1f MiB; %d runs, medians\n", names.size(), total / 1048576.0,
              runs);
  BenchCheck(runs, zip, folder, names);
  BenchSearch(runs, root);
  BenchConstruction(runs, root, zip, game);
  std::filesystem::remove_all(root);
  return 0;
}

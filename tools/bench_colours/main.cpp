// Times a load of the palettes folder as the first frame of a run does it:
// a changed mt3j.10b and all seventeen characters' files, every set and line
// of each given (the goal is under 16 ms, so that the frame it happens in is
// not dropped). Reading the same files' bytes alone is the reference
// measured in the same run.
//   bench_colours [rounds]
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/colours.h"
#include "recomp/game.h"
#include "tests/board/colour_tables.h"

namespace {

using namespace kbx2recomp;
using Clock = std::chrono::steady_clock;

// the best of the rounds, in milliseconds
template <typename Work>
double Best(int rounds, Work&& work) {
  double best = 1e30;
  for (int round = 0; round < rounds; round++) {
    const auto start = Clock::now();
    work();
    best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return best;
}

void Write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// every colour of every set and line, none of them the game's
std::string CharacterFile(int seed) {
  std::string text = "# a whole character\n";
  for (const char* set : colours::TheDescription().sets) {
    text += std::string("\n[") + set + "]\n";
    for (int line = 0; line < 4; line++) {
      for (int k = 0; k < 16; k++)
        text += colours::ColourText(uint16_t((seed * 977 + line * 61 + k * 13) & 0xFFF)) + (k < 15 ? " " : "\n");
    }
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("bench_colours_" + std::to_string(getpid()));
  const std::filesystem::path palettes = folder / "palettes";
  std::filesystem::create_directories(palettes);

  std::vector<uint8_t> program;
  testing::AddColourTables(program);
  SetProgram(program.data(), uint32_t(program.size()));
  RegisterColours();
  LoadFeatures((folder / "settings.ini").string(), "custom_colours");

  // a ROM file with every eighth colour word changed and a few words outside
  std::string rom = testing::ColourRomFile(program);
  for (uint32_t a = testing::kSetBlocksAt; a < testing::kColourDataEnd; a += 16) rom[(a - 0x380000) ^ 1] ^= 0x0F;
  for (uint32_t a = 0x3B0000; a < 0x3B0100; a += 2) rom[(a - 0x380000) ^ 1] ^= 0x01;
  Write(palettes / "mt3j.10b", rom);
  std::vector<std::filesystem::path> files = {palettes / "mt3j.10b"};
  int seed = 0;
  for (const colours::Character& character : colours::TheDescription().characters) {
    files.push_back(palettes / (std::string(character.name) + ".txt"));
    Write(files.back(), CharacterFile(seed++));
  }

  // the loads' messages go nowhere while they are timed
  std::fflush(stderr);
  const int saved = dup(2);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, 2);
  const double load = Best(rounds, [] { colours::LoadColours(); });
  std::string bytes;
  const double read = Best(rounds, [&] {
    for (const auto& path : files) colours::ReadTextFile(path.string(), bytes);
  });
  std::fflush(stderr);
  dup2(saved, 2);
  close(null);
  close(saved);

  // the load did take the files: Haldrune's first colour is the file's
  if (colours::Colour(1, 0, 0, 0) != 977) {
    std::fputs("bench_colours: the load did not take the character files\n", stderr);
    return 1;
  }
  std::printf("bench_colours: a load of the palettes folder (mt3j.10b and 17 whole character files): %.2f ms "
              "(goal: under 16 ms)\n",
              load);
  std::printf("bench_colours: reading the same files alone: %.2f ms; the load takes %.1f times as long\n", read,
              load / read);
  std::filesystem::remove_all(folder);
  return 0;
}

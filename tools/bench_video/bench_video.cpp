// Times the video drawing a whole frame (224 lines) with the three tile
// layers on, row scroll on and a full object list of 1024 entries, in the
// board's 384 columns and with the 64-column widescreen margins; the goal
// is under 1 ms a frame with objects of 32 x 32. Last, a scene like the
// board test program's: one 16 x 16 layer and eight objects. Where the
// processor has vector code beyond the baseline's, each figure is followed
// by the baseline's best frame.
//   bench_video [frames]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "core/video/video.h"

namespace {

using kbx2recomp::Video;

struct Board {
  std::vector<uint8_t> video_ram = std::vector<uint8_t>(kbx2recomp::kVideoRamSize);
  std::vector<uint8_t> graphics = std::vector<uint8_t>(0x800000 + 0x200000);
  std::vector<uint8_t> objects = std::vector<uint8_t>(0x2000);
  uint16_t regs_a[32] = {}, regs_b[32] = {}, output[6] = {};
  Video video;
};

void PutWord(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
  bytes[at] = uint8_t(value >> 8);
  bytes[at + 1] = uint8_t(value);
}

// Random graphics with about a third of the pixels transparent, maps full
// of tiles inside them, a row-scroll wave and 1024 objects of the given
// size (attribute bits 8-15) spread over the picture.
void Build(Board& board, uint16_t object_size) {
  std::mt19937 random(7);
  for (uint8_t& byte : board.graphics) byte = (random() & 1) ? 0xFF : uint8_t(random());
  for (size_t i = 0; i < 0xC000; i += 4) {
    PutWord(board.video_ram, i, uint16_t(random() % 0x800));
    PutWord(board.video_ram, i + 2, uint16_t(random() & 0x7F));
  }
  for (int k = 0; k < 1024; k++) PutWord(board.video_ram, 0xC000 + 2 * k, uint16_t(random() % 16));
  for (size_t i = 0x10000; i < 0x11800; i += 2) PutWord(board.video_ram, i, uint16_t(random()));
  board.regs_a[1] = 0x00;
  board.regs_a[2] = 0x40;
  board.regs_a[3] = 0x80;
  board.regs_a[Video::kRowScrollBase] = 0xC0;
  board.regs_a[Video::kPaletteBase] = 0x100;
  board.regs_a[Video::kVideoControl] = 0xD;
  board.regs_b[Video::kLayerControl] = 0x390E;
  board.regs_b[Video::kPaletteControl] = 0x3F;
  board.output[Video::kLayerPriorities] = 0x3520;
  for (int i = 0; i < 1024; i++) {
    const uint16_t words[4] = {uint16_t((random() % 8) << 13 | (random() % 448 + 1000) % 1024),
                               uint16_t((random() % 240 + 1010) % 1024), uint16_t(random() % 0x3000),
                               uint16_t(object_size | (random() & 0x7F))};
    for (int k = 0; k < 4; k++) PutWord(board.objects, i * 8 + 2 * k, words[k]);
  }
  board.video.Init(board.graphics.data(), board.graphics.size(), board.video_ram.data(), board.regs_a, board.regs_b,
                   board.output);
  board.video.CopyPalette();
  board.video.LatchObjects(board.objects.data());
}

// Milliseconds per frame: the mean over all frames and the best frame, drawn
// with the fastest vector code the processor has (what RenderLine takes);
// then, where that is not the baseline's, the baseline's best frame.
void Time(const char* what, const Video& video, int frames) {
  const int width = kbx2recomp::kPictureColumns + 2 * video.side;
  std::vector<uint32_t> picture(size_t(width) * kbx2recomp::kPictureRows);
  const auto frame = [&](kbx2recomp::LinePath path) {
    const auto start = std::chrono::steady_clock::now();
    for (int row = 0; row < kbx2recomp::kPictureRows; row++) {
      uint32_t* pixels = &picture[size_t(row) * width];
      if (video.side != 0)
        RenderLineWide(video, row, pixels, path);
      else
        RenderLinePlain(video, row, pixels, path);
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  };
  const kbx2recomp::LinePath fastest = kbx2recomp::FastestLinePath();
  uint32_t check = 0;
  double best = 1e30, total = 0;
  for (int f = 0; f < frames; f++) {
    const double ms = frame(fastest);
    best = std::min(best, ms);
    total += ms;
    check += picture[size_t(f) % picture.size()];
  }
  std::printf("%-28s %.3f ms a frame (best %.3f ms, %d frames) [%08x]", what, total / frames, best, frames, check);
  if (fastest != kbx2recomp::LinePath::kBaseline) {
    double baseline = 1e30;
    for (int f = 0; f < frames; f++) baseline = std::min(baseline, frame(kbx2recomp::LinePath::kBaseline));
    std::printf(", baseline vector code best %.3f ms (%.2fx)", baseline, baseline / best);
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
  static Board board;
  std::printf("1024 objects of 16 x 16:\n");
  Build(board, 0x0000);
  Time("plain, 384 columns:", board.video, frames);
  board.video.side = 64;
  Time("wide, 512 columns:", board.video, frames);
  board.video.side = 0;
  board.video.mark = 1;
  Time("plain with marking:", board.video, frames);
  board.video.mark = 0;
  board.video.layers = 0xE;
  Time("plain, tile layers only:", board.video, frames);
  board.video.layers = 0x1;
  Time("plain, objects only:", board.video, frames);
  std::printf("1024 objects of 32 x 32:\n");
  Build(board, 0x1100);
  Time("plain, 384 columns:", board.video, frames);
  board.video.side = 64;
  Time("wide, 512 columns:", board.video, frames);
  board.video.side = 0;
  std::printf("one 16 x 16 layer and 8 objects:\n");
  board.regs_b[Video::kLayerControl] = 0x0D84;
  board.regs_a[Video::kVideoControl] = 0x4;
  board.objects[7 * 8 + 8 + 2] = 0x80;  // the ninth entry ends the list
  board.video.LatchObjects(board.objects.data());
  Time("plain, 384 columns:", board.video, frames);
  return 0;
}

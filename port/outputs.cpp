/*
 * Writes what a run leaves behind for tools and comparisons, and applies the RAM pokes. Most
 * functions take their data from the caller and keep nothing between calls; the trace, which holds
 * its file open for the process, and WavDump, which gathers the sound until the end, are the
 * exceptions. Option values are parsed where they are used. Whole files go through WriteFileWhole
 * or the PNG writer, while the trace grows frame by frame.
 */
#include "port/outputs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "core/board/machine.h"
#include "core/file/read_file.h"
#include "core/file/write_file.h"
#include "core/image/png.h"

namespace port {

namespace {

// Starts with # so that MergeEntries skips it when it reads the file back, and writes one fresh
// copy each time.
const char kEntriesHeader[] = "# Places the game's code was seen to reach in ways the translator cannot follow\n";
// every 24-bit address, a line each, fits
constexpr uint64_t kMaxEntriesSize = 128u << 20;

// Stores the low byte first whatever the host's byte order, as WAV requires: 16 in 4 bytes becomes
// 10 00 00 00 in hex.
void PutLittle(uint8_t* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; i++) at[i] = uint8_t(value >> (8 * i));
}

}  // namespace

bool FrameOption(const std::string& value, uint64_t frame, std::string& text) {
  size_t colon = value.find(':');
  // The number ends at the colon, so "120:a:b" matches frame 120 and gives "a:b". A value without
  // a colon matches no frame.
  if (colon == std::string::npos || std::strtoull(value.c_str(), nullptr, 10) != frame) return false;
  text = value.substr(colon + 1);
  return true;
}

void MergeEntries(const std::string& path, const std::vector<uint32_t>& recorded, const char* format) {
  // The set drops duplicates between the file and this run and keeps the addresses ascending, so
  // the same places give the same text whatever order they were found in.
  std::set<uint32_t> places;
  std::string old, why;
  const kbx2recomp::FileRead read = kbx2recomp::ReadWholeFile(path, kMaxEntriesSize, old, why);
  if (read != kbx2recomp::FileRead::kRead && read != kbx2recomp::FileRead::kMissing) {
    // what is there may be someone's: it is not replaced by this run's alone
    std::fprintf(stderr, "entries: cannot read %s (%s; %zu places not kept)\n", path.c_str(), why.c_str(),
                 recorded.size());
    return;
  }
  for (size_t start = 0; start < old.size();) {
    size_t end = old.find('\n', start);
    if (end == std::string::npos) end = old.size();
    if (end > start && old[start] != '#') places.insert(uint32_t(std::strtoul(old.c_str() + start, nullptr, 16)));
    // For a last line without a newline this lands one past the end, and the loop test then stops.
    start = end + 1;
  }
  const size_t before = places.size();
  places.insert(recorded.begin(), recorded.end());
  // The test on before means that a missing file, or one without any address, is written even if
  // nothing was recorded; it then holds the header alone.
  if (before != 0 && places.size() == before) return;
  std::string text = kEntriesHeader;
  char line[32];
  for (uint32_t place : places) {
    std::snprintf(line, sizeof line, format, unsigned(place));
    text += line;
  }
  if (kbx2recomp::WriteFileWhole(path, text.data(), text.size())) {
    std::fprintf(stderr, "entries: %zu new (%zu in %s)\n", places.size() - before, places.size(), path.c_str());
  } else {
    std::fprintf(stderr, "entries: cannot write %s (%zu new places not kept)\n", path.c_str(),
                 places.size() - before);
  }
}

void PokeRam(const std::string& pokes, std::vector<uint8_t>& work_ram) {
  const char* p = pokes.c_str();
  while (*p) {
    char* end;
    unsigned long address = std::strtoul(p, &end, 16);
    // A malformed entry ends the work; entries before it have been applied. The '=' also
    // guarantees that each turn of the loop moves forward.
    if (*end != '=') return;
    p = end + 1;
    unsigned long value = std::strtoul(p, &end, 16);
    p = end;
    // The mask turns a full address into an offset: FF1234=5 writes 5 at 0x1234. The vector must
    // therefore hold 64 KB, and only the low 8 bits of the value are kept.
    work_ram[address & 0xFFFF] = uint8_t(value);
    if (*p == ',') p++;
  }
}

void TraceRam(const std::string& trace, const std::vector<uint8_t>& work_ram) {
  // one trace a process, set up at the first frame
  static std::FILE* file = nullptr;
  // The range is read together with the opening of the file, so once that succeeds the trace
  // argument is no longer looked at.
  static uint32_t low = 0, high = 0;
  if (!file) {
    low = uint32_t(std::strtoul(trace.c_str(), nullptr, 16)) & 0xFFFF;
    size_t dash = trace.find('-');
    high = dash == std::string::npos ? low : uint32_t(std::strtoul(trace.c_str() + dash + 1, nullptr, 16)) & 0xFFFF;
    size_t colon = trace.find(':');
    // Without a colon the whole text is used as the path.
    file = std::fopen((colon == std::string::npos ? trace : trace.substr(colon + 1)).c_str(), "wb");
    if (!file) return;
  }
  if (high >= low) {
    // Both ends are included: FF0000-FF000F gives 16 bytes a frame. A range whose end is below its
    // start writes nothing.
    std::fwrite(&work_ram[low], 1, high - low + 1, file);
    // Flushed at each frame, so the frames so far are in the file even if the run ends abruptly.
    std::fflush(file);
  }
}

void DumpRam(const kbx2recomp::Machine& machine, const std::string& path) {
  using kbx2recomp::WriteFileWhole;
  WriteFileWhole(path, machine.work_ram.data(), machine.work_ram.size());
  WriteFileWhole(path + ".video", machine.video_ram.data(), machine.video_ram.size());
  WriteFileWhole(path + ".objects", machine.object_ram.data(), machine.object_ram.size());
  // Sized from the three arrays themselves, so the file's layout follows any change to them in
  // Machine.
  uint8_t regs[sizeof machine.regs_a + sizeof machine.regs_b + sizeof machine.output];
  std::memcpy(regs, machine.regs_a, sizeof machine.regs_a);
  std::memcpy(regs + sizeof machine.regs_a, machine.regs_b, sizeof machine.regs_b);
  std::memcpy(regs + sizeof machine.regs_a + sizeof machine.regs_b, machine.output, sizeof machine.output);
  WriteFileWhole(path + ".regs", regs, sizeof regs);
}

void WritePng(const std::string& path, const uint32_t* pixels, int width, int height) {
  std::string ignored;
  kbx2recomp::WritePng(path, width, height, pixels, ignored);
}

void WavDump::Add(const std::vector<int16_t>& samples) {
  if (full) return;
  uint64_t size = samples.size() * sizeof(int16_t);
  // The 44 header bytes sit in the same vector and do not count against the limit; bytes must
  // therefore not shrink below 44.
  const uint64_t room = limit - (bytes.size() - 44);
  if (size > room) {
    // Cut down to whole stereo samples of 4 bytes, so that the left and right channels are not
    // split. Setting full makes later calls return at once, which keeps the message to one.
    size = room & ~uint64_t(3);
    full = true;
    std::fputs("audio dump: a WAV file holds about 12 hours of sound; the rest of the run is left out\n", stderr);
  }
  const uint8_t* from = reinterpret_cast<const uint8_t*>(samples.data());
  bytes.insert(bytes.end(), from, from + size);
}

bool WavDump::Write(const std::string& path) {
  // The length is kept even, since a RIFF chunk of odd length would need a padding byte.
  const uint32_t data = uint32_t(bytes.size() - 44) & ~1u;
  uint8_t* h = bytes.data();
  std::memcpy(h, "RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 more than the samples. At
  // kDataLimit the sum is 0xFFFFFFFC, which still fits.
  PutLittle(h + 4, data + 36, 4);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  PutLittle(h + 16, 16, 4);
  PutLittle(h + 20, 1, 2);  // PCM
  PutLittle(h + 22, 2, 2);  // stereo
  PutLittle(h + 24, uint32_t(kbx2recomp::Machine::kSampleRate), 4);
  PutLittle(h + 28, uint32_t(kbx2recomp::Machine::kSoundBytesPerSecond), 4);
  // Bytes per stereo sample, 2 channels of 2 bytes each; the 16 after it is the bits per channel.
  PutLittle(h + 32, 4, 2);
  PutLittle(h + 34, 16, 2);
  std::memcpy(h + 36, "data", 4);
  PutLittle(h + 40, data, 4);
  return kbx2recomp::WriteFileWhole(path, bytes.data(), 44 + size_t(data));
}

}  // namespace port

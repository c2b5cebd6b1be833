// The front end's files: the frame options, the
// entry files for the translator, the WAV dump, RAM pokes, traces and
// dumps, and pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kbx2recomp {
class Machine;
}

namespace port {

// An option value of the form F:TEXT: true with TEXT when F is `frame`.
bool FrameOption(const std::string& value, uint64_t frame, std::string& text);

// Adds the recorded addresses to the entry file at path (one address a
// line in `format`, ascending, under a header) and says how many were new.
// Nothing is written or said when the file existed and nothing is new.
void MergeEntries(const std::string& path, const std::vector<uint32_t>& recorded, const char* format);

// --poke A=B,...: byte B at work-RAM address A (its low 16 bits), each entry.
void PokeRam(const std::string& pokes, std::vector<uint8_t>& work_ram);

// --trace LOW-HIGH:FILE: the bytes LOW to HIGH of work RAM appended to FILE.
// The file is opened (truncating) on the first call and kept open for the
// rest of the process; until it opens, each call tries again.
void TraceRam(const std::string& trace, const std::vector<uint8_t>& work_ram);

// --dump-ram: FILE the work RAM, FILE.video, FILE.objects, and FILE.regs
// (register blocks A and B, then the output words), each replaced whole; a
// file that cannot be written is passed over.
void DumpRam(const kbx2recomp::Machine& machine, const std::string& path);

// A PNG of width x height pixels; a file that cannot be written is passed
// over.
void WritePng(const std::string& path, const uint32_t* pixels, int width, int height);

// The sound of a run for a WAV file: 16-bit stereo at the board's rate. The
// sizes in a WAV header are 32 bits, which about 12 hours of sound fill; the
// sound beyond is left out, with one message.
struct WavDump {
  // the largest whole number of stereo samples whose size plus 36 fits 32 bits
  static constexpr uint64_t kDataLimit = 0xFFFFFFD8;

  std::vector<uint8_t> bytes = std::vector<uint8_t>(44);  // the header's room, then the samples
  uint64_t limit = kDataLimit;                            // bytes of samples at the most
  bool full = false;

  void Add(const std::vector<int16_t>& samples);
  // The header filled in and the whole file written; false when it cannot be.
  bool Write(const std::string& path);
};

}  // namespace port

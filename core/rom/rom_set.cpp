// Loading a ROM set: the search through zips and a folder, the CRC checks,
// and the assembly of the board's images.
#include "core/rom/rom_set.h"

#include <sys/stat.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>

#include "core/rom/zip.h"

namespace kbx2recomp {
namespace {

// Where the files are looked for: the zips in search order, then the folder's
// loose files (folder empty when the set was given as a file).
struct RomSources {
  std::vector<ZipArchive> zips;
  std::string folder;
};

// One call's sources, and buffers kept from file to file.
struct Reader {
  RomSources sources;
  std::vector<uint8_t> packed;   // a zip member's packed bytes
  std::vector<uint8_t> scratch;  // a graphics file, later a graphics block being reordered
};

// The board's graphics address lines are wired so that each 2 MiB block holds
// the even 8-byte units first, then the odd ones.
constexpr size_t kGraphicsBlock = 0x200000;
constexpr size_t kGraphicsUnit = 8;

std::string BaseName(const std::string& name) {
  size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Appends the whole regular file; out keeps its length when it cannot be read.
bool AppendWholeFile(const std::string& path, std::vector<uint8_t>& out) {
  std::FILE* file = OpenRegularFile(path);
  if (!file) return false;
  size_t start = out.size();
  struct stat info;
  bool ok = fstat(fileno(file), &info) == 0 && info.st_size >= 0 &&
            uint64_t(info.st_size) <= kMaxRomFileSize;
  if (ok) {
    ReserveBytes(out, start + size_t(info.st_size));
    out.resize(start + size_t(info.st_size));
    size_t size = out.size() - start;
    ok = size == 0 || std::fread(out.data() + start, 1, size, file) == size;
  }
  std::fclose(file);
  if (!ok) out.resize(start);
  return ok;
}

// Appends one listed file's bytes to out: the first zip member whose CRC-32
// matches (or, for CRC 0, whose name after the last "/" matches), else the
// folder's file.
bool ReadRomFile(Reader& reader, const RomFile& rom, std::vector<uint8_t>& out,
                 std::string& error) {
  for (const ZipArchive& zip : reader.sources.zips) {
    for (const ZipMember& member : zip.members) {
      bool match = rom.crc != 0 ? member.crc == rom.crc : BaseName(member.name) == rom.name;
      if (!match) continue;
      if (UnpackZipMember(zip.path, member, rom.crc, out, reader.packed)) return true;
      error = "could not unpack " + member.name + " from " + zip.path;
      return false;
    }
  }
  if (reader.sources.folder.empty()) {
    error = "the set has no " + rom.name +
            " (it may be in the parent set's zip, which should be beside this one)";
    return false;
  }
  std::string path = reader.sources.folder + "/" + rom.name;
  size_t start = out.size();
  if (!AppendWholeFile(path, out)) {
    error = "missing file: " + path;
    return false;
  }
  uint32_t crc = uint32_t(crc32(0, out.data() + start, uInt(out.size() - start)));
  if (rom.crc != 0 && crc != rom.crc) {
    char message[160];
    std::snprintf(message, sizeof message,
                  "%s is not the file this port is made from (CRC32 %08x, expected %08x)",
                  rom.name.c_str(), crc, rom.crc);
    error = message;
    return false;
  }
  return true;
}

// Reads the files one after the other into image. The 68000 program and the
// samples are stored with each 16-bit word low byte first (swapped); an odd
// last byte of a swapped file has no partner and is dropped.
bool ReadFiles(Reader& reader, const std::vector<RomFile>& files, bool swapped,
               std::vector<uint8_t>& image, std::string& error) {
  image.clear();
  for (size_t i = 0; i < files.size(); i++) {
    size_t start = image.size();
    if (!ReadRomFile(reader, files[i], image, error)) return false;
    if (swapped) {
      image.resize(start + (image.size() - start) / 2 * 2);
      for (size_t k = start; k < image.size(); k += 2) std::swap(image[k], image[k + 1]);
    }
    // the files of a role are as long as each other, as a rule
    if (i == 0) ReserveBytes(image, image.size() * files.size());
  }
  return true;
}

// The instruction view. Nothing in this board's set encrypts the fetched
// words, so it is the data view; a set that needs another rule changes this.
void MakeInstructionView(RomSet& set) {
  ReserveBytes(set.instructions, set.program.size());
  set.instructions.assign(set.program.begin(), set.program.end());
}

// The four chips of a group each give one 16-bit unit of every 8-byte unit:
// chip k's bytes e and e+1 go to the area's bytes 4e + 2k and 4e + 2k + 1.
void InterleaveFile(const std::vector<uint8_t>& file, size_t k, uint8_t* area) {
  for (size_t e = 0; e + 1 < file.size(); e += 2) std::memcpy(area + 4 * e + 2 * k, &file[e], 2);
}

// Reorders one block of units (a power of two, at least 2): the even units
// first, then the odd ones, each in their order. This is what exchanging the
// second and third quarters after reordering both halves comes to.
void ShuffleGraphics(uint8_t* block, size_t units, std::vector<uint8_t>& scratch) {
  ReserveBytes(scratch, units * kGraphicsUnit);
  scratch.assign(block, block + units * kGraphicsUnit);
  size_t half = units / 2;
  for (size_t j = 0; j < half; j++) {
    std::memcpy(block + j * kGraphicsUnit, &scratch[2 * j * kGraphicsUnit], kGraphicsUnit);
    std::memcpy(block + (half + j) * kGraphicsUnit, &scratch[(2 * j + 1) * kGraphicsUnit],
                kGraphicsUnit);
  }
}

bool ReadGraphics(Reader& reader, const RomList& list, std::vector<uint8_t>& image,
                  std::string& error) {
  image.assign(list.graphics_start, 0);
  for (size_t i = 0; i + 3 < list.graphics.size(); i += 4) {
    // all four files are read before their sizes are compared
    size_t start = image.size();
    size_t size = 0;
    bool same_sizes = true;
    for (size_t k = 0; k < 4; k++) {
      reader.scratch.clear();
      if (!ReadRomFile(reader, list.graphics[i + k], reader.scratch, error)) return false;
      if (k == 0) {
        size = reader.scratch.size();
        if (i == 0) ReserveBytes(image, start + list.graphics.size() / 4 * 4 * size);
        image.resize(start + 4 * size, 0);
      }
      same_sizes = same_sizes && reader.scratch.size() == size;
      if (same_sizes) InterleaveFile(reader.scratch, k, image.data() + start);
    }
    if (!same_sizes) {
      error = "graphics files of different sizes";
      return false;
    }
  }
  for (size_t at = 0; at + kGraphicsBlock <= image.size(); at += kGraphicsBlock) {
    ShuffleGraphics(image.data() + at, kGraphicsBlock / kGraphicsUnit, reader.scratch);
  }
  return true;
}

// The given zip, then the set's and the parent's zips beside it (or inside
// the folder), then the folder's loose files.
bool FindSources(const std::string& path, const RomList& list, RomSources& sources,
                 std::string& error) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    error = "there is no " + path;
    return false;
  }
  std::vector<std::string> zips;
  std::string base;
  if (S_ISDIR(info.st_mode)) {
    sources.folder = path;
    base = path;
  } else {
    zips.push_back(path);
    size_t slash = path.rfind('/');
    base = slash == std::string::npos ? "." : path.substr(0, slash);
  }
  for (const std::string* name : {&list.name, &list.parent}) {
    if (name->empty()) continue;
    std::string candidate = base + "/" + *name + ".zip";
    if (candidate != path) zips.push_back(candidate);
  }
  for (size_t i = 0; i < zips.size(); i++) {
    ZipArchive zip;
    if (ReadZipArchive(zips[i], zip)) {
      sources.zips.push_back(std::move(zip));
    } else if (i == 0 && sources.folder.empty()) {
      error = path + " is not a zip file";
      return false;
    }
  }
  return true;
}

}  // namespace

bool LoadRomSet(const std::string& path, const RomList& list, RomSet& set, std::string& error) {
  Reader reader;
  if (!FindSources(path, list, reader.sources, error)) return false;
  if (!ReadFiles(reader, list.program, true, set.program, error)) return false;
  MakeInstructionView(set);
  if (!ReadGraphics(reader, list, set.graphics, error)) return false;
  if (!ReadFiles(reader, list.sound, false, set.sound, error)) return false;
  return ReadFiles(reader, list.samples, true, set.samples, error);
}

}  // namespace kbx2recomp

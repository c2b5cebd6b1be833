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

// The board's graphics address lines are wired so that each 2 MiB block holds
// the even 8-byte units first, then the odd ones.
constexpr size_t kGraphicsBlock = 0x200000;
constexpr size_t kGraphicsUnit = 8;

std::string BaseName(const std::string& name) {
  size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  struct stat info;
  bool ok = fstat(fileno(file), &info) == 0 && info.st_size >= 0;
  if (ok) {
    out.resize(size_t(info.st_size));
    ok = std::fread(out.data(), 1, out.size(), file) == out.size();
  }
  std::fclose(file);
  return ok;
}

// One listed file's bytes: the first zip member whose CRC-32 matches (or,
// for CRC 0, whose name after the last "/" matches), else the folder's file.
bool ReadRomFile(const RomSources& sources, const RomFile& rom, std::vector<uint8_t>& out,
                 std::string& error) {
  for (const ZipArchive& zip : sources.zips) {
    for (const ZipMember& member : zip.members) {
      bool match = rom.crc != 0 ? member.crc == rom.crc : BaseName(member.name) == rom.name;
      if (!match) continue;
      if (UnpackZipMember(zip.path, member, rom.crc, out)) return true;
      error = "could not unpack " + member.name + " from " + zip.path;
      return false;
    }
  }
  if (sources.folder.empty()) {
    error = "the set has no " + rom.name +
            " (it may be in the parent set's zip, which should be beside this one)";
    return false;
  }
  std::string path = sources.folder + "/" + rom.name;
  if (!ReadWholeFile(path, out)) {
    error = "missing file: " + path;
    return false;
  }
  uint32_t crc = uint32_t(crc32(0, out.data(), uInt(out.size())));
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

// The 68000 program and the samples are stored with each 16-bit word low
// byte first; an odd last byte has no partner and is dropped.
void AppendSwapped(std::vector<uint8_t>& image, const std::vector<uint8_t>& file) {
  size_t start = image.size();
  size_t pairs = file.size() / 2;
  image.resize(start + pairs * 2);
  uint8_t* out = image.data() + start;
  for (size_t k = 0; k < pairs; k++) {
    out[2 * k] = file[2 * k + 1];
    out[2 * k + 1] = file[2 * k];
  }
}

bool ReadFiles(const RomSources& sources, const std::vector<RomFile>& files, bool swapped,
               std::vector<uint8_t>& image, std::string& error) {
  image.clear();
  std::vector<uint8_t> bytes;
  for (const RomFile& rom : files) {
    if (!ReadRomFile(sources, rom, bytes, error)) return false;
    if (swapped) {
      AppendSwapped(image, bytes);
    } else {
      image.insert(image.end(), bytes.begin(), bytes.end());
    }
  }
  return true;
}

// The instruction view. Nothing in this board's set encrypts the fetched
// words, so it is the data view; a set that needs another rule changes this.
void MakeInstructionView(RomSet& set) { set.instructions = set.program; }

// The four chips of a group each give one 16-bit unit of every 8-byte unit.
void InterleaveGroup(const std::vector<uint8_t> (&files)[4], uint8_t* area) {
  size_t size = files[0].size();
  for (size_t e = 0; e + 1 < size; e += 2) {
    uint8_t* unit = area + 4 * e;
    for (int k = 0; k < 4; k++) {
      unit[2 * k] = files[k][e];
      unit[2 * k + 1] = files[k][e + 1];
    }
  }
}

// Reorders one block of units (a power of two, at least 2): the even units
// first, then the odd ones, each in their order. This is what exchanging the
// second and third quarters after reordering both halves comes to.
void ShuffleGraphics(uint8_t* block, size_t units, std::vector<uint8_t>& scratch) {
  scratch.assign(block, block + units * kGraphicsUnit);
  size_t half = units / 2;
  for (size_t j = 0; j < half; j++) {
    std::memcpy(block + j * kGraphicsUnit, &scratch[2 * j * kGraphicsUnit], kGraphicsUnit);
    std::memcpy(block + (half + j) * kGraphicsUnit, &scratch[(2 * j + 1) * kGraphicsUnit],
                kGraphicsUnit);
  }
}

bool ReadGraphics(const RomSources& sources, const RomList& list, std::vector<uint8_t>& image,
                  std::string& error) {
  image.assign(list.graphics_start, 0);
  std::vector<uint8_t> files[4];
  for (size_t i = 0; i + 3 < list.graphics.size(); i += 4) {
    for (size_t k = 0; k < 4; k++) {
      if (!ReadRomFile(sources, list.graphics[i + k], files[k], error)) return false;
    }
    size_t size = files[0].size();
    if (files[1].size() != size || files[2].size() != size || files[3].size() != size) {
      error = "graphics files of different sizes";
      return false;
    }
    size_t start = image.size();
    image.resize(start + 4 * size, 0);
    InterleaveGroup(files, image.data() + start);
  }
  std::vector<uint8_t> scratch;
  for (size_t at = 0; at + kGraphicsBlock <= image.size(); at += kGraphicsBlock) {
    ShuffleGraphics(image.data() + at, kGraphicsBlock / kGraphicsUnit, scratch);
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
  RomSources sources;
  if (!FindSources(path, list, sources, error)) return false;
  if (!ReadFiles(sources, list.program, true, set.program, error)) return false;
  MakeInstructionView(set);
  if (!ReadGraphics(sources, list, set.graphics, error)) return false;
  if (!ReadFiles(sources, list.sound, false, set.sound, error)) return false;
  return ReadFiles(sources, list.samples, true, set.samples, error);
}

}  // namespace kbx2recomp

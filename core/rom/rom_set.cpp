// Loading a ROM set: the search through zips and a folder, the CRC checks,
// and the assembly of the board's images.
#include "core/rom/rom_set.h"

#include <libdeflate.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "core/file/read_file.h"
#include "core/rom/unpack_ahead.h"
#include "core/rom/zip.h"

namespace kbx2recomp {
namespace {

// Where the files are looked for: the zips in search order, then the folder's
// loose files (folder empty when the set was given as a file).
struct RomSources {
  std::vector<ZipArchive> zips;
  std::string folder;
};

// One call's sources, buffers kept from file to file, and the members
// unpacked ahead (last: its workers stop before the sources go).
struct Reader {
  RomSources sources;
  std::vector<uint8_t> packed;   // a zip member's packed bytes
  std::vector<uint8_t> scratch;   // a file read here, later a graphics block being reordered
  std::vector<uint8_t> group[4];  // a graphics group's files read here
  UnpackAhead ahead;
};

// One listed file's bytes, where they lie: unpacked ahead, or in the scratch
// it was read into.
struct FileBytes {
  const uint8_t* data = nullptr;
  size_t size = 0;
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

// The first zip member whose CRC-32 matches the file's (or, for CRC 0, whose
// name after the last "/" matches), with its zip; false when none does.
bool FindMember(const RomSources& sources, const RomFile& rom, AheadRequest& found) {
  for (const ZipArchive& zip : sources.zips) {
    for (const ZipMember& member : zip.members) {
      bool match = rom.crc != 0 ? member.crc == rom.crc : BaseName(member.name) == rom.name;
      if (match) {
        found = {&rom, &zip, &member};
        return true;
      }
    }
  }
  return false;
}

// Why rom may not have been found: a zip whose entries past the most the
// reader takes were not read. Empty when every zip was read whole.
std::string PartlyRead(const RomSources& sources, const RomFile& rom) {
  for (const ZipArchive& zip : sources.zips) {
    if (!zip.more) continue;
    const std::string most = std::to_string(kMaxZipEntries);
    return zip.path + " has more than " + most + " entries, more than the reader takes, and " + rom.name +
           " is not among the first " + most;
  }
  return std::string();
}

// A listed file whose bytes are not the expected ones; cut to 159 characters.
std::string WrongFileMessage(const RomFile& rom, uint32_t crc) {
  char message[160];
  std::snprintf(message, sizeof message, "%s is not the file this port is made from (CRC32 %08x, expected %08x)",
                rom.name.c_str(), crc, rom.crc);
  return message;
}

// One listed file's bytes: its zip member (unpacked ahead, or here into
// scratch), else the folder's file (into scratch).
bool ReadRomFile(Reader& reader, const RomFile& rom, std::vector<uint8_t>& scratch,
                 FileBytes& bytes, std::string& error) {
  AheadRequest found;
  if (FindMember(reader.sources, rom, found)) {
    const ZipArchive& zip = *found.zip;
    const ZipMember& member = *found.member;
    const uint8_t* ahead = nullptr;
    bool ok;
    if (reader.ahead.Take(rom, ahead)) {
      ok = ahead != nullptr;
    } else {
      scratch.clear();
      ok = UnpackZipMember(zip.path, member, rom.crc, scratch, reader.packed);
      ahead = scratch.data();
    }
    if (ok) {
      bytes = {ahead, member.size};
      return true;
    }
    error = "could not unpack " + member.name + " from " + zip.path;
    return false;
  }
  if (reader.sources.folder.empty()) {
    // a member of the file's name is there, with other bytes: say so, as for
    // a folder's file, rather than that it is missing
    for (const ZipArchive& zip : reader.sources.zips) {
      for (const ZipMember& member : zip.members) {
        if (BaseName(member.name) == rom.name) {
          error = WrongFileMessage(rom, member.crc);
          return false;
        }
      }
    }
    error = PartlyRead(reader.sources, rom);
    if (error.empty()) {
      error = "the set has no " + rom.name + " (it may be in the parent set's zip, which should be beside this one)";
    }
    return false;
  }
  std::string path = reader.sources.folder + "/" + rom.name;
  scratch.clear();
  if (!AppendWholeFile(path, scratch)) {
    error = PartlyRead(reader.sources, rom);
    if (error.empty()) error = "missing file: " + path;
    return false;
  }
  bytes = {scratch.data(), scratch.size()};
  uint32_t crc = libdeflate_crc32(0, bytes.data, bytes.size);
  if (rom.crc != 0 && crc != rom.crc) {
    error = WrongFileMessage(rom, crc);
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
    FileBytes bytes;
    if (!ReadRomFile(reader, files[i], reader.scratch, bytes, error)) return false;
    // the files of a role are as long as each other, as a rule
    if (i == 0) ReserveBytes(image, bytes.size * files.size());
    size_t start = image.size();
    if (!swapped) {
      image.insert(image.end(), bytes.data, bytes.data + bytes.size);
      continue;
    }
    image.resize(start + bytes.size / 2 * 2);
    uint8_t* out = image.data() + start;
    for (size_t k = 0; k + 1 < bytes.size; k += 2) {
      out[k] = bytes.data[k + 1];
      out[k + 1] = bytes.data[k];
    }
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
void InterleaveGroup(const FileBytes (&files)[4], size_t size, uint8_t* area) {
  for (size_t e = 0; e + 1 < size; e += 2) {
    for (size_t k = 0; k < 4; k++) std::memcpy(area + 4 * e + 2 * k, files[k].data + e, 2);
  }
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
    FileBytes files[4];
    for (size_t k = 0; k < 4; k++) {
      if (!ReadRomFile(reader, list.graphics[i + k], reader.group[k], files[k], error)) return false;
    }
    size_t size = files[0].size;
    for (const FileBytes& file : files) {
      if (file.size != size) {
        error = "graphics files of different sizes";
        return false;
      }
    }
    size_t start = image.size();
    if (i == 0) ReserveBytes(image, start + list.graphics.size() / 4 * 4 * size);
    image.resize(start + 4 * size, 0);
    InterleaveGroup(files, size, image.data() + start);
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

// The length of the folder's loose file, 0 when there is none.
uint64_t LooseSize(const RomSources& sources, const RomFile& rom) {
  struct stat info;
  if (sources.folder.empty() || stat((sources.folder + "/" + rom.name).c_str(), &info) != 0) return 0;
  return S_ISREG(info.st_mode) ? uint64_t(info.st_size) : 0;
}

// Every zip member the images will need, in the order they are read, goes
// to the workers; the graphics files past the last whole group are not read.
// The images' room is made first, from the members' sizes, while no other
// thread runs: huge pages made then disturb no other processor. False, with
// nothing started, when the files would come to more than a set can.
bool StartUnpacking(Reader& reader, const RomList& list, RomSet& set, std::string& error) {
  std::vector<AheadRequest> requests;
  uint64_t sizes[4] = {};  // program, graphics, sound, samples
  auto request = [&](const RomFile& rom, uint64_t& size) {
    AheadRequest found;
    if (!FindMember(reader.sources, rom, found)) {
      size += LooseSize(reader.sources, rom);
      return;
    }
    requests.push_back(found);
    if (ZipMemberFits(*found.member, found.zip->size)) size += found.member->size;
  };
  for (const RomFile& rom : list.program) request(rom, sizes[0]);
  for (size_t i = 0; i < list.graphics.size() / 4 * 4; i++) request(list.graphics[i], sizes[1]);
  for (const RomFile& rom : list.sound) request(rom, sizes[2]);
  for (const RomFile& rom : list.samples) request(rom, sizes[3]);
  if (sizes[0] + sizes[1] + sizes[2] + sizes[3] > kMaxRomSetSize) {
    error = "the set's files would unpack to more than " + std::to_string(kMaxRomSetSize >> 20) +
            " MiB, more than any set holds";
    return false;
  }
  uint64_t graphics = list.graphics_start + sizes[1];
  if (graphics >= list.graphics_start &&
      sizes[0] * 2 + graphics + sizes[2] + sizes[3] <= kMaxRomFileSize) {
    ReserveBytes(set.program, sizes[0]);
    ReserveBytes(set.instructions, sizes[0]);
    ReserveBytes(set.graphics, graphics);
    ReserveBytes(set.sound, sizes[2]);
    ReserveBytes(set.samples, sizes[3]);
    if (graphics >= kGraphicsBlock) ReserveBytes(reader.scratch, kGraphicsBlock);
  }
  reader.ahead.Start(requests);
  return true;
}

}  // namespace

bool LoadRomSet(const std::string& path, const RomList& list, RomSet& set, std::string& error) {
  Reader reader;
  if (!FindSources(path, list, reader.sources, error)) return false;
  if (!StartUnpacking(reader, list, set, error)) return false;
  if (!ReadFiles(reader, list.program, true, set.program, error)) return false;
  MakeInstructionView(set);
  if (!ReadGraphics(reader, list, set.graphics, error)) return false;
  if (!ReadFiles(reader, list.sound, false, set.sound, error)) return false;
  return ReadFiles(reader, list.samples, true, set.samples, error);
}

}  // namespace kbx2recomp

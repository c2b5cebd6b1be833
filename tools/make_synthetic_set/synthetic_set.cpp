/*
 * Builds ROM files backwards from the images a reader would make of them, then writes them as zips
 * or loose files. MakeSyntheticSet describes four roles and hands them to MakeRole, which asks
 * ImagePosition where a file byte lies in the image, copies it from there and lets ForceCrc32
 * overwrite the file's last four bytes. Those bytes go back into the image, so set.images stays in
 * step with set.files. WriteSyntheticSet takes the finished set and packs it. RealSizedFiles is a
 * separate path that fills files with pseudo-random bytes and builds no images.
 */
#include "tools/make_synthetic_set/synthetic_set.h"

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <random>

#include "tools/make_synthetic_set/zip_writer.h"

namespace kbx2recomp {
namespace {

constexpr uint64_t kGraphicsBlock = 0x200000;
constexpr uint64_t kGraphicsUnit = 8;
constexpr int64_t kNowhere = -1;

// How a role's files lie in its image.
enum class Layout { Plain, Swapped, Graphics };

// One kind of ROM file together with its source and result. The pointers are borrowed from the
// caller's list, images and set; given is read, image is written.
struct Role {
  const char* what;
  const std::vector<RomFile>* files;
  uint32_t file_size;
  Layout layout;
  const std::vector<uint8_t>* given;
  std::vector<uint8_t>* image;
  bool shared;
};

// Graphics files work in fours. With 10 files this gives 2, and the last two files have no place
// in the image.
uint64_t WholeGroups(const Role& role) { return role.files->size() / 4; }

uint64_t ImageSize(const Role& role, uint64_t graphics_start) {
  switch (role.layout) {
    case Layout::Plain:
      return role.files->size() * uint64_t(role.file_size);
    case Layout::Swapped:
      return role.files->size() * uint64_t(role.file_size & ~1u);
    case Layout::Graphics:
      return graphics_start + WholeGroups(role) * 4 * role.file_size;
  }
  return 0;
}

// Where byte offset of file i lands in the role's image, or kNowhere.
int64_t ImagePosition(const Role& role, uint64_t graphics_start, uint64_t image_size, size_t i,
                      uint64_t offset) {
  uint64_t size = role.file_size;
  if (role.layout == Layout::Plain) return int64_t(i * size + offset);
  // Bytes move in pairs from here on, so a byte whose partner lies past the end has no position.
  if ((offset | 1) >= size) return kNowhere;  // an odd last byte is dropped
  // The two bytes of each pair trade places: with files of 0x80000 bytes, offset 0 of file 1 lands
  // at 0x80001.
  if (role.layout == Layout::Swapped) return int64_t(i * (size & ~1ull) + (offset ^ 1));
  if (i / 4 >= WholeGroups(role)) return kNowhere;
  // Four files side by side fill 8 bytes, two from each. With graphics_start 0 and files of
  // 0x10000 bytes, offset 3 of file 5 gives 0x40000 + 8 + 2 + 1 = 0x4000B.
  uint64_t p =
      graphics_start + (i / 4) * 4 * size + 4 * (offset & ~1ull) + 2 * (i % 4) + (offset & 1);
  // A tail too short to fill a 2 MiB block keeps its plain interleaved order.
  if (p >= image_size / kGraphicsBlock * kGraphicsBlock) return int64_t(p);
  // even units of a block first, then the odd ones
  uint64_t block = p / kGraphicsBlock * kGraphicsBlock;
  uint64_t unit = p % kGraphicsBlock / kGraphicsUnit;
  uint64_t half = kGraphicsBlock / kGraphicsUnit / 2;
  // For p = 0x18 the unit is 3, which moves to 0x20000 + 1, so the byte lands at 0x100008; unit 2
  // would move to unit 1.
  uint64_t moved = unit % 2 == 0 ? unit / 2 : half + unit / 2;
  return int64_t(block + moved * kGraphicsUnit + p % kGraphicsUnit);
}

bool MakeRole(const Role& role, uint64_t graphics_start, std::vector<SyntheticFile>& files,
              std::string& error) {
  char message[160];
  // The CRC patch takes four bytes, and the paired layouts need an even size.
  if (role.file_size < 4 || role.file_size % 2 != 0) {
    std::snprintf(message, sizeof message, "%s files must be even and at least 4 bytes long",
                  role.what);
    error = message;
    return false;
  }
  uint64_t size = ImageSize(role, graphics_start);
  if (role.given->size() > size) {
    std::snprintf(message, sizeof message, "the %s image is longer than its files (%zu > %llu)",
                  role.what, role.given->size(), (unsigned long long)size);
    error = message;
    return false;
  }
  std::vector<uint8_t>& image = *role.image;
  image = *role.given;
  image.resize(size, 0);
  // No file holds the bytes before graphics_start, so a non-zero value there would be lost on
  // reading back.
  for (uint64_t p = 0; role.layout == Layout::Graphics && p < graphics_start; p++) {
    if (image[p] != 0) {
      error = "the graphics image must start with its zero bytes";
      return false;
    }
  }
  for (size_t i = 0; i < role.files->size(); i++) {
    const RomFile& rom = (*role.files)[i];
    SyntheticFile file{rom.name, std::vector<uint8_t>(role.file_size, 0), role.shared};
    for (uint64_t o = 0; o < role.file_size; o++) {
      int64_t p = ImagePosition(role, graphics_start, size, i, o);
      // Bytes without a position stay zero, as in graphics files left over from the last group of
      // four.
      if (p != kNowhere) file.bytes[o] = image[p];
    }
    // A listed CRC of 0 means no patch, and the file keeps the image's bytes.
    if (rom.crc != 0) ForceCrc32(file.bytes, rom.crc);
    for (uint64_t o = role.file_size - 4; o < role.file_size; o++) {
      int64_t p = ImagePosition(role, graphics_start, size, i, o);
      if (p == kNowhere) continue;
      // A zero in the image counts as free and may be replaced by a patch byte; any other value
      // must already equal it.
      if (image[p] != 0 && image[p] != file.bytes[o]) {
        std::snprintf(message, sizeof message,
                      "the %s image's byte at 0x%llx is needed for the CRC-32 of %s", role.what,
                      (unsigned long long)p, rom.name.c_str());
        error = message;
        return false;
      }
      image[p] = file.bytes[o];
    }
    files.push_back(std::move(file));
  }
  return true;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  bool ok =
      file && (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
  // Closing flushes buffered data, so a full disk may show up only here.
  if (file && std::fclose(file) != 0) ok = false;
  if (!ok) error = "cannot write " + path;
  return ok;
}

// The members of one zip: the set's own files, the shared ones, or all.
std::vector<ZipEntry> Members(const SyntheticSet& set, bool own, bool shared) {
  std::vector<ZipEntry> entries;
  for (const SyntheticFile& file : set.files) {
    if (file.shared ? shared : own) entries.push_back({file.name, file.bytes, 8});
  }
  return entries;
}

// Bytes that pack about as well as ROM data does: runs of zeros, repeats
// of earlier pieces, and pieces of a small alphabet.
std::vector<uint8_t> RomLike(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(size, 0);
  // Starting at 64 keeps at / 64 above zero for the modulo below. The first piece, and a tail
  // shorter than 64 bytes, stay zero.
  for (size_t at = 64; at + 64 <= size; at += 64) {
    uint32_t kind = random() % 10;
    if (kind < 3) continue;
    if (kind < 6) {
      // Picks an earlier whole piece, so source and target never overlap: at 192 the choices are
      // 0, 64 and 128.
      size_t from = (random() % (at / 64)) * 64;
      std::copy(bytes.begin() + from, bytes.begin() + from + 64, bytes.begin() + at);
    } else {
      for (size_t i = 0; i < 64; i++) bytes[at + i] = uint8_t(random() & 0x1F);
    }
  }
  return bytes;
}

}  // namespace

bool MakeSyntheticSet(const RomList& list, const SyntheticImages& images,
                      const SyntheticSizes& sizes, SyntheticSet& set, std::string& error) {
  set = SyntheticSet();
  // the set's own program; graphics, sound and samples come with the parent
  const Role roles[] = {
      {"program", &list.program, sizes.program_file, Layout::Swapped, &images.program,
       &set.images.program, false},
      {"graphics", &list.graphics, sizes.graphics_file, Layout::Graphics, &images.graphics,
       &set.images.graphics, true},
      {"sound", &list.sound, sizes.sound_file, Layout::Plain, &images.sound, &set.images.sound,
       true},
      {"samples", &list.samples, sizes.sample_file, Layout::Swapped, &images.samples,
       &set.images.samples, true},
  };
  for (const Role& role : roles) {
    if (!MakeRole(role, list.graphics_start, set.files, error)) return false;
  }
  // Copied after the roles are done, so that the instruction view includes the patched CRC bytes.
  set.images.instructions = set.images.program;
  return true;
}

bool WriteSyntheticSet(const SyntheticSet& set, const RomList& list, SyntheticForm form,
                       const std::string& folder, std::string& rom_path, std::string& error) {
  std::error_code failure;
  std::filesystem::create_directories(folder, failure);
  if (failure) {
    error = "cannot make the folder " + folder;
    return false;
  }
  std::string zip = folder + "/" + list.name + ".zip";
  switch (form) {
    case SyntheticForm::Zip:
      // rom_path is set before writing, so a caller must go by the return value and not by the
      // path.
      rom_path = zip;
      return WriteFile(zip, BuildZip(Members(set, true, true)), error);
    case SyntheticForm::Split:
      rom_path = zip;
      return WriteFile(zip, BuildZip(Members(set, true, false)), error) &&
             WriteFile(folder + "/" + list.parent + ".zip", BuildZip(Members(set, false, true)),
                       error);
    case SyntheticForm::Folder:
      rom_path = folder;
      for (const SyntheticFile& file : set.files) {
        if (!WriteFile(folder + "/" + file.name, file.bytes, error)) return false;
      }
      return true;
  }
  return false;
}

// Works on the CRC register directly: it finds the register after the prefix, steps back from the
// wanted end, and the difference is the patch. The old last four bytes do not matter. The vector
// must hold at least four bytes, or the prefix length wraps.
void ForceCrc32(std::vector<uint8_t>& bytes, uint32_t crc) {
  // the reflected CRC-32 table and the inverse of its entries' top bytes
  static const struct Tables {
    uint32_t entry[256];
    uint8_t by_top[256];
    Tables() {
      for (uint32_t k = 0; k < 256; k++) {
        uint32_t c = k;
        for (int bit = 0; bit < 8; bit++) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        entry[k] = c;
        // The 256 entries all have different top bytes, so this fills by_top completely and makes
        // a step reversible.
        by_top[c >> 24] = uint8_t(k);
      }
    }
  } tables;
  size_t prefix = bytes.size() - 4;
  // crc32 returns the inverted register; inverting again gives the raw one. An empty prefix gives
  // 0xFFFFFFFF, the starting value.
  uint32_t reached = ~uint32_t(crc32(0, bytes.data(), uInt(prefix)));
  // four bytes b fed to register r end where four zero bytes fed to r ^ b
  // end; run four zero steps back from the wanted register
  uint32_t wanted = ~crc;
  for (int step = 0; step < 4; step++) {
    // A forward step with a zero byte shifts right by 8 and XORs in an entry, so the top byte of
    // the result comes from that entry alone and names its index, which was the old low byte.
    uint8_t index = tables.by_top[wanted >> 24];
    wanted = ((wanted ^ tables.entry[index]) << 8) | index;
  }
  uint32_t patch = reached ^ wanted;
  // The reflected CRC consumes the register's low byte first, so the patch is stored low byte
  // first.
  for (int k = 0; k < 4; k++) bytes[prefix + k] = uint8_t(patch >> (8 * k));
}

std::vector<SyntheticFile> RealSizedFiles(const RomList& list) {
  const std::pair<const std::vector<RomFile>*, size_t> roles[] = {{&list.program, 0x80000},
                                                                  {&list.graphics, 0x400000},
                                                                  {&list.sound, 0x20000},
                                                                  {&list.samples, 0x200000}};
  std::vector<SyntheticFile> files;
  uint32_t seed = 1;
  for (const auto& [roms, size] : roles) {
    for (const RomFile& rom : *roms) {
      // A new seed per file makes the contents differ between files but repeat from run to run.
      std::vector<uint8_t> bytes = RomLike(size, seed++);
      ForceCrc32(bytes, rom.crc);
      files.push_back({rom.name, std::move(bytes), roms != &list.program});
    }
  }
  return files;
}

}  // namespace kbx2recomp

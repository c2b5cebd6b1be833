/*
 * Writes the whole game state to a file, reads it back and hashes it. Saving and loading run the
 * same Serialize and game hook over an Archive, whose flag sets the direction, so both sides walk
 * the sections in one order: an 8-byte header, the board, then the game. A load is not a
 * transaction on the board: a refused file leaves it reset, while the game's sections return from
 * a copy taken beforehand.
 */
#include "port/state_file.h"

#include <zlib.h>

#include <vector>

#include "core/archive.h"
#include "core/board/machine.h"
#include "core/file/read_file.h"
#include "core/file/write_file.h"

namespace port {

namespace {

// Builds the value byte by byte, so the host's byte order does not matter. The caller must make
// sure that at + 3 is inside the vector.
uint32_t Little32(const std::vector<uint8_t>& bytes, size_t at) {
  return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
         uint32_t(bytes[at + 3]) << 24;
}

void GameSections(GameState game, std::vector<uint8_t>& bytes, bool saving) {
  kbx2recomp::Archive archive{&bytes, 0, uint8_t(saving), 1};
  if (game) game(archive);
}

// Continues a running CRC, so the order of the calls is part of the result. The size is narrowed
// to zlib's uInt and must fit it.
uLong Crc(uLong crc, const void* data, size_t size) {
  return crc32(crc, static_cast<const Bytef*>(data), uInt(size));
}

}  // namespace

bool SaveStateFile(kbx2recomp::Machine& machine, GameState game, const std::string& path, std::string& error) {
  std::vector<uint8_t> bytes;
  for (uint32_t word : {kStateMagic, kStateVersion}) {
    for (int i = 0; i < 4; i++) bytes.push_back(uint8_t(word >> (8 * i)));
  }
  kbx2recomp::Archive archive{&bytes, 0, 1, 1};
  machine.Serialize(archive);
  if (game) game(archive);
  if (kbx2recomp::WriteFileWhole(path, bytes.data(), bytes.size())) return true;
  error = "cannot write " + path;
  return false;
}

bool LoadStateFile(kbx2recomp::Machine& machine, GameState game, const std::string& path, std::string& error) {
  std::vector<uint8_t> bytes;
  std::string why;
  const kbx2recomp::FileRead read = kbx2recomp::ReadWholeFile(path, kMaxStateSize, bytes, why);
  if (read != kbx2recomp::FileRead::kRead) {
    error = "cannot read " + path;
    if (read != kbx2recomp::FileRead::kMissing) error += ": " + why;
    return false;
  }
  return LoadStateBytes(machine, game, bytes, path, error);
}

bool LoadStateBytes(kbx2recomp::Machine& machine, GameState game, std::vector<uint8_t>& bytes,
                    const std::string& path, std::string& error) {
  // the game's sections as they are, to put back should the file be refused
  std::vector<uint8_t> kept;
  // This copy must be taken before Serialize runs, since the game's hook overwrites its sections
  // as it reads. It has no header, so it is read back from offset 0.
  GameSections(game, kept, true);
  // Reading starts at 8, past the magic and the version. A file shorter than that fails
  // whole_header, which also keeps Little32 from reading beyond its end.
  kbx2recomp::Archive archive{&bytes, 8, 0, 1};
  const bool whole_header = bytes.size() >= 8;
  archive.ok = whole_header && Little32(bytes, 0) == kStateMagic;
  const bool version = whole_header && Little32(bytes, 4) == kStateVersion;
  if (archive.ok && version) {
    machine.Serialize(archive);
    if (game) game(archive);
  }
  // ok is tested again because the sections read in between can clear it.
  if (version && archive.ok) return true;
  error = path + " is not a state this build wrote";
  machine.Reset();
  GameSections(game, kept, false);
  return false;
}

uint32_t StateHash(const kbx2recomp::Machine& m, bool picture_only, bool without_z80) {
  uLong crc = crc32(0, nullptr, 0);
  if (!picture_only) {
    crc = Crc(crc, m.m68k.d, sizeof m.m68k.d);
    crc = Crc(crc, m.m68k.a, sizeof m.m68k.a);
    crc = Crc(crc, &m.m68k.pc, sizeof m.m68k.pc);
    const uint16_t sr = kbx2recomp::StatusRegister(m.m68k);
    crc = Crc(crc, &sr, sizeof sr);
    crc = Crc(crc, &m.m68k.cycles, sizeof m.m68k.cycles);
    crc = Crc(crc, m.work_ram.data(), m.work_ram.size());
    crc = Crc(crc, m.video_ram.data(), m.video_ram.size());
    crc = Crc(crc, m.object_ram.data(), m.object_ram.size());
    if (without_z80) {
      // byte 5 of the shared memory is one the Z80 program writes
      crc = Crc(crc, m.z80_shared, 5);
      crc = Crc(crc, m.z80_shared + 6, sizeof m.z80_shared - 6);
    } else {
      crc = Crc(crc, m.z80_shared, sizeof m.z80_shared);
      crc = Crc(crc, m.z80_ram, sizeof m.z80_ram);
      crc = Crc(crc, m.z80.regs, sizeof m.z80.regs);
      crc = Crc(crc, m.z80.alt, sizeof m.z80.alt);
      // Gathering the registers in an array gives seven adjacent 16-bit values, whatever lies
      // between them in the struct.
      const uint16_t block[7] = {m.z80.pc, m.z80.sp, m.z80.ix, m.z80.iy, m.z80.f, m.z80.alt_f, m.z80.r};
      crc = Crc(crc, block, sizeof block);
      crc = Crc(crc, &m.z80.cycles, sizeof m.z80.cycles);
    }
    crc = Crc(crc, m.regs_a, sizeof m.regs_a);
    crc = Crc(crc, m.regs_b, sizeof m.regs_b);
    crc = Crc(crc, m.output, sizeof m.output);
  }
  crc = Crc(crc, m.picture.data(), size_t(kbx2recomp::kPictureRows) * size_t(m.width) * sizeof(uint32_t));
  return uint32_t(crc);
}

}  // namespace port

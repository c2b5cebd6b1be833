// The zip reader behind the ROM-set reader: the central directory and the
// unpacking of one member. Only the central directory's sizes and CRC-32 are
// trusted; members are stored or deflated; no ZIP64, no multi-disk archives.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kbx2recomp {

struct ZipMember {
  std::string name;  // as stored in the central directory, folders included
  uint32_t crc;
  uint32_t packed_size;
  uint32_t size;           // unpacked
  uint32_t header_offset;  // of its local header
  uint16_t method;         // 0 stored, 8 deflated
};

struct ZipArchive {
  std::string path;
  std::vector<ZipMember> members;  // in central-directory order
  uint64_t size = 0;               // the file's, when its directory was read
  bool more = false;               // more entries follow than were read
};

// No file of a set is larger (the largest are a few MiB); a zip member or a
// loose file claiming more is refused before anything is allocated.
constexpr uint32_t kMaxRomFileSize = 256u << 20;
// Nor do a set's files come to more together (a whole set is tens of MiB):
// a set whose files would is refused before any is unpacked.
constexpr uint64_t kMaxRomSetSize = 256u << 20;
// The most entries the end record counts: an archive with more (one that
// needs the ZIP64 form) is read only as far as this.
constexpr uint32_t kMaxZipEntries = 0xFFFF;

// zip.cpp: asks for huge pages where whole ones lie in the bytes.
void AdviseHugePages(void* data, size_t size);
// zip.cpp: room for at least size bytes before they arrive, growing by half
// at least. Fresh memory costs a page fault per page on first touch (tens of
// microseconds each on a virtual machine); where the system has huge pages,
// one fault fills 2 MiB, so from 256 KiB up the room is made of huge pages.
void ReserveBytes(std::vector<uint8_t>& bytes, size_t size);

// zip.cpp, on an open file (any position; reads by absolute offsets):
// reads the central directory into members. False when the file is not a zip.
// more (when given) tells whether the directory holds records past the most
// the end record can count.
bool ReadZipDirectory(std::FILE* file, std::vector<ZipMember>& members, bool* more = nullptr);
// whether a member's method and sizes can be unpacked from a file of
// file_size bytes, before anything is allocated for it
bool ZipMemberFits(const ZipMember& member, uint64_t file_size);
// unpacks one member into out (member.size bytes), packed having room for its
// packed bytes, and checks the CRC-32 when crc is not 0
bool UnpackZipMember(std::FILE* file, const ZipMember& member, uint32_t crc, uint8_t* out,
                     uint8_t* packed);
// appends one member's unpacked bytes to out and checks their CRC-32 when crc
// is not 0; packed is scratch, kept between calls to spare allocations. False,
// with out as it was, when the member cannot be read, has another method,
// wrong sizes or another CRC-32.
bool UnpackZipMember(std::FILE* file, const ZipMember& member, uint32_t crc,
                     std::vector<uint8_t>& out, std::vector<uint8_t>& packed);

// zip.cpp, by path: false when the path is no regular file or not a zip.
bool ReadZipArchive(const std::string& path, ZipArchive& zip);
bool UnpackZipMember(const std::string& path, const ZipMember& member, uint32_t crc,
                     std::vector<uint8_t>& out, std::vector<uint8_t>& packed);

}  // namespace kbx2recomp

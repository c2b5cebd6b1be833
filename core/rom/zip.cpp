// Zip central directory and member unpacking. Every size taken from the file
// is checked against the file's real size before anything is allocated.
#include "core/rom/zip.h"

#include <sys/mman.h>
#include <unistd.h>
#include <libdeflate.h>

#include <algorithm>
#include <climits>

#include "core/file/read_file.h"

namespace kbx2recomp {
namespace {

constexpr uint32_t kEndSignature = 0x06054B50;
constexpr uint32_t kDirectorySignature = 0x02014B50;
constexpr uint32_t kLocalSignature = 0x04034B50;
constexpr uint32_t kEndSize = 22;
constexpr uint32_t kDirectoryRecordSize = 46;
constexpr uint32_t kLocalHeaderSize = 30;
// the end record and the longest archive comment, with one byte to spare
constexpr uint32_t kEndSearch = kEndSize + 65535 + 1;
constexpr uintptr_t kHugePage = 0x200000;
// what the allocator adds to a large allocation's mapping (header, rounding)
constexpr size_t kAllocatorHeader = 32;
// deflate gives at most 258 bytes for two bits of input
constexpr uint64_t kMaxDeflateRatio = 1032;

uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) { return uint32_t(Le16(p)) | uint32_t(Le16(p + 2)) << 16; }

bool FileSize(std::FILE* file, uint64_t& size) {
  if (fseeko(file, 0, SEEK_END) != 0) return false;
  off_t end = ftello(file);
  if (end < 0) return false;
  size = uint64_t(end);
  return true;
}

bool ReadAt(std::FILE* file, uint64_t offset, void* data, size_t count) {
  if (offset > uint64_t(LLONG_MAX) || fseeko(file, off_t(offset), SEEK_SET) != 0) return false;
  return count == 0 || std::fread(data, 1, count, file) == count;
}

bool Inflate(const uint8_t* packed, uint32_t packed_size, uint8_t* out, uint32_t size) {
  libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
  if (!inflater) return false;
  uint8_t nothing = 0;  // an output pointer even for no bytes
  size_t made = 0;
  libdeflate_result result =
      libdeflate_deflate_decompress(inflater, packed, packed_size, size ? out : &nothing, size, &made);
  libdeflate_free_decompressor(inflater);
  // the stream must end, and give exactly size bytes
  return result == LIBDEFLATE_SUCCESS && made == size;
}

// The member's bytes into out, member.size bytes; packed has room for its
// packed bytes.
bool Unpack(std::FILE* file, uint64_t file_size, const ZipMember& member, uint8_t* out,
            uint8_t* packed) {
  uint8_t header[kLocalHeaderSize];
  if (!ReadAt(file, member.header_offset, header, sizeof header)) return false;
  if (Le32(header) != kLocalSignature) return false;
  uint64_t data =
      uint64_t(member.header_offset) + kLocalHeaderSize + Le16(header + 26) + Le16(header + 28);
  if (data + member.packed_size > file_size) return false;
  if (member.method == 0) return ReadAt(file, data, out, member.size);
  if (!ReadAt(file, data, packed, member.packed_size)) return false;
  return Inflate(packed, member.packed_size, out, member.size);
}

bool UnpackAndCheck(std::FILE* file, uint64_t file_size, const ZipMember& member, uint32_t crc,
                    uint8_t* out, uint8_t* packed) {
  return Unpack(file, file_size, member, out, packed) &&
         (crc == 0 || libdeflate_crc32(0, out, member.size) == crc);
}

}  // namespace

void AdviseHugePages(void* data, size_t size) {
#if defined(MADV_HUGEPAGE)
  if (size == 0) return;
  uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  uintptr_t begin = uintptr_t(data) & ~(page - 1);
  uintptr_t end = (uintptr_t(data) + size + page - 1) & ~(page - 1);
  madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#if defined(__linux__)
  // the allocator has written its header into the first page already, which
  // made the huge page that holds it small pages: made one again here while
  // it holds nothing else, when all of it is the allocation's. The C
  // library's headers lack MADV_COLLAPSE (Linux 6.1); older systems refuse it.
  constexpr int kMadviseCollapse = 25;
  uintptr_t first = begin & ~(kHugePage - 1);
  if (first == begin && first + kHugePage <= end) {
    madvise(reinterpret_cast<void*>(first), kHugePage, kMadviseCollapse);
  }
#endif
#else
  (void)data;
  (void)size;
#endif
}

void ReserveBytes(std::vector<uint8_t>& bytes, size_t size) {
  if (bytes.capacity() >= size) return;
  size_t room = std::max(size, bytes.capacity() + bytes.capacity() / 2);
  // from an eighth of a huge page up, huge pages cost less than the small
  // pages' faults. Whole huge pages less the allocator's header: the system
  // places a mapping of whole huge pages on a huge page's boundary, so every
  // page of the room is a huge one.
  if (size >= kHugePage / 8) {
    room = (room + kAllocatorHeader + kHugePage - 1) / kHugePage * kHugePage - kAllocatorHeader;
  }
  bytes.reserve(room);
  AdviseHugePages(bytes.data(), bytes.capacity());
}

bool ReadZipDirectory(std::FILE* file, std::vector<ZipMember>& members, bool* more) {
  members.clear();
  if (more) *more = false;
  uint64_t size = 0;
  if (!FileSize(file, size) || size < kEndSize) return false;
  size_t tail_size = size_t(size < kEndSearch ? size : kEndSearch);
  std::vector<uint8_t> tail(tail_size);
  if (!ReadAt(file, size - tail_size, tail.data(), tail_size)) return false;

  // the record nearest the file's end is taken
  const uint8_t* end = nullptr;
  for (size_t at = tail_size - kEndSize + 1; at-- > 0;) {
    if (Le32(&tail[at]) == kEndSignature) {
      end = &tail[at];
      break;
    }
  }
  if (!end) return false;
  uint32_t total = Le16(end + 10);
  uint32_t directory_size = Le32(end + 12);
  uint32_t directory_offset = Le32(end + 16);
  // a directory reaching past the file's end would be a short read
  if (directory_size > 0 && uint64_t(directory_offset) + directory_size > size) return false;
  std::vector<uint8_t> directory(directory_size);
  if (directory_size > 0 && !ReadAt(file, directory_offset, directory.data(), directory_size)) {
    return false;
  }

  uint64_t pos = 0;
  for (uint32_t n = 0; n < total; n++) {
    if (pos + kDirectoryRecordSize > directory.size()) break;
    const uint8_t* record = &directory[pos];
    if (Le32(record) != kDirectorySignature) break;
    uint32_t name_length = Le16(record + 28);
    if (pos + kDirectoryRecordSize + name_length > directory.size()) break;
    ZipMember member;
    member.name.assign(reinterpret_cast<const char*>(record + kDirectoryRecordSize), name_length);
    member.crc = Le32(record + 16);
    member.packed_size = Le32(record + 20);
    member.size = Le32(record + 24);
    member.header_offset = Le32(record + 42);
    member.method = Le16(record + 10);
    members.push_back(std::move(member));
    pos += kDirectoryRecordSize + name_length + Le16(record + 30) + Le16(record + 32);
  }
  // an archive of more entries counts them in its ZIP64 record, which is not
  // read: its end record says the most it can, and further records follow
  if (more && total == kMaxZipEntries && pos + kDirectoryRecordSize <= directory.size()) {
    *more = Le32(&directory[pos]) == kDirectorySignature;
  }
  return true;
}

bool ZipMemberFits(const ZipMember& member, uint64_t file_size) {
  // the packed bytes must lie in the file, and the unpacked size must be one
  // they can give, before either is allocated
  if (member.method == 0) {
    if (member.packed_size != member.size) return false;
  } else if (member.method == 8) {
    if (member.size > kMaxRomFileSize) return false;
    if (member.size > uint64_t(member.packed_size) * kMaxDeflateRatio) return false;
  } else {
    return false;
  }
  return uint64_t(member.header_offset) + kLocalHeaderSize + member.packed_size <= file_size;
}

bool UnpackZipMember(std::FILE* file, const ZipMember& member, uint32_t crc, uint8_t* out,
                     uint8_t* packed) {
  uint64_t file_size = 0;
  return FileSize(file, file_size) && ZipMemberFits(member, file_size) &&
         UnpackAndCheck(file, file_size, member, crc, out, packed);
}

bool UnpackZipMember(std::FILE* file, const ZipMember& member, uint32_t crc,
                     std::vector<uint8_t>& out, std::vector<uint8_t>& packed) {
  uint64_t file_size = 0;
  if (!FileSize(file, file_size) || !ZipMemberFits(member, file_size)) return false;
  size_t start = out.size();
  ReserveBytes(out, start + member.size);
  out.resize(start + member.size);
  if (member.method != 0) {
    ReserveBytes(packed, member.packed_size);
    packed.resize(member.packed_size);
  }
  if (!UnpackAndCheck(file, file_size, member, crc, out.data() + start, packed.data())) {
    out.resize(start);
    return false;
  }
  return true;
}

bool ReadZipArchive(const std::string& path, ZipArchive& zip) {
  zip.path = path;
  zip.members.clear();
  zip.size = 0;
  zip.more = false;
  std::FILE* file = OpenRegularFile(path);
  if (!file) return false;
  bool ok = ReadZipDirectory(file, zip.members, &zip.more) && FileSize(file, zip.size);
  std::fclose(file);
  return ok;
}

bool UnpackZipMember(const std::string& path, const ZipMember& member, uint32_t crc,
                     std::vector<uint8_t>& out, std::vector<uint8_t>& packed) {
  std::FILE* file = OpenRegularFile(path);
  if (!file) return false;
  bool ok = UnpackZipMember(file, member, crc, out, packed);
  std::fclose(file);
  return ok;
}

}  // namespace kbx2recomp

/*
 * Builds a zip archive in memory. BuildZip packs each entry and appends its local header and data
 * to one buffer while collecting the matching directory record in another; the directory and the
 * end record follow once the members are in place. PutCommon writes the fields both headers share,
 * so they cannot disagree. Numbers go through Put16 and Put32, low byte first as the format
 * requires.
 */
#include "tools/make_synthetic_set/zip_writer.h"

#include <zlib.h>

namespace kbx2recomp {
namespace {

// Higher bits of value are dropped, so Put32 can pass its halves and a count must fit in 16 bits.
void Put16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(uint8_t(value));
  out.push_back(uint8_t(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

void PutText(std::vector<uint8_t>& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
}

// The fields local headers and directory records share, from "version
// needed" to the name's length.
void PutCommon(std::vector<uint8_t>& out, const ZipEntry& entry, uint32_t crc, uint32_t packed) {
  Put16(out, 20);  // version needed: deflate
  Put16(out, 0);   // flags
  Put16(out, entry.method);
  Put16(out, 0);     // time
  Put16(out, 0x21);  // date: 1980-01-01
  // With flags 0 no sizes follow the data, so the CRC and both lengths must be known before the
  // header is written.
  Put32(out, crc);
  Put32(out, packed);
  Put32(out, uint32_t(entry.data.size()));
  Put16(out, uint32_t(entry.name.size()));
  Put16(out, 0);  // extra length
}

}  // namespace

std::vector<uint8_t> DeflateRaw(const std::vector<uint8_t>& data) {
  z_stream stream = {};
  // Negative window bits make zlib leave out its own header and checksum, which a zip member must
  // not contain.
  deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  // deflateBound gives the worst-case length, so the single Z_FINISH call below has room to
  // finish.
  std::vector<uint8_t> out(deflateBound(&stream, uLong(data.size())));
  stream.next_in = const_cast<uint8_t*>(data.data());
  stream.avail_in = uInt(data.size());
  stream.next_out = out.data();
  stream.avail_out = uInt(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

std::vector<uint8_t> BuildZip(const std::vector<ZipEntry>& entries, const std::string& comment) {
  std::vector<uint8_t> zip;
  std::vector<uint8_t> directory;
  for (const ZipEntry& entry : entries) {
    // The CRC covers the unpacked data, whatever the method.
    uint32_t crc = uint32_t(crc32(0, entry.data.data(), uInt(entry.data.size())));
    std::vector<uint8_t> packed = entry.method == 8 ? DeflateRaw(entry.data) : entry.data;
    // Taken before the local header is appended, because the directory record must point at that
    // header.
    uint32_t offset = uint32_t(zip.size());

    Put32(zip, 0x04034B50);
    PutCommon(zip, entry, crc, uint32_t(packed.size()));
    PutText(zip, entry.name);
    zip.insert(zip.end(), packed.begin(), packed.end());

    Put32(directory, 0x02014B50);
    Put16(directory, 20);  // made by: MS-DOS attributes, version 2.0
    PutCommon(directory, entry, crc, uint32_t(packed.size()));
    Put16(directory, 0);  // comment length
    Put16(directory, 0);  // disk
    Put16(directory, 0);  // internal attributes
    Put32(directory, 0);  // external attributes
    Put32(directory, offset);
    PutText(directory, entry.name);
  }
  // Must be read before the directory is appended, while the size still equals the directory's
  // start.
  uint32_t directory_offset = uint32_t(zip.size());
  zip.insert(zip.end(), directory.begin(), directory.end());
  Put32(zip, 0x06054B50);
  Put16(zip, 0);  // this disk
  Put16(zip, 0);  // the directory's disk
  Put16(zip, uint32_t(entries.size()));
  Put16(zip, uint32_t(entries.size()));
  Put32(zip, uint32_t(directory.size()));
  Put32(zip, directory_offset);
  Put16(zip, uint32_t(comment.size()));
  PutText(zip, comment);
  return zip;
}

}  // namespace kbx2recomp

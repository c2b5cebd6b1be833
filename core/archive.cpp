#include "core/archive.h"

#include <cstring>

namespace kbx2recomp {

namespace {

// Bytes left after pos; 0 when pos already lies past the end.
uint64_t Remaining(const Archive& archive) {
  uint64_t size = archive.vector->size();
  return archive.pos < size ? size - archive.pos : 0;
}

void Append(Archive& archive, const void* data, size_t size) {
  if (size == 0) return;
  auto bytes = static_cast<const uint8_t*>(data);
  archive.vector->insert(archive.vector->end(), bytes, bytes + size);
}

// Reads a u64 length, then, if nothing has failed so far, checks that
// count * unit bytes remain. Returns false (ok cleared where it was not
// already) when the vector must stay as it is.
bool LoadLength(Archive& archive, uint64_t unit, uint64_t& count) {
  count = 0;
  SerializeRaw(archive, &count, sizeof(count));
  if (!archive.ok) return false;
  if (count > Remaining(archive) / unit) {
    archive.ok = 0;
    return false;
  }
  return true;
}

}  // namespace

void SerializeRaw(Archive& archive, void* data, size_t size) {
  if (archive.saving) {
    Append(archive, data, size);
    return;
  }
  if (size > Remaining(archive)) {
    archive.ok = 0;
    return;
  }
  std::memcpy(data, archive.vector->data() + archive.pos, size);
  archive.pos += size;
}

void SerializeTag(Archive& archive, uint32_t tag) {
  uint32_t value = tag;
  SerializeRaw(archive, &value, sizeof(value));
  if (value != tag) archive.ok = 0;
}

void SerializeBytes(Archive& archive, std::vector<uint8_t>& bytes) {
  if (archive.saving) {
    uint64_t count = bytes.size();
    Append(archive, &count, sizeof(count));
    Append(archive, bytes.data(), bytes.size());
    return;
  }
  uint64_t count;
  if (!LoadLength(archive, 1, count)) return;
  bytes.resize(count);
  if (count) std::memcpy(bytes.data(), archive.vector->data() + archive.pos, count);
  archive.pos += count;
}

void SerializeWords(Archive& archive, std::vector<uint16_t>& words) {
  if (archive.saving) {
    uint64_t count = words.size();
    Append(archive, &count, sizeof(count));
    Append(archive, words.data(), words.size() * sizeof(uint16_t));
    return;
  }
  uint64_t count;
  if (!LoadLength(archive, sizeof(uint16_t), count)) return;
  words.resize(count);
  if (count) std::memcpy(words.data(), archive.vector->data() + archive.pos, count * sizeof(uint16_t));
  archive.pos += count * sizeof(uint16_t);
}

}  // namespace kbx2recomp

// The serialization record: one byte image that every component's
// Serialize(Archive&) both writes (saving) and reads back (loading), section
// by section, each behind a four-character tag.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace kbx2recomp {

struct Archive {
  std::vector<uint8_t>* vector;  // owned by the caller
  uint64_t pos;                  // next byte to read when loading
  uint8_t saving;                // 1 save (append), 0 load
  uint8_t ok;                    // cleared by a wrong tag or a short read
};

// The tag's four characters as a 32-bit value, first character highest.
constexpr uint32_t MakeTag(const char (&text)[5]) {
  return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 |
         uint32_t(uint8_t(text[2])) << 8 | uint32_t(uint8_t(text[3]));
}

// Raw bytes of a field as they lie in host memory (little-endian).
void SerializeRaw(Archive& archive, void* data, size_t size);

// A section tag: saved as its 32-bit value; loading clears ok unless the
// stored value equals the tag (or when fewer than 4 bytes remain).
void SerializeTag(Archive& archive, uint32_t tag);

// A scalar or a fixed array of scalars, back to back with no padding.
template <typename T>
void SerializeField(Archive& archive, T& field) {
  static_assert(std::is_trivially_copyable_v<T>);
  SerializeRaw(archive, &field, sizeof(T));
}

// A u64 length followed by the bytes (or 16-bit words in host order). A
// stored length larger than what remains is refused before any allocation.
void SerializeBytes(Archive& archive, std::vector<uint8_t>& bytes);
void SerializeWords(Archive& archive, std::vector<uint16_t>& words);

}  // namespace kbx2recomp

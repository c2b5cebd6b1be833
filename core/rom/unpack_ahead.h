// Zip members unpacked ahead of their turn on worker threads, while the set
// reader assembles the images in list order on its own thread. Inflating is
// most of a set's load time, and the members do not depend on each other.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "core/rom/rom_set.h"
#include "core/rom/zip.h"

namespace kbx2recomp {

// One listed file and the member it is read from.
struct AheadRequest {
  const RomFile* rom;
  const ZipArchive* zip;
  const ZipMember* member;
};

class UnpackAhead {
 public:
  UnpackAhead() = default;
  ~UnpackAhead();  // stops the workers and waits for them
  UnpackAhead(const UnpackAhead&) = delete;
  UnpackAhead& operator=(const UnpackAhead&) = delete;

  // unpack_ahead.cpp: starts unpacking the requests' members, in the order
  // they will be taken. Members whose sizes cannot be right, and those past
  // a memory budget, are left out. The zips must outlive this object.
  void Start(const std::vector<AheadRequest>& requests);
  // false when rom's file was not taken on; else waits for it (or unpacks it
  // here when no worker has begun it) and gives its member->size bytes, or
  // null when the member could not be unpacked or its CRC-32 differs.
  bool Take(const RomFile& rom, const uint8_t*& bytes);

 private:
  enum State { kWaiting, kBusy, kUnpacked, kFailed };
  struct File {
    AheadRequest request{};
    uint8_t* bytes = nullptr;   // request.member->size bytes in the arena
    uint8_t* packed = nullptr;  // room for the packed bytes, in the arena
    std::atomic<int> state{kWaiting};
  };
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };

  void Work();
  static bool Claim(File& file);
  static void Unpack(File& file);

  std::unique_ptr<uint8_t, Free> arena_;
  std::vector<File> files_;
  std::vector<std::thread> workers_;
  std::atomic<size_t> next_{0};
  std::atomic<bool> stop_{false};
};

}  // namespace kbx2recomp

// Unpacking zip members ahead on worker threads, into one arena.
#include "core/rom/unpack_ahead.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "core/file/read_file.h"

namespace kbx2recomp {
namespace {

// the arena's most: a hostile zip's claims cost no more than one large file
constexpr uint64_t kArenaBudget = kMaxRomFileSize;
// below this many unpacked bytes, starting threads costs more than it saves
constexpr uint64_t kWorthThreads = 1 << 20;
constexpr unsigned kMostWorkers = 8;
// the arena lies in whole huge pages: one page fault per 2 MiB
constexpr uint64_t kHugePage = 0x200000;

uint64_t PackedRoom(const ZipMember& member) { return member.method == 0 ? 0 : member.packed_size; }

}  // namespace

UnpackAhead::~UnpackAhead() {
  stop_ = true;
  for (std::thread& worker : workers_) worker.join();
}

void UnpackAhead::Start(const std::vector<AheadRequest>& requests) {
  std::vector<AheadRequest> taken;
  uint64_t total = 0, unpacked = 0;
  for (const AheadRequest& request : requests) {
    const ZipMember& member = *request.member;
    uint64_t room = uint64_t(member.size) + PackedRoom(member);
    if (!ZipMemberFits(member, request.zip->size) || total + room > kArenaBudget) continue;
    taken.push_back(request);
    total += room;
    unpacked += member.size;
  }
  if (unpacked < kWorthThreads) return;  // the reader's thread unpacks them as they come
  uint64_t arena_size = (total + kHugePage - 1) / kHugePage * kHugePage;
  arena_.reset(static_cast<uint8_t*>(std::aligned_alloc(kHugePage, arena_size)));
  if (!arena_) return;
  AdviseHugePages(arena_.get(), arena_size);

  files_ = std::vector<File>(taken.size());
  uint8_t* at = arena_.get();
  for (size_t i = 0; i < taken.size(); i++) {
    files_[i].request = taken[i];
    files_[i].bytes = at;
    at += taken[i].member->size;
    files_[i].packed = at;
    at += PackedRoom(*taken[i].member);
  }
  unsigned count = std::min({std::thread::hardware_concurrency(), kMostWorkers,
                             unsigned(files_.size())});
  for (unsigned i = 0; i < count; i++) {
    try {
      workers_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      break;  // fewer workers; the reader's thread unpacks what none takes
    }
  }
}

bool UnpackAhead::Take(const RomFile& rom, const uint8_t*& bytes) {
  auto found = std::find_if(files_.begin(), files_.end(),
                            [&](const File& file) { return file.request.rom == &rom; });
  if (found == files_.end()) return false;
  File& file = *found;
  if (Claim(file)) Unpack(file);
  for (int state = file.state.load(); state < kUnpacked; state = file.state.load()) {
    file.state.wait(state);
  }
  bytes = file.state.load() == kUnpacked ? file.bytes : nullptr;
  return true;
}

void UnpackAhead::Work() {
  for (size_t i = next_++; i < files_.size() && !stop_; i = next_++) {
    if (Claim(files_[i])) Unpack(files_[i]);
  }
}

bool UnpackAhead::Claim(File& file) {
  int waiting = kWaiting;
  return file.state.compare_exchange_strong(waiting, kBusy);
}

void UnpackAhead::Unpack(File& file) {
  const AheadRequest& request = file.request;
  std::FILE* zip = OpenRegularFile(request.zip->path);
  bool ok = zip && UnpackZipMember(zip, *request.member, request.rom->crc, file.bytes, file.packed);
  if (zip) std::fclose(zip);
  file.state = ok ? kUnpacked : kFailed;
  file.state.notify_all();
}

}  // namespace kbx2recomp

// Zips that claim sizes of up to 4 GiB must be refused before anything of
// that size is allocated. This program counts every allocation made through
// operator new (the reader's vectors) and keeps the largest.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>

#include "core/rom/rom_set.h"
#include "tests/rom/rom_test_support.h"
#include "tools/make_synthetic_set/zip_writer.h"

namespace {
std::atomic<size_t> largest_allocation{0};
}

void* operator new(size_t size) {
  size_t seen = largest_allocation.load();
  while (size > seen && !largest_allocation.compare_exchange_weak(seen, size)) {
  }
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace kbx2recomp {
namespace {

using test::Bytes;

constexpr size_t kLarge = 1 << 20;

struct Claim {
  const char* what;
  size_t field;  // in the only member's directory record; 0: the end record's directory size
  uint32_t value;
  uint16_t method;
  bool not_a_zip;
};

const Claim kClaims[] = {
    {"directory of 4 GiB", 0, 0xFFFFFFF0, 8, true},
    {"deflated to 4 GiB", 24, 0xFFFFFFFF, 8, false},
    {"deflated from 4 GiB", 20, 0xFFFFFFFF, 8, false},
    {"stored, 4 GiB", 20, 0xFFFFFFFF, 0, false},
    {"deflated to 200 MiB, under the cap", 24, 200u << 20, 8, false},
};

// A 10-byte file made into a zip of about 100 bytes, its one claim patched.
std::string WriteClaim(const test::TempFolder& temp, const Claim& claim) {
  Bytes zip = BuildZip({{"f", Bytes(10, 'z'), claim.method}});
  if (claim.field == 0) {
    test::Put32At(zip, test::EndRecord(zip) + 12, claim.value);
  } else {
    size_t record = test::DirectoryRecord(zip, 0);
    test::Put32At(zip, record + claim.field, claim.value);
    if (claim.method == 0) test::Put32At(zip, record + 24, claim.value);
  }
  return temp.Write(std::string("claim") + std::to_string(claim.field) + ".zip", zip);
}

// Loads every claim; the messages as expected, and nothing large allocated.
bool EveryClaimRefused(std::string& report) {
  test::TempFolder temp;
  uint32_t crc = test::Crc(Bytes(10, 'z'));
  char list_text[32];
  std::snprintf(list_text, sizeof list_text, "f:%08x", crc);
  RomList list = ParseRomList(list_text, "", "", "", "", "");
  bool ok = true;
  for (const Claim& claim : kClaims) {
    std::string path = WriteClaim(temp, claim);
    largest_allocation = 0;
    RomSet set;
    std::string error;
    bool loaded = LoadRomSet(path, list, set, error);
    std::string expected =
        claim.not_a_zip ? path + " is not a zip file" : "could not unpack f from " + path;
    if (loaded || error != expected || largest_allocation >= kLarge) {
      report += std::string(claim.what) + ": " + error + ", largest allocation " +
                std::to_string(largest_allocation) + "\n";
      ok = false;
    }
  }
  return ok;
}

TEST(SizeClaims, AreRefusedWithoutLargeAllocations) {
  std::string report;
  EXPECT_TRUE(EveryClaimRefused(report)) << report;
}

// A zip member that truly unpacks to 16 MiB from a few KiB: a set whose
// files would come to more than a set holds is refused before any of them
// is unpacked.
TEST(SizeClaims, SetsThatWouldUnpackPastTheBoundAreRefusedFirst) {
  test::TempFolder temp;
  const Bytes data(16u << 20, 0);
  const uint32_t crc = test::Crc(data);
  // every listed file is found in the one member that has its CRC-32
  const std::string path = temp.Write("bomb.zip", BuildZip({{"m", data, 8}}));
  char file[16];
  std::snprintf(file, sizeof file, "f:%08x ", crc);
  std::string four;
  for (int i = 0; i < 4; i++) four += file;
  // 17 files of 16 MiB each (none of them larger than a set's file may be)
  const RomList list = ParseRomList(four.c_str(), (four + four).c_str(), "", (four + file).c_str(), "", "");
  largest_allocation = 0;
  RomSet set;
  std::string error;
  EXPECT_FALSE(LoadRomSet(path, list, set, error));
  EXPECT_EQ(error, "the set's files would unpack to more than 256 MiB, more than any set holds");
  EXPECT_LT(largest_allocation, kLarge);
}

#if !defined(__SANITIZE_ADDRESS__)
// In a child: the address space limited to what is mapped now plus 64 MiB.
[[noreturn]] void RefuseUnderALimit() {
  size_t pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (64 << 20);
  rlimit bound{limit, limit};
  setrlimit(RLIMIT_AS, &bound);
  std::string report;
  bool ok = EveryClaimRefused(report);
  std::fputs(report.c_str(), stderr);
  std::exit(ok ? 0 : 1);
}
#endif

TEST(SizeClaims, FitUnderAnAddressSpaceLimit) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit allows";
#else
  EXPECT_EXIT(RefuseUnderALimit(), testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
}  // namespace kbx2recomp

// A copy of the program ROM file that holds the colours, changed with a
// palette tool: its words that differ from the program's are taken where
// they are characters' colours and nowhere else.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "game/colours.h"
#include "game/colours_internal.h"
#include "recomp/game.h"

namespace kbx2recomp::colours {

namespace {

// Missing: it cannot be opened, or is a folder (nothing is said). Other: of
// another size or kind, unwanted, or reading failed. Whole: bytes holds it.
enum class Read { Missing, Other, Whole };

// Reads the file only when wanted and a regular file of exactly size bytes:
// nothing is read from a file of another size.
Read ReadRomFile(const std::string& path, uint64_t size, bool wanted, std::vector<uint8_t>& bytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Read::Missing;
  struct stat info;
  Read result = Read::Other;
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    result = Read::Missing;
  } else if (wanted && S_ISREG(info.st_mode) && uint64_t(info.st_size) == size) {
    bytes.resize(size);
    uint64_t got = 0;
    while (got < size) {
      const ssize_t n = read(fd, bytes.data() + got, size - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += uint64_t(n);
    }
    if (got == size) result = Read::Whole;
  }
  close(fd);
  return result;
}

// The colour ranges sorted and joined, for a quick test of each word.
std::vector<ColourRange> Joined(std::vector<ColourRange> ranges) {
  std::sort(ranges.begin(), ranges.end(), [](const ColourRange& a, const ColourRange& b) { return a.first < b.first; });
  std::vector<ColourRange> joined;
  for (const ColourRange& range : ranges) {
    if (range.first >= range.end) continue;
    if (!joined.empty() && range.first <= joined.back().end)
      joined.back().end = std::max(joined.back().end, range.end);
    else
      joined.push_back(range);
  }
  return joined;
}

bool Inside(const std::vector<ColourRange>& joined, uint32_t address) {
  auto after = std::upper_bound(joined.begin(), joined.end(), address,
                                [](uint32_t a, const ColourRange& range) { return a < range.first; });
  return after != joined.begin() && address < (after - 1)->end;
}

}  // namespace

void TakeRomFile(const std::string& folder, std::string& messages) {
  const Description& d = TheDescription();
  if (!d.rom_file) return;
  const std::string path = folder + "/" + d.rom_file;
  const uint64_t place = d.rom_place, size = d.rom_size;
  // the file's span and the version range must lie in the program, and the
  // words whole in both (a word's two bytes trade places in the file)
  const bool fits = place + size <= ProgramSize() && place % 2 == 0 && size % 2 == 0 &&
                    d.version_first >= place && d.version_first <= d.version_end &&
                    d.version_end <= place + size;
  std::vector<uint8_t> file;
  const Read got = ReadRomFile(path, size, fits, file);
  if (got == Read::Missing) return;
  const uint32_t s = d.swapped ? 1 : 0;
  bool same_version = got == Read::Whole;
  for (uint64_t a = d.version_first; same_version && a < d.version_end; a++)
    same_version = file[(a - place) ^ s] == *Program(uint32_t(a));
  if (!same_version) {
    messages += Printed("%s: not this set's %s (%s), changed or not; left alone\n", path.c_str(), d.rom_file,
                        d.version);
    return;
  }

  const std::vector<ColourRange> joined = Joined(ColourRanges());
  uint8_t* program = Program(uint32_t(place));
  int colours = 0, outside = 0;
  uint32_t first_outside = 0;
  for (uint64_t offset = 0; offset < size; offset += 2) {
    const uint8_t high = file[offset ^ s], low = file[(offset + 1) ^ s];
    uint8_t* word = program + offset;
    if (word[0] == high && word[1] == low) continue;
    const uint32_t a = uint32_t(place + offset);
    if (Inside(joined, a)) {
      // the whole word, the palette's brightness bits too
      word[0] = high;
      word[1] = low;
      colours++;
    } else if (outside++ == 0) {
      first_outside = a;
    }
  }
  if (outside > 0)
    messages += Printed("%s: %d word%s changed outside the characters' colours (the first at %06X) left as the game's\n",
                        path.c_str(), outside, outside == 1 ? "" : "s", first_outside);
  if (colours > 0)
    messages += Printed("custom colours: %d colour%s from %s/%s\n", colours, colours == 1 ? "" : "s", folder.c_str(),
                        d.rom_file);
}

}  // namespace kbx2recomp::colours

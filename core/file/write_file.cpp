#include "core/file/write_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

namespace kbx2recomp {

namespace {

// the longest file name the file systems take (Linux and macOS alike)
constexpr size_t kNameMax = 255;
// temporaries of one file that may be written at once, by several programs,
// each named by one digit after ".tmp"
constexpr int kSlots = 8;
constexpr size_t kSuffix = 5;
// symbolic links followed from the path to the file itself, as the system does
constexpr int kMostLinks = 40;

// The file a write to path means: links at its end followed to their target,
// so that the link stays and its target gets the new bytes. Empty for a loop.
std::filesystem::path LinkTarget(std::filesystem::path path) {
  for (int hops = 0; hops < kMostLinks; hops++) {
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) return path;
    const std::filesystem::path target = std::filesystem::read_symlink(path, error);
    if (error) return path;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  errno = ELOOP;
  return {};
}

bool SameFile(int fd, const std::string& name) {
  struct stat open_file, named;
  return fstat(fd, &open_file) == 0 && stat(name.c_str(), &named) == 0 && S_ISREG(named.st_mode) &&
         open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

// Removes the temporary name when no writer holds it: a writer that died
// left it. False when a writer holds it, it is no temporary of ours, or it
// cannot be removed (another user's, in a folder that keeps it).
bool RemoveLeftover(const std::string& name) {
  const int fd = open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool removed = flock(fd, LOCK_EX | LOCK_NB) == 0 && SameFile(fd, name) && unlink(name.c_str()) == 0;
  close(fd);
  return removed;
}

std::string TemporaryName(const std::string& folder, const std::string& stem, int slot) {
  return folder + stem + ".tmp" + std::to_string(slot);
}

// Creates the temporary beside path that the write goes to, -1 on failure.
// Its name is path's file name (cut to leave room), ".tmp" and a slot number.
// A writer holds a lock on its temporary until it has renamed or removed it;
// a temporary that nobody holds was left by a writer that died, and is
// removed here, so that killed runs leave at most one behind per slot.
int CreateTemporary(const std::filesystem::path& path, std::string& name) {
  const std::string file_name = path.filename().string();
  const std::string folder = path.has_parent_path() ? path.parent_path().string() + "/" : std::string();
  const std::string stem = file_name.substr(0, kNameMax - kSuffix);
  int slot = 0;
  for (int attempt = 0; attempt < 4 * kSlots && slot < kSlots; attempt++) {
    name = TemporaryName(folder, stem, slot);
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      // another writer that took it for a leftover may hold it, and remove it
      if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        close(fd);
        slot++;
      } else if (!SameFile(fd, name)) {
        close(fd);
      } else {
        // the leftovers of writers killed in other slots go too
        for (int other = slot + 1; other < kSlots; other++) RemoveLeftover(TemporaryName(folder, stem, other));
        return fd;
      }
      continue;
    }
    if (errno != EEXIST) return -1;  // no folder, or none that may be written
    // a leftover's slot is taken anew
    if (!RemoveLeftover(name)) slot++;
  }
  errno = EEXIST;
  return -1;
}

bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t wrote = write(fd, data, size);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += wrote;
    size -= std::size_t(wrote);
  }
  return true;
}

}  // namespace

bool WriteFileWhole(const std::filesystem::path& path, const void* data, std::size_t size) {
  const std::filesystem::path target = LinkTarget(path);
  if (target.empty()) return false;
  std::string temporary;
  const int fd = CreateTemporary(target, temporary);
  if (fd < 0) return false;
  // the file keeps its permissions (a private file stays private)
  struct stat old;
  bool ok = stat(target.c_str(), &old) != 0 || !S_ISREG(old.st_mode) || fchmod(fd, old.st_mode & 07777) == 0;
  // the data must be on the disk before the rename makes it the file
  ok = ok && WriteAll(fd, static_cast<const unsigned char*>(data), size) && fsync(fd) == 0;
  int error = errno;
  if (ok && std::rename(temporary.c_str(), target.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) unlink(temporary.c_str());
  // the lock goes with the descriptor, once the temporary is renamed or gone
  close(fd);
  if (!ok) errno = error;
  return ok;
}

std::FILE* AppendToRegularFile(const std::filesystem::path& path) {
  // not waiting for a fifo's other end: it is refused once open
  const int fd = open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    close(fd);
    return nullptr;
  }
  std::FILE* file = fdopen(fd, "a+");
  if (!file) close(fd);
  return file;
}

}  // namespace kbx2recomp

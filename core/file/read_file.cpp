/*
 * Reads whole regular files into memory under a size bound and puts the reason for a failure into
 * words. Both ReadWholeFile overloads share one template, which opens through OpenRegularFile,
 * checks the size, reads to the end and hands back an empty buffer on anything but success.
 */
#include "core/file/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cctype>
#include <cstring>

namespace kbx2recomp {

namespace {

// The first letter is lowered so that the system's text can follow a colon in a caller's message.
std::string Reason(int error) {
  std::string text = std::strerror(error);
  if (!text.empty()) text[0] = char(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

template <typename Bytes>
FileRead ReadWhole(const std::string& path, uint64_t limit, Bytes& bytes, std::string& why) {
  bytes.clear();
  bool missing = false;
  std::FILE* file = OpenRegularFile(path, &why, &missing);
  if (!file) return missing ? FileRead::kMissing : FileRead::kRefused;
  struct stat info;
  FileRead result = FileRead::kRead;
  if (fstat(fileno(file), &info) != 0) {
    why = Reason(errno);
    result = FileRead::kRefused;
  } else if (uint64_t(info.st_size) > limit) {
    why = "it is larger than " + ByteCount(limit);
    result = FileRead::kTooLarge;
  } else {
    // the length read may differ from the one told (a file still being
    // written): read to the end, but never past the bound
    bytes.resize(size_t(info.st_size));
    size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    char more[4096];
    // A first read that fills the buffer does not prove the end was reached, so more is asked for.
    // With a limit of 128 and a file told as 128, got is 128 and one more read is tried; if it
    // brings 4 bytes, got is 132, the loop ends and the file is too large.
    while (got == bytes.size() && got <= limit) {
      const size_t extra = std::fread(more, 1, sizeof more, file);
      if (extra == 0) break;
      bytes.insert(bytes.end(), more, more + extra);
      got = bytes.size();
    }
    if (std::ferror(file)) {
      why = Reason(errno);
      result = FileRead::kRefused;
    } else if (got > limit) {
      why = "it is larger than " + ByteCount(limit);
      result = FileRead::kTooLarge;
    } else {
      // Cuts off the zero-filled tail when the file gave fewer bytes than fstat told.
      bytes.resize(got);
    }
  }
  std::fclose(file);
  if (result != FileRead::kRead) bytes.clear();
  return result;
}

}  // namespace

std::FILE* OpenRegularFile(const std::string& path, std::string* why, bool* missing) {
  std::string ignored;
  std::string& reason = why ? *why : ignored;
  if (missing) *missing = false;
  // a fifo or a device is never opened where it can be told beforehand; the
  // open does not wait for a fifo's writer should one take the name meanwhile
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    const int error = errno;
    // ENOTDIR counts as missing as well: a part of the path before the last is a file, so nothing
    // can be at the path.
    if (missing) *missing = error == ENOENT || error == ENOTDIR;
    reason = error == ENOENT || error == ENOTDIR ? "there is nothing there" : Reason(error);
    return nullptr;
  }
  if (S_ISDIR(info.st_mode)) {
    reason = "it is a folder";
    return nullptr;
  }
  if (!S_ISREG(info.st_mode)) {
    reason = "it is not a regular file";
    return nullptr;
  }
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    reason = Reason(errno);
    return nullptr;
  }
  // Asked again of the descriptor, because the name may have changed hands since stat. O_NONBLOCK
  // served only the open and is taken off before anyone reads.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    reason = "it is not a regular file";
    close(fd);
    return nullptr;
  }
  std::FILE* file = fdopen(fd, "rb");
  if (!file) {
    reason = Reason(errno);
    // Without a stream the descriptor is still ours to close; with one, fclose closes it. The
    // reason is taken first, as close may change errno.
    close(fd);
  }
  return file;
}

FileRead ReadWholeFile(const std::string& path, uint64_t limit, std::vector<uint8_t>& bytes, std::string& why) {
  return ReadWhole(path, limit, bytes, why);
}

FileRead ReadWholeFile(const std::string& path, uint64_t limit, std::string& text, std::string& why) {
  return ReadWhole(path, limit, text, why);
}

std::string ByteCount(uint64_t bytes) {
  // Only exact multiples get the larger unit, so no message is rounded: 1572864 bytes gives "1536
  // KiB", and 1500 stays "1500 bytes".
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

}  // namespace kbx2recomp

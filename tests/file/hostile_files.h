// Things a player's machine can hold where a program looks for one of its
// files: a folder, a fifo, a file its user may not read, a sparse file far
// larger than any the program writes, a loop of symbolic links. Tests run a
// reader over each; none may crash, wait or lose what the thing holds.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/file/file_test_support.h"

namespace kbx2test {

enum class Hostile { kFolder, kFifo, kUnreadable, kHuge, kLinkLoop };

struct HostileCase {
  const char* name;
  Hostile kind;
};

inline constexpr HostileCase kHostileFiles[] = {
    {"folder", Hostile::kFolder},   {"fifo", Hostile::kFifo},          {"unreadable file", Hostile::kUnreadable},
    {"sparse 100 GiB file", Hostile::kHuge}, {"symbolic link loop", Hostile::kLinkLoop},
};

// the sparse file's length: no reader may take it in
constexpr std::uintmax_t kHugeFileSize = std::uintmax_t(100) << 30;

// Makes the thing at path. The unreadable file holds text; the folder holds
// a file named "inside" that holds text.
inline void MakeHostile(Hostile kind, const std::filesystem::path& path, const std::string& text = "kept\n") {
  namespace fs = std::filesystem;
  switch (kind) {
    case Hostile::kFolder:
      fs::create_directory(path);
      WriteWhole(path / "inside", text);
      break;
    case Hostile::kFifo:
      ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
      break;
    case Hostile::kUnreadable:
      WriteWhole(path, text);
      // the folder stays open to everyone, so that only the program's own
      // rule keeps a save from replacing the file
      fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
      fs::permissions(path.parent_path(), fs::perms::all);
      break;
    case Hostile::kHuge:
      WriteWhole(path, "");
      fs::resize_file(path, kHugeFileSize);
      break;
    case Hostile::kLinkLoop:
      fs::create_symlink(path.filename().string() + ".other", path);
      fs::create_symlink(path.filename(), path.string() + ".other");
      break;
  }
}

// Whether the thing at path is still what MakeHostile made, holding text.
inline bool StillThere(Hostile kind, const std::filesystem::path& path, const std::string& text = "kept\n") {
  namespace fs = std::filesystem;
  std::error_code error;
  switch (kind) {
    case Hostile::kFolder:
      return fs::is_directory(path, error) && ReadWhole(path / "inside") == text;
    case Hostile::kFifo:
      return fs::is_fifo(fs::symlink_status(path, error));
    case Hostile::kUnreadable:
      return ReadWhole(path) == text;
    case Hostile::kHuge:
      return fs::file_size(path, error) == kHugeFileSize;
    case Hostile::kLinkLoop:
      return fs::is_symlink(fs::symlink_status(path, error)) &&
             fs::read_symlink(path, error) == path.filename().string() + ".other";
  }
  return false;
}

// Runs body in a child process turned into the user nobody (the tests run
// as root); its result.
inline bool AsNobody(const std::function<bool()>& body) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    const bool dropped = setgid(kNobody) == 0 && setuid(kNobody) == 0;
    _exit(dropped && body() ? 0 : 1);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs body where the unreadable file cannot be read: as it is for a user
// who does not run as root, and as nobody when the tests run as root (whom
// no permission stops). Its result.
inline bool WhereUnreadable(Hostile kind, const std::function<bool()>& body) {
  if (kind != Hostile::kUnreadable || geteuid() != 0) return body();
  return AsNobody(body);
}

}  // namespace kbx2test

// Writing a whole file so that a failure never destroys the file it was to
// replace: settings, save states, movies, the EEPROM, WAV and PNG files and
// RAM dumps all go through here.
#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>

namespace kbx2recomp {

// write_file.cpp: writes size bytes to a new temporary file in path's folder,
// flushes it to the disk and renames it over path. False on any failure, with
// errno telling why; the old file at path is then as it was and no temporary
// is left behind (one a killed program left is removed by the next write of
// the same name). The folder must exist. A symbolic link at path stays: its
// target is written. An old file keeps its permissions; a new one gets the
// usual ones (0666 less the umask).
bool WriteFileWhole(const std::filesystem::path& path, const void* data, std::size_t size);

// write_file.cpp: a log the program adds lines to: the regular file at path
// open for reading and for writing at its end, made when it is missing (the
// usual permissions); null for anything else there (a folder, a fifo, a
// device), which is never written to nor waited for.
std::FILE* AppendToRegularFile(const std::filesystem::path& path);

}  // namespace kbx2recomp

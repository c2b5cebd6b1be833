// Writing a whole file so that a failure never destroys the file it was to
// replace: settings, save states, movies, the EEPROM, WAV and PNG files and
// RAM dumps all go through here.
#pragma once

#include <cstddef>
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

}  // namespace kbx2recomp

// libFuzzer target for input movies: any bytes read as a movie file, then
// the movie written back and read again, which must give the same entries.
// Built and run by scripts/fuzz.sh SECONDS movie.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "port/movie.h"

namespace {

// The files: in a folder of this process.
const std::string& Folder() {
  static const std::string folder = [] {
    static char name[] = "/tmp/fuzz_movie_XXXXXX";
    if (!mkdtemp(name)) std::abort();
    std::atexit([] {
      std::remove((std::string(name) + "/in.movie").c_str());
      std::remove((std::string(name) + "/out.movie").c_str());
      rmdir(name);
    });
    return std::string(name);
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string in = Folder() + "/in.movie", out = Folder() + "/out.movie";
  std::FILE* file = std::fopen(in.c_str(), "wb");
  if (!file) std::abort();
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  port::Movie movie, again;
  if (!movie.Load(in) || !movie.Save(out) || !again.Load(out) || again.entries != movie.entries) std::abort();
  return 0;
}

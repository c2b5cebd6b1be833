// bench_rom: the time to load a ROM set of the real set's size (about 40 MiB
// in one zip of 15 MiB, deflated members), each load in a new process, as
// the game program does once at start-up. Goal: under 0.1 s. The machine's
// load is printed beside it: compare with a reference build run beside it.
//   bench_rom [RUNS]   (default 5)
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/rom/rom_set.h"
#include "tools/make_synthetic_set/synthetic_set.h"
#include "tools/make_synthetic_set/zip_writer.h"

namespace {

using namespace kbx2recomp;

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

double CpuSeconds() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Times {
  double wall, cpu;  // seconds; wall < 0 when the load failed
};

// One load, in this process: what a child started by LoadInAChild does.
int LoadHere(const char* path) {
  prctl(PR_SET_NAME, "rom_load");  // so that a profile can tell the loads apart
  RomSet set;
  std::string error;
  double cpu = CpuSeconds();
  auto start = std::chrono::steady_clock::now();
  bool ok = LoadRomSet(path, GameRomList(), set, error);
  Times times{-1, -1};
  if (ok) times = {Seconds(std::chrono::steady_clock::now() - start), CpuSeconds() - cpu};
  if (!ok) std::fprintf(stderr, "bench_rom: %s\n", error.c_str());
  return write(STDOUT_FILENO, &times, sizeof times) == sizeof times && ok ? 0 : 1;
}

// One load in a new process started afresh from this program, as the game
// program loads its set: nothing of this one's memory comes along.
Times LoadInAChild(const std::string& path) {
  Times times{-1, -1};
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return times;
  pid_t child = fork();
  if (child == 0) {
    dup2(pipe_ends[1], STDOUT_FILENO);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    execl("/proc/self/exe", "bench_rom", "--load", path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipe_ends[1]);
  if (child < 0 || read(pipe_ends[0], &times, sizeof times) != sizeof times) times = {-1, -1};
  close(pipe_ends[0]);
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--load") return LoadHere(argv[2]);
  int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  RomList list = GameRomList();
  std::vector<ZipEntry> entries;
  size_t total = 0;
  for (SyntheticFile& made : RealSizedFiles(list)) {
    total += made.bytes.size();
    entries.push_back({made.name, std::move(made.bytes), 8});
  }
  std::vector<uint8_t> zip = BuildZip(entries);
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("bench_rom_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::string path = (folder / (list.name + ".zip")).string();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file || std::fwrite(zip.data(), 1, zip.size(), file) != zip.size()) {
    std::fprintf(stderr, "bench_rom: cannot write %s\n", path.c_str());
    return 1;
  }
  std::fclose(file);
  size_t zip_size = zip.size();
  size_t members = entries.size();
  std::vector<uint8_t>().swap(zip);  // the children start without them
  std::vector<ZipEntry>().swap(entries);

  // the program loads its set once, at start-up, into fresh memory: each
  // run is a child process of its own
  std::vector<double> walls, cpus;
  for (int run = 0; run < runs; run++) {
    Times times = LoadInAChild(path);
    if (times.wall < 0) break;
    walls.push_back(times.wall);
    cpus.push_back(times.cpu);
  }
  std::filesystem::remove_all(folder);
  if (walls.size() != size_t(runs)) return 1;
  std::sort(walls.begin(), walls.end());
  std::sort(cpus.begin(), cpus.end());
  std::printf("rom set: %zu files, %.1f MiB, zip %.1f MiB (deflated)\n", members, total / 1048576.0,
              zip_size / 1048576.0);
  std::printf("load in a new process, %d runs: best %.3f s, median %.3f s (goal under 0.1 s)\n",
              runs, walls[0], walls[runs / 2]);
  std::printf("processor time of a load (user + system, all threads): best %.3f s, median %.3f s\n",
              cpus[0], cpus[runs / 2]);
  double load[3];
  if (getloadavg(load, 3) == 3) {
    std::printf("machine load (1, 5, 15 minutes): %.2f %.2f %.2f on %ld processors\n", load[0],
                load[1], load[2], sysconf(_SC_NPROCESSORS_ONLN));
  }
  return 0;
}

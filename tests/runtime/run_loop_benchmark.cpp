// Figures for the run loop: emulated 68000 cycles per second of the test
// program's translated loop in each mode, and the cost of the hook table's
// rejection path that the loop pays before every interpreted pass.
#include <benchmark/benchmark.h>

#include "tests/runtime/test_boards.h"

namespace kbx2recomp::testing {
namespace {

constexpr uint64_t kSlice = 1600;  // a video line's worth of cycles, roughly

void RunMode(benchmark::State& state, M68K::Mode mode) {
  M68KBoard board;
  for (auto _ : state) board.m.Run(board.m.cycles + kSlice, mode);
  state.counters["cycles/s"] = benchmark::Counter(double(board.m.cycles), benchmark::Counter::kIsRate);
}

void BM_Interp(benchmark::State& state) { RunMode(state, M68K::Mode::Interp); }
void BM_Blocks(benchmark::State& state) { RunMode(state, M68K::Mode::Blocks); }
void BM_Native(benchmark::State& state) { RunMode(state, M68K::Mode::Native); }
BENCHMARK(BM_Interp);
BENCHMARK(BM_Blocks);
BENCHMARK(BM_Native);

void BM_RunHookMiss(benchmark::State& state) {
  AddHook(0x600, "bench", [](M68K&) { return false; });
  M68KBoard board;
  uint32_t address = 0x400;
  for (auto _ : state) {
    benchmark::DoNotOptimize(RunHook(board.m, address));
    address = (address + 2) & 0x7FF;
  }
}
BENCHMARK(BM_RunHookMiss);

}  // namespace
}  // namespace kbx2recomp::testing

BENCHMARK_MAIN();

// The benchmarks' clock: the best of five rounds of a piece of work, each
// round calling it the number of times asked, in microseconds a call.
#pragma once

#include <algorithm>
#include <chrono>

namespace bench {

// work(i) for i from 0 to repeats - 1, five times over; the best round's
// time a call
template <typename Work>
double BestOfFive(int repeats, Work&& work) {
  using Clock = std::chrono::steady_clock;
  double best = 1e30;
  for (int round = 0; round < 5; round++) {
    const auto start = Clock::now();
    for (int i = 0; i < repeats; i++) work(i);
    best = std::min(best, std::chrono::duration<double, std::micro>(Clock::now() - start).count() / repeats);
  }
  return best;
}

}  // namespace bench

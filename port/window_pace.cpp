#include "port/window_logic.h"

#include "core/board/machine.h"

namespace port {

QueueStep QueueControl(QueueWatch& watch, int queued_bytes, int slow) {
  QueueStep step;
  if (slow < 1) slow = 1;
  step.waiting = queued_bytes / double(kbx2recomp::Machine::kSoundBytesPerSecond) * slow;
  if (step.waiting > 0.11) {
    step.clear = true;
    watch.clears++;
    step.waiting = 0;
  }
  // up to 2% faster or slower to bring the queue back to 28 ms; slow
  // motion plays the sound that much slower
  const double d = (step.waiting - 0.028) * 0.5;
  const double ratio = d < -0.02 ? 0.98 : 1 + (d < 0.02 ? d : 0.02);
  step.ratio = float(ratio / slow);
  if (step.waiting < watch.least) watch.least = step.waiting;
  return step;
}

PaceStep Pace(uint64_t deadline, uint64_t now) {
  const uint64_t next = deadline + kTickNs;
  if (next > now) return PaceStep{next, true};
  // a turn more than 100 ms late starts the pace again from now; a smaller
  // lateness is caught up
  return PaceStep{now - next > kLateNs ? now : next, false};
}

}  // namespace port

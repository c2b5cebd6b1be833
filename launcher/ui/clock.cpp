#include <algorithm>
#include <cmath>

#include "launcher/ui/state.h"
#include "launcher/ui/ui.h"

namespace ui {

namespace {

// the first frame after a long wait jumps at most this far
constexpr float kLongestStep = 0.1f;
// a value this close to its target has arrived and stops asking for frames
constexpr float kSettled = 0.002f;

}  // namespace

KitState& kit() {
  static KitState state;
  return state;
}

float time_step() { return kit().time_step; }

void begin_frame(float seconds) {
  KitState& k = kit();
  // a clock that went backwards (or no number at all) counts as no time
  k.time_step = seconds > 0 ? std::min(seconds, kLongestStep) : 0.0f;
  // a request no widget took during the previous frame is dropped
  k.focus_request = false;
  k.animating = k.frames_left > 0;
  if (k.frames_left > 0) k.frames_left--;
}

void request_frames(int frames) {
  KitState& k = kit();
  k.frames_left = std::max(k.frames_left, frames);
}

bool animating() { return kit().animating; }

float animate(uint32_t key, float target, float rate) {
  KitState& k = kit();
  auto [entry, created] = k.values.try_emplace(key, target);
  if (created) return target;  // a value starts settled
  float& value = entry->second;
  value += (target - value) * (1.0f - std::exp(-rate * k.time_step));
  if (std::fabs(target - value) < kSettled) {
    value = target;
    return target;
  }
  k.animating = true;
  return value;
}

void set_value(uint32_t key, float value) {
  KitState& k = kit();
  k.values[key] = value;
  k.animating = true;
}

float ease_out(float t) {
  const float c = std::clamp(t, 0.0f, 1.0f);
  const float rest = 1.0f - c;
  return 1.0f - rest * rest * rest;
}

}  // namespace ui

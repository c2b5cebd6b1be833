// One gamepad input of a binding, as both programs hold it. No SDL here:
// the numbers are SDL's gamepad buttons and axes.
#pragma once

namespace recomp {

// An SDL gamepad button or an SDL gamepad axis (a trigger), -1 for none;
// held in 64 bits, the button in the low half. Only one of the two is set
// in a binding; both -1 is unbound.
struct PadInput {
  int button = -1;
  int axis = -1;

  bool operator==(const PadInput&) const = default;
};
static_assert(sizeof(PadInput) == 8);

}  // namespace recomp

// Tables worked out by hand for the game's rewritten routines: the rig on
// the stand-in game with the game registered, the plane routines' calls
// noted in order, the margin of wide play or none, and every register
// compared after a call.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/runtime/runtime.h"
#include "game/planes.h"
#include "game/services.h"
#include "game/widescreen.h"
#include "recomp/game.h"
#include "recomp/game_ram.h"
#include "tests/file/test_paths.h"
#include "tests/game/rig.h"

namespace kbx2recomp::testing {

// the plane records, the players' and the floor's row record
constexpr uint32_t kBack = 0xFF8200, kCamera = 0xFF8280, kFar = 0xFF8300;
constexpr uint32_t kOne = 0xFF8400, kTwo = 0xFF8800;
constexpr uint32_t kRows = kGameVariables + 0x380;

// A plane routine a rewrite called: where, and D0.b at the call (the
// direction byte the placing wrote).
struct PlaneCall {
  uint32_t address;
  uint8_t d0;
  bool operator==(const PlaneCall&) const = default;
};

inline std::vector<PlaneCall>& PlaneCalls() {
  static std::vector<PlaneCall> calls;
  return calls;
}

inline bool NotePlaneCall(M68K& m) {
  PlaneCalls().push_back({m.pc, uint8_t(m.d[0])});
  return false;  // the stand-in's stub runs
}

// The game's registrations once a process (the hook table keeps them),
// and a hook on each plane routine noting its calls.
inline void RegisterGameOnce() {
  static const bool registered = [] {
    RegisterGame();
    for (const Layer* layer : {&kLayer8, &kLayer16, &kLayer32})
      for (uint32_t routine : layer->routines) AddHook(routine, "plane routine", NotePlaneCall);
    return true;
  }();
  (void)registered;
}

// Where the rewrite of that name stands in the hook table (registration
// order); the table's size when there is none.
inline size_t HookIndex(const char* name) {
  const std::vector<Hook>& hooks = Hooks();
  for (size_t k = 0; k < hooks.size(); k++)
    if (std::string(hooks[k].name) == name) return k;
  return hooks.size();
}

struct Registers {
  uint32_t d[8];
  uint32_t a[8];
};

class RewriteTable : public ::testing::Test {
 protected:
  RewriteTable() : rig(StandIn()), m(rig.cpu()) {
    RegisterGameOnce();
    Fresh();
  }

  // The rig as a test starts from: cleared, no chosen spot, no calls noted,
  // the board's play area.
  void Fresh() {
    rig.Clear();
    SetRewrites(false, false);
    PlaneCalls().clear();
    *CameraAt() = CameraPlace{};
    Wide(false);
  }

  // One rig on the stand-in game for the whole program.
  static Rig& StandIn() {
    static Rig rig(ReadBinary(kbx2test::TestPath(STAND_IN_GAME_PROGRAM)));
    return rig;
  }

  // Wide play (margin 64) or the board's play area, as the frame's step
  // before it leaves them with these features.
  void Wide(bool on) { Play(on ? "widescreen" : "", on ? 64 : 0); }
  void Play(const char* features, int margin) {
    LoadFeatures("", features);
    WidescreenBeforeFrame(rig.machine);
    ASSERT_EQ(WideMargin(), margin) << features;
  }

  void Word(uint32_t address, uint16_t value) { rig.PutWord(address, value); }
  void Long(uint32_t address, uint32_t value) { rig.PutLong(address, value); }
  void Byte(uint32_t address, uint8_t value) { rig.PutByte(address, value); }
  uint16_t Word(uint32_t address) { return rig.Word(address); }
  uint32_t Long(uint32_t address) { return rig.Long(address); }
  uint8_t Byte(uint32_t address) { return rig.Byte(address); }
  void SetD0(uint16_t low) { m.d[0] = (m.d[0] & 0xFFFF0000) | low; }

  Registers Now() const {
    Registers r;
    std::copy(m.d, m.d + 8, r.d);
    std::copy(m.a, m.a + 8, r.a);
    return r;
  }

  // Calls the rewrite at the address as the game does; it returns to the
  // caller with the stack as it was.
  void Run(uint32_t address) {
    const uint32_t stack = m.a[7];
    rig.Run(address);
    EXPECT_EQ(m.a[7], stack);
  }

  // Every register as before but those given.
  void ExpectRegisters(const Registers& before, std::initializer_list<std::pair<const char*, uint32_t>> changed) {
    Registers want = before;
    for (const auto& [name, value] : changed) (name[0] == 'd' ? want.d : want.a)[name[1] - '0'] = value;
    for (int k = 0; k < 8; k++) {
      EXPECT_EQ(m.d[k], want.d[k]) << "d" << k;
      EXPECT_EQ(m.a[k], want.a[k]) << "a" << k;
    }
  }

  Rig& rig;
  M68K& m;
};

// a register's upper bits with a new low word, or low byte
inline uint32_t LowWord(uint32_t reg, uint16_t value) { return (reg & 0xFFFF0000) | value; }
inline uint32_t LowByte(uint32_t reg, uint8_t value) { return (reg & 0xFFFFFF00) | value; }

}  // namespace kbx2recomp::testing

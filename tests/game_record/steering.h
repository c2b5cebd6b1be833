// What a fresh game has of the enhancements' steering: no wanted fight, no
// forced camera, no hidden shadow.
#pragma once

#include <gtest/gtest.h>

#include "recomp/game.h"

namespace kbx2recomp::testing {

inline void ExpectNoSteering() {
  const WantedFight* wanted = Wanted();
  EXPECT_EQ(wanted->stage, 0);
  EXPECT_EQ(wanted->character1, -1);
  EXPECT_EQ(wanted->character2, -1);
  EXPECT_EQ(wanted->colour1, -1);
  EXPECT_EQ(wanted->colour2, -1);
  EXPECT_EQ(CameraAt()->x, -1);
  EXPECT_EQ(CameraAt()->y, -1);
  EXPECT_EQ(NoShadowPlayer(), -1);
}

}  // namespace kbx2recomp::testing

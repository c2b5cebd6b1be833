// A fixture for the kit's drawing tests: a surface at a given scale and
// palette, and the steps of a mouse click or a key press, one input change a
// frame, as Dear ImGui takes them from a platform back end.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "imgui.h"
#include "imgui_internal.h"
#include "launcher/ui/ui.h"
#include "tools/ui_gallery/screen.h"

class KitScreen : public ::testing::Test {
 protected:
  void TearDown() override { screen.close(); }

  void Open(float scale = 1.0f, bool dark = false, int width = 640, int height = 480) {
    std::string message;
    ASSERT_TRUE(screen.open(width, height, scale, dark, message)) << message;
  }

  // each step is a frame of its own, so no two input changes share one
  void Frames(int count) {
    for (int i = 0; i < count; i++) screen.frame(draw);
  }
  void Click(ImVec2 at) {
    screen.mouse_to(at.x, at.y);
    Frames(1);
    screen.mouse_button(true);
    Frames(1);
    screen.mouse_button(false);
    Frames(2);
  }
  void Press(ImGuiKey key) {
    screen.key(key, true);
    Frames(1);
    screen.key(key, false);
    Frames(2);
  }
  ImGuiID NavId() const { return GImGui->NavId; }

  ui_screen::Screen screen;
  std::function<void()> draw;
};

/*
 * Reads what the launcher drew from ImGui's own state, and drives its loop for the window tests.
 * One half turns the last frame's triangles into boxes of one colour and finds buttons by size, or
 * rebuilds item ids and looks up windows by name. The other half is the fixture: once Start has
 * opened the window, its helpers advance the shared loop turn by turn, and a frame hook keeps the
 * text of each frame. The drawing and id helpers see only what earlier turns submitted, so a turn
 * must run before they are asked.
 */
#include "tests/launcher_window/window_test_support.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <SDL3/SDL_joystick.h>

#include "imgui_internal.h"
#include "launcher/ui/ui.h"

namespace launcher::test {
namespace {

// The slack of 1 joins pieces with a small gap: boxes ending at x = 10 and starting at x = 11
// touch, one starting at 12 does not.
bool Touch(const Shape& a, const Shape& b) {
  return a.min.x <= b.max.x + 1 && b.min.x <= a.max.x + 1 && a.min.y <= b.max.y + 1 && b.min.y <= a.max.y + 1;
}

// the window submitted this frame whose parent is `parent` (a child or a popup's child)
ImGuiWindow* ActiveChild(ImGuiWindow* parent) {
  if (!parent) return nullptr;
  for (ImGuiWindow* window : GImGui->Windows) {
    if (window->ParentWindow == parent && window->Active && (window->Flags & ImGuiWindowFlags_ChildWindow) &&
        !(window->Flags & ImGuiWindowFlags_Popup)) {
      return window;
    }
  }
  return nullptr;
}

// Rebuilds the id ImGui gives a label, inside PushID(index) when index is 0 or more, directly
// under the window when it is negative. A missing window gives 0, ImGui's id for no item.
ImGuiID Scoped(ImGuiWindow* window, int index, const char* label) {
  if (!window) return 0;
  const ImGuiID seed = index < 0 ? window->ID : ImHashData(&index, sizeof index, window->ID);
  return ImHashStr(label, 0, seed);
}

ImGuiWindow* Browser() {
  ImGuiWindow* window = ImGui::FindWindowByName("##browse");
  // ImGui still finds a window by name after it has closed, so only Active tells that the browser
  // is open.
  return window && window->Active ? window : nullptr;
}

}  // namespace

std::vector<Shape> Shapes(ImU32 colour) {
  std::vector<Shape> shapes;
  const ImDrawData* data = ImGui::GetDrawData();
  if (!data) return shapes;
  for (const ImDrawList* list : data->CmdLists) {
    for (const ImDrawCmd& command : list->CmdBuffer) {
      for (unsigned i = 0; i + 2 < command.ElemCount; i += 3) {
        // The box starts inside out, so the first vertex sets both corners.
        Shape triangle{ImVec2(1e9f, 1e9f), ImVec2(-1e9f, -1e9f)};
        bool all = true;
        for (unsigned k = 0; k < 3 && all; k++) {
          // Indices are relative to the command's own offsets; without VtxOffset, a large draw
          // list would read the wrong vertices.
          const ImDrawVert& vertex = list->VtxBuffer[int(command.VtxOffset + list->IdxBuffer[int(command.IdxOffset + i + k)])];
          all = vertex.col == colour;
          triangle.min = ImMin(triangle.min, vertex.pos);
          triangle.max = ImMax(triangle.max, vertex.pos);
        }
        if (all) shapes.push_back(triangle);
      }
    }
  }
  // join touching pieces until nothing changes
  for (bool joined = true; joined;) {
    // Each join starts the search again, because the grown box may reach one already passed over.
    // With x ranges 0-10, 20-30 and 9-21, the first misses the second, takes in the third to
    // become 0-21, and then joins the second.
    joined = false;
    for (size_t a = 0; a < shapes.size() && !joined; a++) {
      for (size_t b = a + 1; b < shapes.size() && !joined; b++) {
        if (Touch(shapes[a], shapes[b])) {
          shapes[a].min = ImMin(shapes[a].min, shapes[b].min);
          shapes[a].max = ImMax(shapes[a].max, shapes[b].max);
          shapes.erase(shapes.begin() + long(b));
          joined = true;
        }
      }
    }
  }
  return shapes;
}

// The size is compared in pixels as given, within 3; unlike PrimaryButton, nothing is scaled by
// ui::px here.
bool HasShape(ImU32 colour, float width, float height) {
  for (const Shape& shape : Shapes(colour)) {
    if (std::fabs(shape.width() - width) <= 3 && std::fabs(shape.height() - height) <= 3) return true;
  }
  return false;
}

Button PrimaryButton(float width, float height) {
  const ImU32 rgb = 0x00FFFFFF;
  const ui::Palette& palette = ui::palette();
  // the fill moves toward primary_hover while hovered or focused; a disabled
  // button has 40% of the alpha
  std::vector<ImU32> colours;
  if (const ImDrawData* data = ImGui::GetDrawData()) {
    for (const ImDrawList* list : data->CmdLists) {
      for (const ImDrawVert& vertex : list->VtxBuffer) {
        // Alpha is the top byte. A 40% fill has about 0x66 and passes the 0x50 limit, while
        // fainter colours are left out.
        if ((vertex.col >> 24) > 0x50 && std::find(colours.begin(), colours.end(), vertex.col) == colours.end()) {
          colours.push_back(vertex.col);
        }
      }
    }
  }
  Button button;
  for (ImU32 colour : colours) {
    // Alpha is masked off so that a faded label still counts as label colour and is not taken for
    // a fill.
    if ((colour & rgb) == (palette.on_primary & rgb)) continue;
    for (const Shape& shape : Shapes(colour)) {
      if (std::fabs(shape.width() - ui::px(width)) <= 3 && std::fabs(shape.height() - ui::px(height)) <= 3) {
        button.found = true;
        button.enabled = (colour >> 24) == 0xFF;
        button.box = shape;
      }
    }
  }
  if (!button.found) return button;
  float left = 1e9f, right = -1e9f;
  for (ImU32 colour : colours) {
    if ((colour & rgb) != (palette.on_primary & rgb)) continue;
    for (const Shape& shape : Shapes(colour)) {
      if (shape.min.x >= button.box.min.x && shape.max.x <= button.box.max.x && shape.min.y >= button.box.min.y &&
          shape.max.y <= button.box.max.y) {
        left = std::min(left, shape.min.x);
        right = std::max(right, shape.max.x);
      }
    }
  }
  // With no label piece inside the box, right stays below left and the width is 0.
  button.label_width = right > left ? right - left : 0;
  return button;
}

// A PNG has an 8-byte signature, a 4-byte length, then IHDR at 12, with big-endian width at 16 and
// height at 20: bytes 00 00 03 D4 give 980. On failure the outputs are left untouched.
bool PngSize(const std::string& path, int& width, int& height) {
  const std::string bytes = ReadText(path);
  if (bytes.size() < 24 || bytes.compare(12, 4, "IHDR") != 0) return false;
  auto word = [&](size_t at) {
    return int(uint8_t(bytes[at])) << 24 | int(uint8_t(bytes[at + 1])) << 16 | int(uint8_t(bytes[at + 2])) << 8 |
           int(uint8_t(bytes[at + 3]));
  };
  width = word(16);
  height = word(20);
  return true;
}

void ExpectPictures(const std::string& prefix, int count, int width, int height) {
  for (int page = 0; page < count; page++) {
    int w = 0, h = 0;
    EXPECT_TRUE(PngSize(prefix + std::to_string(page) + ".png", w, h)) << page;
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
  }
  // Pictures are numbered from 0, so for a count of 3 the file numbered 3 must not exist.
  EXPECT_FALSE(std::filesystem::exists(prefix + std::to_string(count) + ".png"));
}

void WindowTest::SetUp() {
  LauncherTest::SetUp();
  std::filesystem::create_directories(launcher_folder());
  override_executable_folder(launcher_folder());
}

void WindowTest::TearDown() {
  if (started_) shut_down(loop);
  started_ = false;
  LauncherTest::TearDown();
}

void WindowTest::Start(const std::vector<std::string>& arguments, bool endless) {
  std::vector<const char*> argv = {"murkel_tovrin-launcher"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  loop.vsync = false;
  loop.wait_ms = 1;
  loop.frame_hook = [this](bool after) {
    ImGuiContext& g = *GImGui;
    if (!after) {
      g.LogBuffer.clear();
      ImGui::LogToBuffer();
      return;
    }
    // The text is copied before the log is finished, since finishing empties the buffer.
    shown_ = g.LogBuffer.c_str();
    ImGui::LogFinish();
    g.LogBuffer.clear();
  };
  loop.error_box = false;
  if (!start_window(loop, parse_options(int(argv.size()), argv.data()))) {
    // every test runs in a process of its own, and none can go on without
    // the window
    std::fprintf(stderr, "the launcher's window did not start\n");
    std::exit(1);
  }
  // Set only after a successful start, so TearDown shuts down only a window that opened.
  started_ = true;
  // hidden as a screenshot run, but no picture ends it
  if (endless) loop.options.screenshot.clear();
}

bool WindowTest::Turn() { return turn(loop); }

bool WindowTest::RunUntil(const std::function<bool()>& done, int turns) {
  for (int i = 0; i < turns; i++) {
    // When the loop ends early, the condition still gets a last check.
    if (!turn(loop)) return done();
    if (done()) return true;
  }
  return false;
}

void WindowTest::RunFrames(int frames) {
  const int until = loop.frames_drawn + frames;
  // Not every turn need draw a frame, hence the spare turns: 3 frames may take up to 112.
  RunUntil([&] { return loop.frames_drawn >= until; }, frames * 4 + 100);
}

void WindowTest::Press(const std::string& sequence) {
  // An empty sequence starts nothing new and just waits for the presses already under way.
  if (!sequence.empty()) {
    loop.options.press = sequence;
    loop.press_position = 0;
  }
  RunUntil([&] { return loop.options.press.empty(); }, 100 + 16 * int(loop.options.press.size()));
  RunFrames(3);  // what the last press set off
}

void WindowTest::StopPressing() {
  if (loop.press_position < loop.options.press.size()) {
    // The release reads the current character, so it must come before the sequence is cleared.
    press_key(loop.window, loop.gamepad, loop.options.press[loop.press_position], false);  // no key left held
  }
  loop.options.press.clear();
  loop.press_position = 0;
  loop.counter = -1;
}

bool WindowTest::RunToEnd(int turns) {
  for (int i = 0; i < turns; i++) {
    if (!turn(loop)) return true;
  }
  return false;
}

ImGuiID WindowTest::Focused() { return ImGui::GetFocusID(); }

ImGuiID WindowTest::SidebarItem(int page, const char* label) {
  return Scoped(ImGui::FindWindowByName("##root"), page, label);
}

ImGuiID WindowTest::PageItem(const char* label) {
  return Scoped(ActiveChild(ImGui::FindWindowByName("##root")), -1, label);
}

ImGuiID WindowTest::BrowserRow(const char* label, int index) {
  return Scoped(ActiveChild(Browser()), index, label);
}

bool WindowTest::BrowserOpen() { return Browser() != nullptr; }

float WindowTest::PageScroll() {
  ImGuiWindow* page = ActiveChild(ImGui::FindWindowByName("##root"));
  // -1 means no page was found, as 0 is a page at its top.
  return page ? page->Scroll.y : -1;
}

ImVec2 WindowTest::BrowserSize() {
  ImGuiWindow* window = Browser();
  return window ? window->Size : ImVec2(0, 0);
}

std::string WindowTest::UsableSet(const Path& folder) {
  return WriteUsableSet(kbx2recomp::SyntheticForm::Zip, folder);
}

std::string WindowTest::FailingSet(const Path& folder) {
  // The folder form lets a single file be removed from the set.
  std::string path = WriteUsableSet(kbx2recomp::SyntheticForm::Folder, folder);
  std::filesystem::remove(Path(path) / "mt3.01");
  return path;
}

}  // namespace launcher::test

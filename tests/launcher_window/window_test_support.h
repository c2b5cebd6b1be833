// The launcher's window in a test: the program's own loop run in this
// process on a virtual display (with_display.sh), turn by turn, with the
// text each frame draws and the shapes it fills read back, the focused item
// named, and the data folder, the fake game and the stand-in sets of the
// engine's tests. The launcher's folder has a space in its name.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "imgui.h"
#include "launcher/window/window.h"
#include "tests/launcher/launcher_test_support.h"

namespace launcher::test {

// A filled area of one colour in the last frame's draw data, in pixels.
struct Shape {
  ImVec2 min;
  ImVec2 max;
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
};
// The areas filled with exactly this colour (anti-aliased edges left out),
// touching triangles joined.
std::vector<Shape> Shapes(ImU32 colour);
// Whether a shape of about this size in pixels (within 3) is among them.
bool HasShape(ImU32 colour, float width, float height);

// A primary button of width x height points: found, enabled (by its fill's
// alpha), and its label's width in pixels.
struct Button {
  bool found = false;
  bool enabled = false;
  Shape box;
  float label_width = 0;
};
Button PrimaryButton(float width, float height);

// The pixel size a PNG file's header gives.
bool PngSize(const std::string& path, int& width, int& height);

// PREFIX0.png to PREFIX(count-1).png, each width x height pixels, and no more.
void ExpectPictures(const std::string& prefix, int count, int width, int height);

class WindowTest : public LauncherTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  Path launcher_folder() const { return home() / "the launcher"; }
  Path InstallGame() { return LauncherTest::InstallGame("murkel_tovrin", launcher_folder()); }

  // the launcher as started with these arguments (without the program's
  // name); endless: a screenshot run's window that takes no picture
  void Start(const std::vector<std::string>& arguments, bool endless = false);
  bool Turn();  // one turn of the loop; false once it is over
  // turns until done() (checked after each) or the loop ends; whether done() held
  bool RunUntil(const std::function<bool()>& done, int turns = 600);
  void RunFrames(int frames);  // turns until this many more frames were drawn
  // plays a further press sequence in a run started with --press, to its end
  // (an empty one: the sequence under way)
  void Press(const std::string& sequence);
  // drops what is left of the sequence (its frame counting starts again)
  void StopPressing();
  bool RunToEnd(int turns = 3000);  // whether the loop ended within the turns
  App& app() { return *loop.app; }
  // the text drawn in the last frame, a line for each line shown
  const std::string& shown() const { return shown_; }
  bool Shows(const std::string& text) const { return shown_.find(text) != std::string::npos; }

  // items by their labels: the focused one, the sidebar's, the page's, the browser's
  static ImGuiID Focused();
  static ImGuiID SidebarItem(int page, const char* label);
  static ImGuiID PageItem(const char* label);
  static ImGuiID BrowserRow(const char* label, int index = -1);  // index: the entry's scope
  static bool BrowserOpen();
  static float PageScroll();  // the page area's scroll, pixels
  static ImVec2 BrowserSize();

  // stand-in sets: one the check takes, one it refuses (a zip missing files)
  std::string UsableSet(const Path& folder);
  std::string FailingSet(const Path& folder);

  Loop loop;
  bool started_ = false;
  std::string shown_;
};

}  // namespace launcher::test

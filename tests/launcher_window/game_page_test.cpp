// The Game page in the program's loop: the ROM set's row and mark, Play and
// its messages, the sound switch, and launcher.ini read again after the game.
#include <SDL3/SDL.h>

#include "imgui_internal.h"
#include "launcher/ui/ui.h"
#include "tests/launcher_window/window_test_support.h"

namespace launcher::test {
namespace {

constexpr const char* kNotFound = "The game program wasn't found next to the launcher.";
constexpr float kPageLeft = 220 + 44;  // where the page's content starts, points at scale 1

// the mark left of the ROM-set card, in the page's margin: its colour's shapes there
bool MarkIn(ImU32 colour) {
  for (const Shape& shape : Shapes(colour)) {
    if (shape.min.x > 220 && shape.max.x < kPageLeft && shape.width() > 4 && shape.height() > 4) return true;
  }
  return false;
}

class GamePageTest : public WindowTest {
 protected:
  // the Game page in a hidden window, settled, the sequence played
  void Open(const std::string& sequence = "0") {
    Start({"--press", sequence, "--screenshot", (home() / "p").string()}, true);
    Press("");
  }
  void Choose(const std::string& path) {
    App chosen(nullptr);
    chosen.use_game_file(path);
  }
  bool Marked() {
    const ui::Palette& palette = ui::palette();
    return MarkIn(palette.danger) || MarkIn(palette.success) || MarkIn(palette.accent);
  }
};

TEST_F(GamePageTest, NoSetChosen) {
  InstallGame();
  Open();
  EXPECT_TRUE(Shows(describe().no_game_file_text));
  EXPECT_FALSE(Shows("Checking"));
  EXPECT_FALSE(Shows("It isn't there any more."));
  EXPECT_FALSE(Marked());
  const Button play = PrimaryButton(200, 48);
  EXPECT_TRUE(play.found);
  EXPECT_FALSE(play.enabled);
  EXPECT_FALSE(Shows(kNotFound));
}

TEST_F(GamePageTest, AFailingSetThenAUsableOne) {
  InstallGame();
  const ui::Palette& palette = ui::palette();
  const std::string failing = FailingSet(home() / "sets" / "mtovj");
  Choose(failing);
  Open();
  EXPECT_TRUE(Shows(failing));
  EXPECT_TRUE(Shows("Not usable: "));
  EXPECT_TRUE(MarkIn(palette.danger));
  EXPECT_FALSE(MarkIn(palette.success));
  EXPECT_FALSE(PrimaryButton(200, 48).enabled);
  // choosing a usable set turns the cross into a check and Play on
  const std::string usable = UsableSet(home() / "zips");
  app().use_game_file(usable);
  RunFrames(2);
  EXPECT_TRUE(Shows(usable));
  EXPECT_TRUE(Shows("Murkel Tovrin: Gravenhold (Japan 970519)"));
  EXPECT_FALSE(MarkIn(palette.danger));
  EXPECT_TRUE(MarkIn(palette.success));
  EXPECT_TRUE(PrimaryButton(200, 48).enabled);
  // a set whose path launcher.ini cannot hold says so under its row
  const std::string unkept = UsableSet(home() / "line\nbreak");
  app().use_game_file(unkept);
  RunFrames(2);
  EXPECT_TRUE(MarkIn(palette.success));
  EXPECT_TRUE(Shows("launcher.ini cannot hold this path as it is"));
  app().use_game_file(usable);
  RunFrames(2);
  EXPECT_FALSE(Shows("launcher.ini cannot hold"));
  // a state the check never gives here still shows as a mark
  {
    std::lock_guard<std::mutex> lock(app().mutex);
    app().check_state = 1;
  }
  RunFrames(2);
  EXPECT_TRUE(MarkIn(palette.accent));
}

TEST_F(GamePageTest, TheGameProgramMissing) {
  Choose(UsableSet(home() / "zips"));
  Open();
  EXPECT_TRUE(Shows(kNotFound));
  EXPECT_TRUE(MarkIn(ui::palette().success));
  EXPECT_FALSE(PrimaryButton(200, 48).enabled);
  // in colour danger
  EXPECT_FALSE(Shapes(ui::palette().danger).empty());
}

TEST_F(GamePageTest, AGameThatStopsWithCodeThree) {
  InstallGame();
  Choose(UsableSet(home() / "zips"));
  const Path wait = home() / "go";
  env_.push_back(std::make_unique<ScopedEnv>("FAKE_GAME_WAIT", wait.string()));
  env_.push_back(std::make_unique<ScopedEnv>("FAKE_GAME_EXIT", "3"));
  Open();
  EXPECT_TRUE(PrimaryButton(200, 48).enabled);
  // Play pressed from the keyboard: into the page, down past the switches
  loop.options.press = "rrdddds";
  ASSERT_TRUE(RunUntil([&] { return bool(app().process.running); }));
  EXPECT_EQ(Focused(), PageItem("###play"));
  StopPressing();  // else Play is pressed again once the game has ended
  EXPECT_FALSE(Shows("The game stopped"));
  WriteText(wait, "");
  ASSERT_TRUE(WaitUntilEnded(app().process));
  RunFrames(2);
  EXPECT_TRUE(Shows("The game stopped with code 3."));
  EXPECT_TRUE(PrimaryButton(200, 48).enabled);
  // again: no message while it runs, then the same one
  std::filesystem::remove(wait);
  ASSERT_TRUE(app().play());
  RunFrames(2);
  EXPECT_FALSE(Shows("The game stopped"));
  WriteText(wait, "");
  ASSERT_TRUE(WaitUntilEnded(app().process));
  RunFrames(2);
  EXPECT_TRUE(Shows("The game stopped with code 3."));
  // a failed start shows its own message instead
  std::filesystem::remove(launcher_folder() / "murkel_tovrin");
  std::filesystem::create_directories(launcher_folder() / "murkel_tovrin");  // there, but no program
  EXPECT_FALSE(app().play());
  RunFrames(2);
  EXPECT_TRUE(Shows("The game could not be started ("));
  EXPECT_FALSE(Shows("The game stopped"));
}

TEST_F(GamePageTest, TheSoundSwitch) {
  InstallGame();
  Open("rrddd");
  const Path file = data() / "launcher.ini";
  EXPECT_EQ(Focused(), PageItem("##muted"));
  Press("s");
  EXPECT_NE(ReadText(file).find("[audio]\nmuted=1\n"), std::string::npos);
  Press("s");
  EXPECT_NE(ReadText(file).find("[audio]\nmuted=0\n"), std::string::npos);
  // anything else written there by hand reads as off: a press writes 1
  app().launcher_ini.set("audio", "muted", "true");
  Press("s");
  EXPECT_NE(ReadText(file).find("[audio]\nmuted=1\n"), std::string::npos);
}

TEST_F(GamePageTest, ALongPathKeepsItsEnd) {
  InstallGame();
  Path folder = home();
  for (int i = 0; i < 12; i++) folder /= "a rather long folder name " + std::to_string(i);
  const std::string set = UsableSet(folder);
  Choose(set);
  Open();
  const std::string end = "folder name 11/mtovj.zip";
  const size_t at = shown().find(end);
  ASSERT_NE(at, std::string::npos);
  // the start is cut off behind an ellipsis
  const size_t line = shown().rfind('\n', at);
  const std::string shown_path = shown().substr(line + 1, at + end.size() - line - 1);
  EXPECT_EQ(shown_path.rfind("\xE2\x80\xA6", 0), 0u) << shown_path;
  EXPECT_LT(shown_path.size(), set.size());
  EXPECT_EQ(set.compare(set.size() - (shown_path.size() - 3), std::string::npos, shown_path.substr(3)), 0);
}

// The game mirrors its widescreen choice into launcher.ini: after it has
// ended the launcher shows it, and a later save of launcher.ini keeps it.
TEST_F(GamePageTest, TheGamesWidescreenChoiceSurvives) {
  InstallGame();
  Choose(UsableSet(home() / "zips"));
  env_.push_back(std::make_unique<ScopedEnv>("FAKE_GAME_MENU", "widescreen=1"));
  const Path wait = home() / "go";
  env_.push_back(std::make_unique<ScopedEnv>("FAKE_GAME_WAIT", wait.string()));
  Open("rrddd");
  const Toggle& widescreen = describe().toggles[1];
  ASSERT_EQ(widescreen.id, "widescreen");
  EXPECT_FALSE(app().toggle_on(widescreen));
  ASSERT_TRUE(app().play());
  RunFrames(3);  // the window sees the game run, then end
  WriteText(wait, "");
  ASSERT_TRUE(WaitUntilEnded(app().process));
  RunFrames(3);
  EXPECT_EQ(app().settings.get("features", "widescreen"), "1");
  EXPECT_TRUE(app().toggle_on(widescreen));
  // the switch shows on once its knob has slid over
  EXPECT_TRUE(RunUntil([] { return HasShape(ui::palette().primary_fill, ui::px(42), ui::px(24)); }, 100));
  // the focus stayed on Muted while the game ran, hidden: an arrow shows it
  EXPECT_EQ(Focused(), PageItem("##muted"));
  Press("rs");
  const std::string saved = ReadText(data() / "launcher.ini");
  EXPECT_NE(saved.find("widescreen=1"), std::string::npos) << saved;
  EXPECT_NE(saved.find("muted=1"), std::string::npos) << saved;
  // and the next start passes it on
  ASSERT_TRUE(app().play());
  ASSERT_TRUE(WaitUntilEnded(app().process));
  const std::vector<std::string> recorded = Recorded();
  ASSERT_GE(recorded.size(), 2u);
  EXPECT_EQ(recorded.back(), "--mute");
  EXPECT_EQ(recorded[recorded.size() - 2], "widescreen");
}

}  // namespace
}  // namespace launcher::test

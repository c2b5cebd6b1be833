// The launcher's state: the first start, the toggles of launcher.ini, pages,
// drops and the data folder.
#include <SDL3/SDL_events.h>
#include <SDL3/SDL_stdinc.h>
#include <SDL3/SDL_timer.h>
#include <unistd.h>

#include "tests/file/hostile_files.h"
#include "tests/launcher/launcher_test_support.h"

namespace launcher::test {
namespace {

using AppTest = LauncherTest;

struct FirstStart {
  const char* launcher_before;  // null: no file
  const char* settings_before;
  const char* launcher_after;  // null: still no file
  const char* settings_after;
};

TEST_F(AppTest, FirstStartSettlesThePresetOnce) {
  const FirstStart cases[] = {
      {nullptr, nullptr, "[launcher]\npreset_chosen=1\n", "[features]\npreset=enhanced\n"},
      {nullptr, "[features]\npreset=pure\n", "[launcher]\npreset_chosen=1\n",
       "[features]\npreset=pure\n"},
      {"[launcher]\npreset_chosen=1\n", nullptr, "[launcher]\npreset_chosen=1\n", nullptr},
      {"# mine\n[launcher]\npreset_chosen=\n", "[features]\npreset=\nwidescreen=1\n",
       "# mine\n[launcher]\npreset_chosen=1\n", "[features]\npreset=enhanced\nwidescreen=1\n"},
      {"[launcher]\npreset_chosen=0\n", "", "[launcher]\npreset_chosen=0\n", ""},
  };
  for (const FirstStart& c : cases) {
    std::filesystem::remove_all(data());
    if (c.launcher_before) WriteText(data() / "launcher.ini", c.launcher_before);
    if (c.settings_before) WriteText(data() / "settings.ini", c.settings_before);
    { App app(nullptr); }
    for (int start = 0; start < 2; start++) {  // the second start changes no byte
      SCOPED_TRACE(std::string(c.launcher_before ? c.launcher_before : "(none)") + " start " +
                   std::to_string(start));
      EXPECT_EQ(std::filesystem::exists(data() / "launcher.ini"), c.launcher_after != nullptr);
      if (c.launcher_after) {
        EXPECT_EQ(ReadText(data() / "launcher.ini"), c.launcher_after);
      }
      EXPECT_EQ(std::filesystem::exists(data() / "settings.ini"), c.settings_after != nullptr);
      if (c.settings_after) {
        EXPECT_EQ(ReadText(data() / "settings.ini"), c.settings_after);
      }
      App again(nullptr);
    }
  }
}

// Whatever stands where the launcher's two files should be is read as no
// file, at once, and is never written over.
TEST_F(AppTest, FilesThatCannotBeReadAreLeftAlone) {
  alarm(120);  // a read that waits for a fifo's writer fails here
  for (const char* name : {"launcher.ini", "settings.ini"}) {
    for (const kbx2test::HostileCase& c : kbx2test::kHostileFiles) {
      SCOPED_TRACE(std::string(name) + ", " + c.name);
      std::filesystem::remove_all(data());
      std::filesystem::create_directories(data());
      kbx2test::MakeHostile(c.kind, data() / name, "[features]\npreset=pure\n");
      EXPECT_TRUE(kbx2test::WhereUnreadable(c.kind, [] {
        App app(nullptr);
        return app.check_state == 2;
      }));
      EXPECT_TRUE(kbx2test::StillThere(c.kind, data() / name, "[features]\npreset=pure\n"));
    }
  }
  alarm(0);
}

TEST_F(AppTest, FieldsAtStart) {
  App app(nullptr);
  EXPECT_EQ(&app.description, &describe());
  EXPECT_EQ(app.current_page, 0);
  EXPECT_EQ(app.data_path, data());
  EXPECT_EQ(app.executable_path, bin());
  EXPECT_EQ(app.launcher_ini.path, data() / "launcher.ini");
  EXPECT_EQ(app.settings.path, data() / "settings.ini");
  EXPECT_EQ(app.check_state, 2);
  EXPECT_EQ(app.capture_row, -1);
  EXPECT_TRUE(app.first_focus);
  EXPECT_FALSE(app.interactive || app.reveal_focus || app.checking || app.process.running);
  EXPECT_EQ(app.search[0], 0);
  EXPECT_EQ(app.process.exit_status, 0);
  EXPECT_FALSE(app.process.waiter.joinable());
  // the bindings are the file's: player 1's light punch moved, the rest defaults
  WriteText(data() / "settings.ini", "[keyboard1]\nlp=Q\n");
  App bound(nullptr);
  EXPECT_EQ(bound.bindings.keyboard[0][4], 20);  // Q
  EXPECT_EQ(bound.bindings.keyboard[0][0], 82);  // Up
  EXPECT_EQ(bound.bindings.pad[1][9].axis, 5);   // right trigger
}

TEST_F(AppTest, StoredToggleValuesAgainstDefaults) {
  struct Case {
    bool default_on;
    const char* value;  // null: no key
    bool on;
  };
  const Case cases[] = {
      {false, nullptr, false}, {false, "1", true},  {false, "yes", false}, {false, "0", false},
      {false, "", false},      {true, nullptr, true}, {true, "0", false},   {true, "yes", true},
      {true, "", true},        {true, "1", true},     {false, "true", false}, {true, "00", true},
  };
  for (const Case& c : cases) {
    recomp::Ini ini(data() / "launcher.ini");
    if (c.value) ini.set("video", "t", c.value);
    Toggle toggle{"t", "T", "", c.default_on, nullptr};
    EXPECT_EQ(stored_toggle(ini, toggle), c.on)
        << c.default_on << " " << (c.value ? c.value : "(none)");
  }
}

// a: none; b requires a; c requires b; d requires a toggle that is not
// there; e and f require each other
Description ToggleDescription() {
  Description d;
  d.toggles = {{"a", "A", "", false, nullptr}, {"b", "B", "", false, "a"},
               {"c", "C", "", false, "b"},     {"d", "D", "", false, "nothing"},
               {"e", "E", "", false, "f"},     {"f", "F", "", false, "e"}};
  d.arguments = [](const Setup& setup) {
    std::vector<std::string> on;
    for (const char* id : {"a", "b", "c", "d", "e", "f", "nothing"}) {
      if (setup.is_on(id)) on.push_back(id);
    }
    return on;
  };
  return d;
}

TEST_F(AppTest, TogglesAndTheirRequirements) {
  Description d = ToggleDescription();
  App app(nullptr, d);
  const std::vector<Toggle>& t = d.toggles;
  // switching on writes the required toggle too, not further up
  EXPECT_TRUE(app.set_toggle(t[2], true));
  EXPECT_EQ(app.launcher_ini.get("video", "c"), "1");
  EXPECT_EQ(app.launcher_ini.get("video", "b"), "1");
  EXPECT_EQ(app.launcher_ini.get("video", "a"), "");
  EXPECT_FALSE(app.toggle_on(t[2]));  // a is still off
  EXPECT_TRUE(app.set_toggle(t[1], true));
  EXPECT_TRUE(app.toggle_on(t[0]) && app.toggle_on(t[1]) && app.toggle_on(t[2]));
  // switching off writes "0" for the toggles that require it, not further down
  EXPECT_TRUE(app.set_toggle(t[0], false));
  EXPECT_EQ(app.launcher_ini.get("video", "b"), "0");
  EXPECT_EQ(app.launcher_ini.get("video", "c"), "1");
  EXPECT_FALSE(app.toggle_on(t[2]));
  // a required id naming no toggle does not switch d off here, but does in
  // the game's arguments; a circle is off and ends
  EXPECT_TRUE(app.set_toggle(t[3], true));
  EXPECT_EQ(app.launcher_ini.get("video", "nothing"), "");
  EXPECT_TRUE(app.toggle_on(t[3]));
  EXPECT_TRUE(app.set_toggle(t[4], true));
  EXPECT_EQ(app.launcher_ini.get("video", "f"), "1");
  EXPECT_FALSE(app.toggle_on(t[4]));
  EXPECT_TRUE(app.set_toggle(t[0], true));
  EXPECT_EQ(arguments_for(app.launcher_ini, data(), d), (std::vector<std::string>{"a"}));
  EXPECT_TRUE(app.set_toggle(t[1], true));
  EXPECT_EQ(arguments_for(app.launcher_ini, data(), d),
            (std::vector<std::string>{"a", "b", "c"}));
  // written at once
  recomp::Ini file(data() / "launcher.ini");
  file.load();
  EXPECT_EQ(file.lines, app.launcher_ini.lines);
  // a file that cannot be written: the result says so
  std::filesystem::remove(data() / "launcher.ini");
  std::filesystem::create_directory(data() / "launcher.ini");
  EXPECT_FALSE(app.set_toggle(t[0], false));
}

TEST_F(AppTest, PagesOfTheDescription) {
  bool page_busy = false;
  std::vector<std::string> dropped;
  Description d;
  d.pages = {{"Own", nullptr, [&](const Context& c, const std::string& path) {
                EXPECT_EQ(c.width, 0.0f);
                dropped.push_back("own " + path);
              },
              [&] { return page_busy; }},
             {"Plain", nullptr, nullptr, nullptr},
             {"Second", nullptr,
              [&](const Context&, const std::string& path) { dropped.push_back("second " + path); },
              nullptr}};
  struct Case {
    bool game_file;
    int count;
    std::vector<int> own;
  };
  for (const Case& c : {Case{true, 6, {3, 3, 3, 0, 1, 2}}, Case{false, 5, {3, 3, 3, 1, 2}}}) {
    d.has_game_file = c.game_file;
    App app(nullptr, d);
    EXPECT_EQ(app.page_count(), c.count);
    for (int i = 0; i < c.count; i++) EXPECT_EQ(app.own_page(i), c.own[i]) << i;
  }
  App app(nullptr, d);
  EXPECT_FALSE(app.busy());
  page_busy = true;
  EXPECT_TRUE(app.busy());
  page_busy = false;
  app.checking = true;
  EXPECT_TRUE(app.busy());
  app.checking = false;

  // drops: the current page when it takes drops, else the first that does
  char path[] = "/x/set.zip";
  SDL_Event drop{};
  drop.type = SDL_EVENT_DROP_FILE;
  drop.drop.data = path;
  app.current_page = 2;
  EXPECT_TRUE(app.consume(drop));
  app.current_page = 1;
  EXPECT_TRUE(app.consume(drop));
  EXPECT_EQ(app.current_page, 0);
  EXPECT_EQ(dropped, (std::vector<std::string>{"second /x/set.zip", "own /x/set.zip"}));
  SDL_Event other{};
  other.type = SDL_EVENT_KEY_DOWN;
  EXPECT_FALSE(app.consume(other));
  drop.drop.data = nullptr;
  EXPECT_FALSE(app.consume(drop));
}

TEST_F(AppTest, DropsWithoutPagesOfTheDescription) {
  char path[] = "/nowhere/set.zip";
  SDL_Event drop{};
  drop.type = SDL_EVENT_DROP_FILE;
  drop.drop.data = path;
  Description d;
  d.has_game_file = false;
  App plain(nullptr, d);
  plain.current_page = 1;
  EXPECT_TRUE(plain.consume(drop));
  EXPECT_EQ(plain.current_page, 1);
  EXPECT_EQ(plain.game_file, "");

  App app(nullptr);
  app.current_page = 1;  // Features
  EXPECT_TRUE(app.consume(drop));
  EXPECT_EQ(app.current_page, 0);  // Game
  EXPECT_EQ(app.game_file, path);
  EXPECT_EQ(app.check_message, "It isn't there any more.");
}

TEST_F(AppTest, GamepadsRevealTheFocusOnlyInTheFirstTwoSeconds) {
  App app(nullptr);
  SDL_Event added{};
  added.type = SDL_EVENT_GAMEPAD_ADDED;
  EXPECT_FALSE(app.consume(added));
  EXPECT_FALSE(app.reveal_focus);  // not shown to anybody yet
  app.set_interactive();
  EXPECT_TRUE(app.interactive);
  EXPECT_FALSE(app.reveal_focus);  // no gamepad
  EXPECT_FALSE(app.consume(added));
  EXPECT_TRUE(app.reveal_focus);
  app.reveal_focus = false;
  while (SDL_GetTicks() <= 1999) SDL_Delay(50);
  EXPECT_FALSE(app.consume(added));
  EXPECT_FALSE(app.reveal_focus);
}

TEST_F(AppTest, TheDataFolder) {
  // relative: made absolute against the folder the launcher started in
  ASSERT_EQ(chdir(home().c_str()), 0);
  {
    ScopedEnv relative("MURKEL_TOVRIN_HOME", "data");
    EXPECT_EQ(find_data_folder(), std::filesystem::current_path() / "data");
    App app(nullptr);
    EXPECT_TRUE(app.data_path.is_absolute());
    ScopedEnv moved("MURKEL_TOVRIN_HOME", "/elsewhere/");
    EXPECT_EQ(app.data_folder(), Path("/elsewhere/"));  // read anew
  }
  // empty: SDL's folder for the user's data
  ScopedEnv empty("MURKEL_TOVRIN_HOME", "");
  ScopedEnv xdg("XDG_DATA_HOME", (home() / "xdg").string());
  // SDL keeps its own copy of the environment
  SDL_SetEnvironmentVariable(SDL_GetEnvironment(), "XDG_DATA_HOME", (home() / "xdg").c_str(), true);
  EXPECT_EQ(find_data_folder(), home() / "xdg" / "Murkel Tovrin" / "");
  EXPECT_EQ(executable_folder(), bin());
  override_executable_folder(Path());
  EXPECT_EQ(executable_folder(), std::filesystem::canonical("/proc/self/exe").parent_path());
}

TEST_F(AppTest, ContextOfADescriptionPage) {
  Description d;
  App app(nullptr, d);
  app.start_error = "no";
  app.process.exit_status = 7;
  Context c = app.context(320);
  EXPECT_EQ(c.width, 320);
  EXPECT_EQ(&c.launcher_ini, &app.launcher_ini);
  EXPECT_EQ(&c.settings, &app.settings);
  EXPECT_EQ(c.data_path, data());
  EXPECT_EQ(c.executable_path, bin());
  EXPECT_FALSE(c.running);
  EXPECT_EQ(c.exit_status, 7);
  EXPECT_EQ(c.message, "no");
  EXPECT_FALSE(c.play());  // no game program here
  EXPECT_EQ(app.start_error, "The game could not be started (2).");
}

}  // namespace
}  // namespace launcher::test

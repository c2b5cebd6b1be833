// libFuzzer: any launcher.ini text through the launcher's construction (the
// first start, the saved ROM set, the search), every toggle read and
// switched both ways, and the game's arguments.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "launcher/app.h"
#include "tests/file/fuzz_file.h"

namespace {

// the data folder holds launcher.ini; the launcher's folder is an empty one
// inside it (no game program: nothing is started)
const std::filesystem::path& LauncherIni() {
  static const std::filesystem::path& path = [] () -> const std::filesystem::path& {
    const std::filesystem::path& ini = kbx2test::FuzzFilePath("launcher.ini");
    std::filesystem::create_directories(ini.parent_path() / "bin");
    setenv("MURKEL_TOVRIN_HOME", ini.parent_path().c_str(), 1);
    launcher::override_executable_folder(ini.parent_path() / "bin");
    return ini;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path& ini = LauncherIni();
  std::error_code ignored;
  std::filesystem::remove(ini.parent_path() / "settings.ini", ignored);
  {
    std::ofstream out(ini, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  App app(nullptr);
  for (const launcher::Toggle& toggle : app.description.toggles) {
    bool on = app.toggle_on(toggle);
    app.set_toggle(toggle, !on);
    if (app.toggle_on(toggle) == on) std::abort();  // this game's toggles require none
    app.set_toggle(toggle, on);
  }
  std::vector<std::string> arguments = launcher::arguments_for(app.launcher_ini, app.data_path);
  if (arguments.size() < 8 || arguments[0] != "--rom") std::abort();
  for (int page = 0; page < app.page_count(); page++) app.own_page(page);
  return 0;
}

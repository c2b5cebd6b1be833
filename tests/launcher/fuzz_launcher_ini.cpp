// libFuzzer: any launcher.ini text through the launcher's construction (the
// first start, the saved ROM set, the search), every toggle read and
// switched both ways, and the game's arguments.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "launcher/app.h"

namespace {

struct Folders {
  std::filesystem::path data, bin;
};

// a data folder and an empty launcher folder (no game program: nothing is
// started), made once
const Folders& TheFolders() {
  static const Folders folders = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzz_launcher_XXXXXX").string();
    Folders made;
    if (mkdtemp(pattern.data())) {
      made.data = std::filesystem::path(pattern) / "data";
      made.bin = std::filesystem::path(pattern) / "bin";
      std::filesystem::create_directories(made.data);
      std::filesystem::create_directories(made.bin);
    }
    setenv("MURKEL_TOVRIN_HOME", made.data.c_str(), 1);
    launcher::override_executable_folder(made.bin);
    return made;
  }();
  return folders;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Folders& folders = TheFolders();
  if (folders.data.empty()) return 0;
  std::error_code ignored;
  std::filesystem::remove(folders.data / "settings.ini", ignored);
  {
    std::ofstream out(folders.data / "launcher.ini", std::ios::binary | std::ios::trunc);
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

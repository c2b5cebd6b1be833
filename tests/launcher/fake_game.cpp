// A stand-in for the game program in the launcher's tests. What it does is
// told by its environment, which the launcher passes on unchanged:
//   FAKE_GAME_LIST=file     --list-features prints the file's bytes
//   FAKE_GAME_RECORD=file   a game run writes its working folder and then
//                           its arguments there, one a line
//   FAKE_GAME_STDOUT=text, FAKE_GAME_STDERR=text   written to each stream
//   FAKE_GAME_MENU=key=value   as the game's menu does: the feature stored in
//                           the --settings file and, when a launcher.ini lies
//                           beside it, in its section "video"
//   FAKE_GAME_WAIT=file     waits until the file exists (a minute at most)
//   FAKE_GAME_SIGNAL=n      ends by signal n
//   FAKE_GAME_EXIT=n        exit status n (else 0)
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "recomp/ini.h"

namespace {

const char* Env(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

void PrintFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::fwrite(text.data(), 1, text.size(), stdout);
}

void Record(const char* path, int argc, char** argv) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << std::filesystem::current_path().string() << "\n";
  for (int i = 0; i < argc; i++) out << argv[i] << "\n";
}

// the value that follows option in the arguments, or ""
std::string Option(int argc, char** argv, const std::string& option) {
  for (int i = 1; i + 1 < argc; i++) {
    if (argv[i] == option) return argv[i + 1];
  }
  return std::string();
}

void Menu(const std::string& change, const std::string& settings_path) {
  size_t equals = change.find('=');
  if (equals == std::string::npos || settings_path.empty()) return;
  std::string key = change.substr(0, equals);
  std::string value = change.substr(equals + 1);
  recomp::Ini settings(settings_path);
  settings.load();
  settings.set("features", key, value);
  settings.save();
  std::filesystem::path beside = std::filesystem::path(settings_path).parent_path() / "launcher.ini";
  if (std::filesystem::exists(beside)) {
    recomp::Ini launcher_ini(beside);
    launcher_ini.load();
    launcher_ini.set("video", key, value == "0" ? "0" : "1");
    launcher_ini.save();
  }
}

void WaitFor(const char* path) {
  for (int i = 0; i < 6000 && !std::filesystem::exists(path); i++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--list-features") {
    if (const char* list = Env("FAKE_GAME_LIST")) PrintFile(list);
    return 0;
  }
  if (const char* record = Env("FAKE_GAME_RECORD")) Record(record, argc, argv);
  if (const char* text = Env("FAKE_GAME_STDOUT")) std::fputs(text, stdout);
  std::fflush(stdout);
  if (const char* text = Env("FAKE_GAME_STDERR")) std::fputs(text, stderr);
  if (const char* change = Env("FAKE_GAME_MENU")) Menu(change, Option(argc, argv, "--settings"));
  if (const char* wait = Env("FAKE_GAME_WAIT")) WaitFor(wait);
  if (const char* signal = Env("FAKE_GAME_SIGNAL")) {
    std::signal(std::atoi(signal), SIG_DFL);
    std::raise(std::atoi(signal));
  }
  const char* status = Env("FAKE_GAME_EXIT");
  return status ? std::atoi(status) : 0;
}

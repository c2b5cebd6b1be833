// launcher.ini, the launcher's own choices, in its data folder beside
// settings.ini: section "game" holds the chosen game file under the game's
// key ("rom" here), "video" the switches the launcher keeps ("1" or "0"),
// "audio" whether the game starts muted, "launcher" whether the preset was
// chosen once. The launcher reads and writes it; the game program reads the
// chosen file when started bare and writes the video switches it changes.
// Each key is named here once; the file itself is a recomp::Ini.
#pragma once

#include <string>

#include "recomp/ini.h"

namespace recomp::launcher_ini {

constexpr char kFileName[] = "launcher.ini";
constexpr char kGameFileKey[] = "rom";  // this game's file is its ROM set

// launcher_ini.cpp
std::string GameFile(const Ini& ini, const std::string& key = kGameFileKey);  // "" when none
// False when the file cannot hold the path as it is (a value is one line,
// without blanks at its ends): nothing is stored then, the key is emptied.
bool SetGameFile(Ini& ini, const std::string& key, const std::string& path);
// a video switch as stored: "1", "0", or "" when the file has none
std::string Video(const Ini& ini, const std::string& key);
void SetVideo(Ini& ini, const std::string& key, bool on);
bool Muted(const Ini& ini);
void SetMuted(Ini& ini, bool muted);
bool PresetChosen(const Ini& ini);
void SetPresetChosen(Ini& ini);

}  // namespace recomp::launcher_ini

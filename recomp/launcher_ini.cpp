/*
 * Maps each launcher choice to its section and key in an Ini and stores switches as "1" or "0".
 * The setters change only the lines in memory, so the caller has to save the Ini afterwards.
 */
#include "recomp/launcher_ini.h"

namespace recomp::launcher_ini {

std::string GameFile(const Ini& ini, const std::string& key) { return ini.get("game", key); }
bool SetGameFile(Ini& ini, const std::string& key, const std::string& path) {
  // the one stored before is not kept either: it would be taken for this one
  if (ini.set("game", key, path) && ini.get("game", key) == path) return true;
  // Reached also when set succeeded but get trimmed the value: "a.zip " reads back as "a.zip".
  ini.set("game", key, "");
  return false;
}

std::string Video(const Ini& ini, const std::string& key) { return ini.get("video", key); }
void SetVideo(Ini& ini, const std::string& key, bool on) { ini.set("video", key, on ? "1" : "0"); }

bool Muted(const Ini& ini) { return ini.get("audio", "muted") == "1"; }
void SetMuted(Ini& ini, bool muted) { ini.set("audio", "muted", muted ? "1" : "0"); }

// Any value that is not empty counts as chosen, even "0".
bool PresetChosen(const Ini& ini) { return !ini.get("launcher", "preset_chosen").empty(); }
void SetPresetChosen(Ini& ini) { ini.set("launcher", "preset_chosen", "1"); }

}  // namespace recomp::launcher_ini

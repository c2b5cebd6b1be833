// The custom_colours feature: its registration, the palettes folder, and the
// load that puts the game's colours back and lays the folder's files over
// them. The game takes changed colours when it next colours a player.
#include <cstdio>

#include "game/colour_editor.h"
#include "game/colours.h"
#include "game/colours_internal.h"
#include "game/services.h"
#include "recomp/game.h"

namespace kbx2recomp::colours {

namespace {

bool loaded = false;       // a load has run
bool loaded_with = false;  // custom_colours at the last load

}  // namespace

bool Loaded() { return loaded; }

void ForgetLoads() {
  loaded = false;
  loaded_with = false;
}

void Register(const Description& d) {
  Description& kept = KeptDescription();
  if (&d != &kept) kept = d;
  if (kept.lines < 2) kept.lines = 1;
  if (kept.lines > 8) kept.lines = 8;

  Game& game = *TheGame();
  game.features.push_back({"custom_colours", "Display", "Custom colours", kept.help, 0x2, {}});
  RegisterEditor();
  game.commands.push_back({"colours_reload", "Colour editor", "Load colour files again",
                           "Reads the palettes folder again, for files changed while the game runs. They are taken "
                           "when a player is next coloured.",
                           [](Machine&) { LoadColours(); }, 0});
  game.commands.push_back({"colours_write", "Colour editor", "Write the game's colours",
                           "Writes every character's own colours as files in palettes/original, to copy into the "
                           "palettes folder and change.",
                           [](Machine&) { WriteGameColours(); }, 0});
}

void BeforeFrame(Machine&) {
  EditorCheck();
  if (loaded && FeatureOn("custom_colours") == loaded_with) return;
  LoadColours();
}

std::string PalettesFolder() {
  const std::string& settings = SettingsPath();
  if (settings.empty()) return "";
  const size_t separator = settings.find_last_of("/\\");
  const std::string folder = separator == std::string::npos ? "." : settings.substr(0, separator);
  return folder + "/palettes";
}

void LoadColours() {
  loaded = true;
  if (!KeepGameColours()) return;
  // every load starts from the game's own colours
  PutBackGameColours();
  loaded_with = FeatureOn("custom_colours");
  const std::string folder = PalettesFolder();
  if (!loaded_with || folder.empty()) {
    KeepLoadedColours();
    return;
  }

  std::string messages;
  TakeRomFile(folder, messages);
  KeepLoadedColours();

  // the character files after the ROM file: what they set goes before it
  const Description& d = TheDescription();
  int sets = 0, characters = 0;
  for (const Character& character : d.characters) {
    std::string path = folder + "/" + character.name + ".txt";
    std::string text;
    if (!ReadTextFile(path, text)) {
      if (!character.export_name) continue;
      path = folder + "/" + character.export_name + ".txt";
      if (!ReadTextFile(path, text)) continue;
    }
    const int good = ReadColourText(text, path, character.id, messages);
    sets += good;
    if (good > 0) characters++;
  }
  if (sets > 0)
    messages += Printed("custom colours: %d set%s for %d character%s from %s\n", sets, sets == 1 ? "" : "s",
                        characters, characters == 1 ? "" : "s", folder.c_str());
  std::fputs(messages.c_str(), stderr);
}

}  // namespace kbx2recomp::colours

/*
 * Connects the menu engine to the game record and the front end. Open describes the rows,
 * features, commands and pages to the engine and then opens it; the engine reads and sets features
 * through the callbacks given there. Buttons turns an input word into menu buttons and hands them
 * to Press, which translates the engine's packed result into an Action for the caller to carry
 * out. The speed row lives in the engine as a step, which SlowBy and SetSlowBy convert to and from
 * a divisor.
 */
#include "port/menu.h"

#include <algorithm>
#include <string>

#include "recomp/game.h"

namespace port {

namespace {

using recomp::MenuItem;

// Building a std::string from a null pointer is undefined, so a text left null in the record
// becomes empty.
std::string Text(const char* text) { return text ? text : ""; }

MenuItem Item(int kind) { return {kind, 0, {}, {}}; }
MenuItem BoardAction(int number, const char* label, const char* help) {
  return {MenuItem::BoardAction, number, label, help};
}

// the divisor of each step of the speed row
constexpr int kSlowBy[4] = {1, 2, 4, 8};

}  // namespace

void Menu::Open(bool save_rows) {
  const kbx2recomp::Game& game = *kbx2recomp::TheGame();
  recomp::MenuConfig config;

  std::vector<MenuItem> pinned;
  // Only pages without a parent are pinned to the first page of the menu.
  for (const kbx2recomp::Page& page : game.pages)
    if (page.pinned == 1 && Text(page.parent).empty()) pinned.push_back({MenuItem::PageLink, 0, Text(page.title), {}});
  if (!pinned.empty()) config.groups.push_back(std::move(pinned));
  if (save_rows)
    config.groups.push_back({Item(MenuItem::SaveState), Item(MenuItem::LoadState), Item(MenuItem::Slot)});
  // The numbers of the board actions come back as the argument in Press, so the two must be
  // changed together.
  config.groups.push_back({
      Item(MenuItem::GameEntries),
      Item(MenuItem::Speed),
      Item(MenuItem::Mute),
      BoardAction(1, "Insert coin", "Puts a coin in the first slot."),
      BoardAction(2, "Player 2 joins",
                  "Presses player 2's Start: with a coin in (or free play), a second player to practise against."),
      BoardAction(4, "Test menu",
                  "The game's own operator menu (the board's test switch, F2): its settings, such as difficulty "
                  "and rounds. Its Exit row goes back."),
  });
  config.groups.push_back({BoardAction(3, "Reset", "Starts the board again, as if switched off and on."),
                           Item(MenuItem::Quit), Item(MenuItem::Resume)});

  // every feature whatever its flags: training aids and this-run-only
  // features are set here too
  for (const kbx2recomp::Feature& feature : game.features) {
    recomp::MenuFeature shown{Text(feature.page), Text(feature.title), Text(feature.help), {}};
    for (const char* choice : feature.choices) shown.choices.push_back(Text(choice));
    // Features are added in record order with none left out, since the callbacks below use the
    // menu's index as the record's.
    config.features.push_back(std::move(shown));
  }
  for (const kbx2recomp::Command& command : game.commands)
    config.commands.push_back({Text(command.page), Text(command.title), Text(command.help)});
  for (const kbx2recomp::Page& page : game.pages)
    config.pages.push_back({Text(page.title), Text(page.parent), Text(page.help), false});

  // the stored setting, not the value the game sees: a training aid can be
  // set while training mode is off
  config.value = [](unsigned long i) {
    const std::vector<kbx2recomp::Feature>& features = kbx2recomp::TheGame()->features;
    return i < features.size() ? kbx2recomp::FeatureSetting(features[i].name) : 0;
  };
  config.set_value = [](unsigned long i, int value) {
    const std::vector<kbx2recomp::Feature>& features = kbx2recomp::TheGame()->features;
    if (i < features.size()) kbx2recomp::SetFeatureValue(features[i].name, value);
  };
  // One label for each entry of kSlowBy, in the same order.
  config.speeds = {"Full", "1/2", "1/4", "1/8"};
  config.speed_help =
      "Left/Right: slow motion. While playing, P (or a click of the right stick) stops the game and starts it "
      "again; O (or, once stopped, the left trigger) goes on by one frame; - and = change the speed.";
  // This and the next callback hold a pointer to this menu, which must therefore not be moved or
  // copied while the engine can call them.
  config.muted = [this] { return muted; };
  config.set_muted = [this](bool on) { muted = on; };
  config.confirm_key = "Enter or A";
  config.close_key = "Esc";

  engine.Configure(std::move(config));
  engine.Open();
}

Menu::Action Menu::Press(unsigned buttons) {
  const uint64_t result = engine.Buttons(buttons);
  // The low 32 bits say what happened, the high 32 bits carry the action's number or the command's
  // index.
  const uint32_t code = uint32_t(result), argument = uint32_t(result >> 32);
  switch (code) {
    case recomp::Menu::kSaveState: return SaveState;
    case recomp::Menu::kLoadState: return LoadState;
    case recomp::Menu::kQuit: return Quit;
    case recomp::Menu::kBoardAction:
      switch (argument) {
        case 1: return Coin;
        case 2: return Start2;
        case 4: return TestSwitch;
        default: return Reset;
      }
    case recomp::Menu::kCommand:
      // Going through int32_t keeps the sign: 0xFFFFFFFF becomes -1, which MenuAct refuses as an
      // index.
      command = int64_t(int32_t(argument));
      return Command;
    default: return None;
  }
}

Menu::Action Menu::Buttons(uint16_t word) {
  const unsigned buttons = recomp::Menu::FromInputWord(word, true);
  // A press that means nothing to the menu still clears the last message.
  if (word != 0 && buttons == 0 && engine.open) engine.status.clear();
  return Press(buttons);
}

int Menu::SlowBy() const {
  const int own = engine.speed >= 0 && engine.speed < 4 ? kSlowBy[engine.speed] : kSlowBy[0];
  // The slower of the two wins: a row at 1/2 with a game divisor of 4 gives 4. The result is at
  // least 1, so Tick can divide by it.
  return std::max(own, kbx2recomp::SlowMotion());
}

// A divisor between steps goes to the next slower one, 3 to step 2 (1/4). The ends hold: halving 1
// gives 0 and stays at full speed, doubling 8 gives 16 and stays at 1/8.
void Menu::SetSlowBy(int divisor) {
  if (divisor < 2)
    engine.SetSpeed(0);
  else if (divisor == 2)
    engine.SetSpeed(1);
  else if (divisor <= 4)
    engine.SetSpeed(2);
  else
    engine.SetSpeed(3);
}

}  // namespace port

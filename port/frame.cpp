#include <array>
#include <cstdlib>
#include <cstring>

#include "port/outputs.h"
#include "port/port.h"
#include "recomp/game.h"

namespace port {

namespace {

// --auto's stick directions: none, left, right, up, down, down-left,
// down-right, up-left, up-right, none, right, left
using namespace kbx2recomp;
constexpr uint16_t kAutoDirections[12] = {
    0, kInputLeft, kInputRight, kInputUp, kInputDown, kInputDown | kInputLeft, kInputDown | kInputRight,
    kInputUp | kInputLeft, kInputUp | kInputRight, 0, kInputRight, kInputLeft};

uint64_t XorShift(uint64_t s) {
  s ^= s << 13;
  s ^= s >> 7;
  s ^= s << 17;
  return s;
}

// A --menu key as a player's input word: u, d, l, r and a (confirm).
uint16_t MenuKeyWord(char key) {
  switch (key) {
    case 'u':
      return kInputUp;
    case 'd':
      return kInputDown;
    case 'l':
      return kInputLeft;
    case 'r':
      return kInputRight;
    case 'a':
      return kInputLightPunch;
    default:
      return 0;
  }
}

// This frame's input words: the movie's, made up, or as the window left them.
void TakeInput(Port& port) {
  const Options& options = port.options;
  if (!options.movie.empty()) {
    auto entry = port.movie.entries.find(port.frame);
    if (entry != port.movie.entries.end()) {
      port.input[0] = entry->second.first;
      port.input[1] = entry->second.second;
    }
  } else if (options.auto_input && port.frame >= options.auto_from) {
    const int players = options.auto_players < 8 ? options.auto_players : 8;
    for (int i = 0; i < players; i++) {
      uint64_t s = port.auto_state = XorShift(port.auto_state);
      if ((s & 7) != 0) continue;
      // one time in eight the player's word changes
      s = port.auto_state = XorShift(port.auto_state);
      const uint32_t low = uint32_t(s);
      uint16_t word = uint16_t(((low >> 16) & (low >> 8)) & kInputAttacks);
      word |= kAutoDirections[s % 12];
      if (uint32_t(s >> 32) % 24 == 0) word |= kInputStart;
      if (uint32_t(s >> 40) % 96 == 0) word |= kInputCoin;
      port.auto_words[i] = word;
    }
    port.input[0] = port.auto_words[0];
    port.input[1] = port.auto_words[1];
  }
}

// --record: the pair of words at each frame where it changes.
void RecordInput(Port& port) {
  const uint32_t pair = uint32_t(port.input[0]) | uint32_t(port.input[1]) << 16;
  if (pair != port.last_recorded) {
    port.recording.entries[port.frame] = {port.input[0], port.input[1]};
    port.last_recorded = pair;
  }
}

// --menu FRAME:KEYS[:PNG]: at its frame the menu opens, takes the keys and,
// when still open, is drawn into the PNG file.
void PlayMenuScript(Port& port) {
  const std::string& script = port.options.menu_script;
  if (script.empty() || std::strtoull(script.c_str(), nullptr, 10) != port.frame) return;
  std::string keys, png;
  const size_t first = script.find(':');
  if (first != std::string::npos) {
    const size_t second = script.find(':', first + 1);
    keys = script.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    if (second != std::string::npos) png = script.substr(second + 1);
  }
  Menu& menu = port.menu;
  menu.Open(true);
  for (char key : keys) port.MenuAct(menu.Buttons(MenuKeyWord(key)));
  if (!png.empty() && menu.engine.open) {
    std::vector<uint32_t> pixels;
    unsigned width, height;
    port.MenuPicture(pixels, width, height);
    menu.engine.Draw(pixels.data(), int(width), int(height));
    WritePng(png, pixels.data(), int(width), int(height));
  }
  menu.engine.open = false;
}

// The board's inputs, with the menu's pulses and the switches; the words
// handed to the board.
std::array<uint16_t, 2> SetBoardInputs(Port& port) {
  kbx2recomp::Machine& board = *port.machine;
  std::array<uint16_t, 2> words = {port.input[0], port.input[1]};
  if (port.coin_frames > 0) {
    words[0] |= kInputCoin;
    port.coin_frames--;
  }
  if (port.start2_frames > 0) {
    words[1] |= kInputStart;
    port.start2_frames--;
  }
  board.players[0] = words[0];
  board.players[1] = words[1];
  board.service = port.service;
  if (port.test) {
    board.test = 1;
    if (port.test_frames > 0) port.test_frames--;
  } else if (port.test_frames > 0) {
    board.test = 1;
    port.test_frames--;
  } else {
    board.test = port.options.test_from <= port.frame && port.frame < port.options.test_to;
  }
  return words;
}

// After the frame: pokes, the trace, the RAM dump, the saved state and the
// hash line.
void WriteFrameOutputs(Port& port) {
  const Options& options = port.options;
  kbx2recomp::Machine& board = *port.machine;
  std::string file, error;
  if (!options.poke.empty()) PokeRam(options.poke, board.work_ram);
  if (!options.trace.empty()) TraceRam(options.trace, board.work_ram);
  if (FrameOption(options.dump_ram, port.frame, file)) DumpRam(board, file);
  if (FrameOption(options.state_save, port.frame, file) && !port.SaveState(file, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
  }
  if (port.hash_file) {
    std::fprintf(port.hash_file, "%llu %08x\n", static_cast<unsigned long long>(port.frame),
                 unsigned(port.StateHash()));
  }
}

}  // namespace

bool Port::Tick() {
  // --keys TICK:KEY,...: the entries of this tick, read from the start each time
  const std::string& keys = options.keys;
  size_t at = 0;
  for (;;) {
    const size_t colon = keys.find(':', at);
    if (colon == std::string::npos) break;
    const size_t comma = keys.find(',', colon);
    const size_t end = comma == std::string::npos ? keys.size() : comma;
    if (std::strtoull(keys.c_str() + at, nullptr, 10) == ticks && colon + 1 < keys.size()) {
      const char key = keys[colon + 1];
      const std::string rest = colon + 2 < end ? keys.substr(colon + 2, end - colon - 2) : std::string();
      if (key == 'k') {
        Key('k', unsigned(std::atoi(rest.c_str())));
      } else if (key == 'f') {
        const size_t equals = rest.find('=');
        if (equals != std::string::npos) {
          kbx2recomp::SetFeatureValue(rest.substr(0, equals).c_str(), std::atoi(rest.c_str() + equals + 1));
        }
      } else if (key == 'c') {
        const auto& commands = kbx2recomp::TheGame()->commands;
        for (size_t i = 0; i < commands.size(); i++) {
          if (commands[i].name && rest == commands[i].name) RunCommand(unsigned(i));
        }
      } else {
        Key(key, 0);
      }
    }
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  ticks++;

  if (kbx2recomp::FastForward()) {
    // up to 120 frames that nobody hears, stopped or not
    for (int burst = 0; burst < 120 && kbx2recomp::FastForward(); burst++) {
      RunFrame();
      machine->audio.clear();
    }
    return true;
  }
  if (paused) {
    if (steps == 0) return false;
    steps--;
    RunFrame();
    return true;
  }
  if (ticks % uint64_t(menu.SlowBy()) != 0) return false;
  RunFrame();
  return true;
}

void Port::Key(char key, unsigned value) {
  switch (key) {
    case '-':
      menu.SetSlowBy(menu.SlowBy() * 2);
      break;
    case '=':
      menu.SetSlowBy(menu.SlowBy() / 2);
      break;
    case 'k':
      if (value != 0) {
        const auto& commands = kbx2recomp::TheGame()->commands;
        for (size_t i = 0; i < commands.size(); i++) {
          if (commands[i].key >= 0 && unsigned(commands[i].key) == value) RunCommand(unsigned(i));
        }
      }
      break;
    case 'o':
      // a first "o" while running only stops the game
      if (paused) steps++;
      paused = true;
      break;
    case 'p':
      paused = !paused;
      steps = 0;
      break;
    default:
      break;
  }
}

void Port::RunFrame() {
  kbx2recomp::Machine& board = *machine;
  kbx2recomp::Game& game = *kbx2recomp::TheGame();
  kbx2recomp::ClearSpareRan();
  TakeInput(*this);
  if (!options.record.empty()) RecordInput(*this);
  PlayMenuScript(*this);
  const std::array<uint16_t, 2> words = SetBoardInputs(*this);

  std::string file, error;
  if (FrameOption(options.state_load, frame, file) && !LoadState(file, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
  }
  if (game.before_frame) game.before_frame(board);
  board.RunFrame();
  if (options.sound_test_seed != 0) SoundTest();
  if (game.after_frame) game.after_frame(board);
  frame++;

  WriteFrameOutputs(*this);
  // the hooks may have changed the words
  board.players[0] = words[0];
  board.players[1] = words[1];
  RunAhead();
  if (options.shot_every != 0 && frame % options.shot_every == 0) {
    char number[32];
    std::snprintf(number, sizeof number, "%06llu.png", static_cast<unsigned long long>(frame));
    const std::string name = options.shot_prefix + number;
    std::vector<uint32_t> pixels;
    Shown(pixels);
    WritePng(name, pixels.data(), board.width, kbx2recomp::kPictureRows);
  }
}

}  // namespace port

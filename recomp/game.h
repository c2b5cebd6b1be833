// The game record and what sits around it: the features, commands and pages
// the game's own code adds, the six hooks through which the front end calls
// that code, views of the board's memories for code that has no machine at
// hand, feature values and run flags, spare machines, the settings-memory
// rewrites and the helpers that steer this game. Process-wide, main thread
// only, built before the first frame and kept until exit.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/archive.h"
#include "core/board/machine.h"
#include "core/eeprom/eeprom.h"
#include "core/m68k/m68k.h"
#include "recomp/features.h"

namespace kbx2recomp {

// ---- game.cpp: the game record and the memory views

// Every text is a literal of the registering code; nothing is copied or freed.
struct Feature {
  const char* name;  // key, lower case with underscores
  const char* page;  // title of its menu page
  const char* title;
  const char* help;
  // 0x2 on under "enhanced", 0x4 one at a time within its page, 0x8 this
  // run only, 0x10 also in launcher.ini, 0x20 training aid
  uint32_t flags;
  std::vector<const char*> choices;  // titles of the values 0, 1, ...; empty for on/off
};

struct Command {
  const char* name;  // key; "cNAME" in --keys
  const char* page;  // "" for the menu's top page
  const char* title;
  const char* help;
  void (*action)(Machine&);
  int key;  // front-end command key 1 or 2 that also runs it; 0 none
};

struct Page {
  const char* title;   // unique
  const char* parent;  // "" for a page linked from the top page
  const char* help;
  uint8_t pinned;  // 1: linked in the top page's first group
};

struct Game {
  std::vector<Feature> features;  // in registration order, as the menu lists them
  std::vector<Command> commands;
  std::vector<Page> pages;
  void (*before_frame)(Machine&) = nullptr;
  void (*after_frame)(Machine&) = nullptr;
  void (*state)(Archive&) = nullptr;  // the game's own sections, after the board's
  int (*picture_width)() = nullptr;   // 384 or 512
  bool (*mode_active)() = nullptr;    // an alternative mode runs: no run-ahead
  bool (*training_on)() = nullptr;    // gates the training aids
};

Game* TheGame();

// Work RAM as the 68000 stores it (big-endian words); only the low 16 bits
// of the address count, so 0xFF8290 and 0x8290 are the same byte. Inline:
// the rewrites reach work RAM a byte at a time.
void SetRam(uint8_t* ram);
namespace ram_view {
inline uint8_t* work_ram = nullptr;  // set by SetRam only
}
inline uint8_t* Ram(uint32_t address) { return ram_view::work_ram + (address & 0xFFFF); }
// The program as stored (the data view); no bounds check.
void SetProgram(uint8_t* program, uint32_t size);
uint8_t* Program(uint32_t offset);
uint32_t ProgramSize();
// The board's EEPROM, for the settings-memory rewrites.
void SetEeprom(Eeprom* eeprom);

// ---- register_game.cpp: fills the record once, after the memory views are
// set and before the front end adds its own features
void RegisterGame();

// ---- feature_values.cpp: the value of every feature at run time, and the
// run flags through which the enhancements and the front end talk

// The record's features as the settings code knows them, in record order.
std::vector<recomp::FeatureInfo> FeatureList();
const std::string& SettingsPath();
// From the settings file, then the --features text (this run only).
void LoadFeatures(const std::string& settings_path, const std::string& features);
// The value as the game sees it: a training aid reads 0 while training is off.
int FeatureValue(const char* name);
bool FeatureOn(const char* name);
// The value of a feature offering that many choices; a value outside them
// (any int can be stored through the settings file, --features or --keys)
// counts as the first choice.
int FeatureChoice(const char* name, int choices);
// The value without the training gate, as the menu shows and steps it.
int FeatureSetting(const char* name);
// Sets the value and stores it in the settings file (and launcher.ini for
// flag 0x10 features, when that file exists).
void SetFeatureValue(const char* name, int value);
void SetFeature(const char* name, bool on);
void TrainingAids(std::initializer_list<const char*> names);
// Every flag-0x8 feature back to 0 in memory; files are not touched.
void EndSessionFeatures();

void SetFastForward(bool on);
bool FastForward();
void SetRunningAhead(bool on);
bool RunningAhead();
// Values below 2 store 1; returns what it stored.
int SetSlowMotion(int factor);
int SlowMotion();

// ---- spare.cpp: a second game held as a saved board state and run a frame
// at a time inside the one machine

struct Spare {
  std::vector<uint8_t> state;  // the board's sections; empty: not started
  bool ready = false;          // the owner's: the spare reached what it waits for
  int frames = 0;              // the owner's count
};

// One frame's picture (width x kPictureRows) and its interleaved stereo samples.
struct Made {
  std::vector<uint32_t> picture;
  std::vector<int16_t> sound;
};

// Hooks that carry the enhancements' process-wide settings across a swap.
struct SpareKeeping {
  std::function<void(Machine&)> keep;     // before anything of the spare happens
  std::function<void(Machine&)> clear;    // once the spare's state is in the machine
  std::function<void(Machine&)> restore;  // after the live game is back
};

void SetSpareKeeping(const SpareKeeping& keeping);
// A frame with no capture is run without drawing its picture, as is one
// whose before step clears the machine's draw flag (the capture then holds
// the frame's sound and a picture nobody must look at).
void RunSpare(Machine& machine, Spare& spare, const std::function<void(Machine&)>& before, Made* made,
              const std::function<void(Machine&)>& after);
// While one lives, spares run one after another: the live game is put
// aside before the first and brought back once, when the row ends, rather
// than around each spare. Take, Give and Promote bring it back earlier
// (a later spare of the row puts it aside again); nothing else may run on
// or read the machine meanwhile.
class SparesInARow {
 public:
  explicit SparesInARow(Machine& machine);
  ~SparesInARow();
  SparesInARow(const SparesInARow&) = delete;
  SparesInARow& operator=(const SparesInARow&) = delete;

 private:
  Machine& machine_;
};
// What a swap of games keeps of the live game's video: the layers, the
// object test, the marking, the object-list filter and the widescreen
// fields.
struct VideoOptions {
  uint32_t layers;
  Video::ObjectTest hide;
  uint8_t mark;
  Video::ObjectFilter filter;
  int32_t side;
  int32_t layer_shift[3];
  Video::ObjectShift object_shift;
  Video::WideTile wide_tile;
};
VideoOptions TakeVideoOptions(const Video& video);
void PutVideoOptions(Video& video, const VideoOptions& options);
// The board's own sections saved into bytes, and loaded from them. A load
// answers false when the bytes are damaged: the board is then half loaded
// and must be loaded from good bytes or reset before it runs.
void SaveBoard(Machine& machine, std::vector<uint8_t>& bytes);
bool LoadBoard(Machine& machine, std::vector<uint8_t>& bytes);
// The picture, and the samples from index n on, which are cut from audio.
void Take(Machine& machine, uint64_t samples, Made& made);
void Give(Machine& machine, const Made& made);
void Promote(Machine& machine, Spare& spare);
bool SpareRan();
void ClearSpareRan();
// The keeping hooks of this game: wanted fight, forced camera, no-shadow
// player and filter, widescreen.
void RegisterMachines();

// ---- settings_memory.cpp: the game's EEPROM word routines done natively

// Offsets are from the 68000's A5; cycle numbers are what the game's own
// routines take.
struct SettingsMemory {
  uint32_t read;        // address of the routine reading EEPROM words into RAM
  uint32_t write;       // address of the routine writing RAM words to the EEPROM
  int32_t base;         // long: RAM address of the copy
  int32_t offset;       // word: byte offset of the first word, in RAM and EEPROM
  int32_t count;        // word: words to copy, minus one
  int32_t flag;         // byte held at 1 while the game waits
  uint32_t read_base;   // cycles before the first word read
  uint32_t read_word;   // cycles per word read
  uint32_t write_base;
  uint32_t write_word;
};

// Registers "ReadSettingsWords" and "WriteSettingsWords".
void AddSettingsMemory(const SettingsMemory& memory);

// ---- game_state.cpp: steering this game, and object tests

struct WantedFight {
  int stage = 0;  // 1..12; 0 no wish
  int character1 = -1;
  int character2 = -1;
  int colour1 = -1;
  int colour2 = -1;
};

struct CameraPlace {
  int x = -1;  // -1: not forced
  int y = -1;
};

WantedFight* Wanted();
CameraPlace* CameraAt();

// The game's mode words say a round is being fought.
bool RoundFought();
// Presses the buttons that bring the game to a fight; true once a round is
// fought. counter is the caller's, 0 at the start; keep leaves player 1 the
// character choice.
bool ToRound(Machine& machine, int& counter, bool keep);
// Queues a sound command as the game queues its own.
void PlaySound(uint16_t command);
// Hides the shadow nearer to this player (0 or 1); below 0 shows all again.
void NoShadow(Machine& machine, int player);
int NoShadowPlayer();

// Object tests in the form of the video's hide test (true hides).
bool IsShadow(uint32_t code, uint16_t attribute);
bool ThePanel(uint32_t code, uint16_t attribute);
bool NotTheStage(uint32_t code, uint16_t attribute);
bool NotTheFighters(uint32_t code, uint16_t attribute);

}  // namespace kbx2recomp

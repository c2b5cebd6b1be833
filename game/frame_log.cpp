// The move log: a move's start is taken as its first step is classified,
// its results when the player is free again, and its row waits up to 60
// steps for the advantage of the hit it caused.
#include "game/frame_log.h"

#include "core/file/write_file.h"
#include "game/input_display.h"
#include "game/names.h"
#include "recomp/game.h"
#include "recomp/game_ram.h"

namespace kbx2recomp {

namespace fight {

namespace {

constexpr uint32_t kWaitSteps = 61;  // a row is written without advantage after 60 steps
constexpr const char* kHeader = "character,input,air,move,startup,active,recovery,advantage,on\n";

bool InMove(uint8_t code) { return code == kStartup || code == kActive || code == kRecovery; }

// The settings file's folder, "." without one.
std::string LogPath() {
  const std::string& settings = SettingsPath();
  const size_t slash = settings.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : settings.substr(0, slash);
  return folder + "/frame_data.csv";
}

}  // namespace

const char* CharacterName(uint8_t character) { return character < kCharacterIds ? kCharacterNames[character] : "?"; }

MoveLog::~MoveLog() {
  if (file) std::fclose(file);
}

void MoveLog::Step(int player, const Frames& frames, Start (*start)(int player)) {
  if (RunningAhead()) return;  // those frames are thrown away
  Entry& entry = entries[player];
  const FramesBody::Player& record = frames.players[player];
  if (InMove(record.code) && !entry.started) {
    if (entry.ready) Write(player, nullptr);
    entry.started = 1;
    entry.start = start(player);
  }
  if (entry.started) {
    if (record.result_step != 0 && record.result_step == frames.step) {
      entry.started = 0;
      entry.ready = 1;
      entry.startup = record.startup;
      entry.active = record.active;
      entry.recovery = record.recovery;
      entry.result_step = frames.step;
      entry.waited = 0;
    } else if (!InMove(record.code)) {
      // over without a result (a feint, or cut short by a hit): no row, and
      // the next move takes its own start
      entry.started = 0;
    }
  }
  if (frames.advantage.step != last_advantage_step) {
    last_advantage_step = frames.advantage.step;
    const int attacker = frames.advantage.attacker;
    if ((attacker == 0 || attacker == 1) && entries[attacker].ready) Write(attacker, &frames.advantage);
  }
  if (entry.ready && ++entry.waited == kWaitSteps) Write(player, nullptr);
}

void MoveLog::Write(int player, const FramesBody::Advantage* advantage) {
  if (!tried) {
    tried = 1;
    const std::string path = LogPath();
    file = AppendToRegularFile(path);
    if (file) {
      std::fseek(file, 0, SEEK_END);
      if (std::ftell(file) == 0) std::fputs(kHeader, file);
      std::fprintf(stderr, "frame data log: %s\n", path.c_str());
    } else {
      std::fprintf(stderr, "frame data log: cannot write %s\n", path.c_str());
    }
  }
  Entry& entry = entries[player];
  if (file && entry.startup != 0) {
    std::fprintf(file, "%s,%s,%s,%06X,%u,%u,%u,", entry.start.character.c_str(), entry.start.input.c_str(),
                 entry.start.air ? "yes" : "no", unsigned(entry.start.move & 0xFFFFFF), unsigned(entry.startup),
                 unsigned(entry.active), unsigned(entry.recovery));
    if (advantage) std::fprintf(file, "%+d,%s\n", advantage->steps, advantage->guarded ? "guard" : "hit");
    else std::fputs(",\n", file);
    std::fflush(file);
  }
  entry = Entry{};
}

MoveLog& TheMoveLog() {
  static MoveLog log;
  return log;
}

}  // namespace fight

namespace {

uint16_t RamWord(uint32_t address) { return uint16_t(*Ram(address) << 8 | *Ram(address + 1)); }

}  // namespace

fight::MoveLog::Start MoveStart(int player) {
  const uint32_t record = kPlayer1 + kPlayerStride * uint32_t(player);
  fight::MoveLog::Start start;
  start.character = fight::CharacterName(*Ram(record + 0x382));
  start.input = fight::Notation(fight::ControlWord(*Ram(0xFF8058 + 4 * player), *Ram(0xFF8059 + 4 * player)), false);
  start.air = *Ram(record + 0x06) == 6 || RamWord(record + 0x14) != 0x28;
  start.move = uint32_t(RamWord(record + 0x1C)) << 16 | RamWord(record + 0x1E);
  return start;
}

}  // namespace kbx2recomp

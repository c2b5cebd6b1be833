/*
 * Turns the command line into an Options record in one pass over the arguments. Each name is tried
 * as a switch, then against a table of text options, then in a chain of numeric ones, and the
 * first group that knows it stores the result. Switches stand alone, while an option of the other
 * two groups also takes up the argument after it. Numbers are read leniently: text that is no
 * number becomes 0 instead of an error, so only an unknown name makes the parse fail. The usage
 * text is kept by hand beside the parser, so a new option needs an entry in both.
 */
#include "port/options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/rom/rom_set.h"

namespace port {

namespace {


// Reading stops at the first character that is no digit, which lets callers pass a whole compound
// value: "600:shot_" gives 600. Text without leading digits gives 0, and a number too large gives
// the largest 64-bit value.
uint64_t Decimal(const std::string& text) { return std::strtoull(text.c_str(), nullptr, 10); }

// The text after the first `mark`, and whether there is one.
bool After(const std::string& text, char mark, std::string& rest) {
  // Only the first mark splits, so "7:100:1" leaves "100:1", which a second call can split again.
  size_t at = text.find(mark);
  // On false, rest keeps whatever it held, so callers must test the result before using it.
  if (at == std::string::npos) return false;
  rest = text.substr(at + 1);
  return true;
}

// Options that only switch something on.
bool Switch(const std::string& name, Options& o) {
  // The chain picks the address of the matching member, or null for a name that is no switch. The
  // null is what lets ParseOptions go on to the options with values.
  bool* flag = name == "--fullscreen"       ? &o.fullscreen
               : name == "--mute"           ? &o.mute
               : name == "--unthrottled"    ? &o.unthrottled
               : name == "--headless"       ? &o.headless
               : name == "--hash-game"      ? &o.hash_game
               : name == "--hash-picture"   ? &o.hash_picture
               : name == "--stats"          ? &o.stats
               : name == "--check-rewrites" ? &o.check_rewrites
               : name == "--no-rewrites"    ? &o.no_rewrites
                                            : nullptr;
  if (flag) *flag = true;
  return flag != nullptr;
}

// Options whose value is kept whole, as text.
std::string* TextField(const std::string& name, Options& o) {
  // Pairs an option's name with a pointer to a member of Options, so the table is built once and
  // works for whichever Options object is passed in. A new text option needs one row here and its
  // member.
  struct Field {
    const char* name;
    std::string Options::*field;
  };
  static const Field fields[] = {
      {"--rom", &Options::rom},
      {"--eeprom", &Options::eeprom},
      {"--cpu", &Options::cpu},
      {"--sound", &Options::sound},
      {"--hash-log", &Options::hash_log},
      {"--renderer", &Options::renderer},
      {"--present-test", &Options::present_test},
      {"--movie", &Options::movie},
      {"--record", &Options::record},
      {"--record-entries", &Options::record_entries},
      {"--state-save", &Options::state_save},
      {"--state-load", &Options::state_load},
      {"--settings", &Options::settings},
      {"--features", &Options::features},
      {"--trace", &Options::trace},
      {"--dump-ram", &Options::dump_ram},
      {"--poke", &Options::poke},
      {"--keys", &Options::keys},
      {"--menu", &Options::menu_script},
      {"--audio-dump", &Options::audio_dump},
      {"--dump-program", &Options::dump_program},
  };
  for (const Field& f : fields) {
    // The address of the member inside o: the caller writes through it, and it lasts as long as o
    // does.
    if (name == f.name) return &(o.*f.field);
  }
  return nullptr;
}

// Options whose value is read as numbers; false for any other name.
bool NumberField(const std::string& name, const std::string& value, Options& o) {
  std::string rest;
  if (name == "--sound-test") {
    // The seed ends at the colon: "5:60" gives seed 5 and a command every 60 frames. With "5"
    // alone the interval is left as it was, 30 unless an earlier option changed it.
    o.sound_test_seed = Decimal(value);
    if (After(value, ':', rest)) {
      unsigned long every = std::strtoul(rest.c_str(), nullptr, 10);
      // An interval of 0, which is also what unreadable text gives, becomes 1, so the stored
      // interval is not 0 on that account.
      o.sound_test_every = every < 2 ? 1 : uint32_t(every);
    }
  } else if (name == "--scale") {
    o.scale = std::atoi(value.c_str());
  } else if (name == "--frames") {
    o.frames = Decimal(value);
  } else if (name == "--shot-every") {
    o.shot_every = Decimal(value);
    // "600:pic_" sets 600 and "pic_"; "600" alone gives the prefix "shot_". A colon with nothing
    // after it gives an empty prefix.
    o.shot_prefix = After(value, ':', rest) ? rest : "shot_";
  } else if (name == "--present-size") {
    o.present_width = std::atoi(value.c_str());
    // "896x672" gives 896 and 672, as atoi stops at the x. Without an x the height is 0, which
    // PresentTest replaces with its own default, as it does with any size below 1.
    o.present_height = After(value, 'x', rest) ? std::atoi(rest.c_str()) : 0;
  } else if (name == "--cpu-speed") {
    o.cpu_speed = std::atoi(value.c_str());
  } else if (name == "--auto") {
    o.auto_input = true;
    o.auto_seed = Decimal(value);
    // The start frame and player count are put back first, so that a second --auto does not
    // inherit parts of an earlier one. "7:100:1" then gives seed 7, from frame 100, for 1 player;
    // "7" alone gives frame 0 and 2 players.
    o.auto_from = 0;
    o.auto_players = 2;
    if (After(value, ':', rest)) {
      o.auto_from = Decimal(rest);
      std::string players;
      if (After(rest, ':', players)) o.auto_players = std::atoi(players.c_str());
    }
  } else if (name == "--test-switch") {
    o.test_from = Decimal(value);
    // Without an end, the largest 64-bit number stands in for one, so the switch has no practical
    // last frame.
    o.test_to = After(value, ':', rest) ? Decimal(rest) : ~uint64_t(0);
  } else if (name == "--watch") {
    // Both bounds are hexadecimal, with or without 0x. A single address becomes a range of one,
    // low and high being equal.
    o.watch_low = uint32_t(std::strtoul(value.c_str(), nullptr, 16));
    o.watch_high = After(value, '-', rest) ? uint32_t(std::strtoul(rest.c_str(), nullptr, 16)) : o.watch_low;
    // Watching also chooses the processor mode. It replaces a --cpu given earlier on the line, and
    // a --cpu given later replaces it in turn.
    o.cpu = "blocks";
  } else {
    return false;
  }
  return true;
}

}  // namespace

// Options is changed as the parse goes, so after kUnknown or kListFeatures it holds the values
// read up to that point. Members whose options are not named keep what the caller had in them.
Parsed ParseOptions(int argc, const char* const* argv, Options& options) {
  for (int i = 1; i < argc; i++) {
    const std::string name = argv[i];
    if (name == "--list-features") return Parsed::kListFeatures;
    // A switch uses up one argument only; the continue steps past the i++ at the end of the loop,
    // which is for options with a value.
    if (Switch(name, options)) continue;
    // a value is the next argument whole, or empty when there is none
    const std::string value = i + 1 < argc ? argv[i + 1] : "";
    // The value is taken even if it looks like an option: "--rom --mute" sets the ROM path to
    // "--mute" and mutes nothing.
    if (std::string* field = TextField(name, options)) {
      *field = value;
    } else if (!NumberField(name, value, options)) {
      return Parsed::kUnknown;
    }
    // Skips the value just used. When the value was missing, i goes past argc, and the loop test
    // with < still ends the loop.
    i++;
  }
  return Parsed::kRun;
}

// The whole text is a printf format: its two %s take the game's title and then the ROM set's name,
// in the order of the arguments at the end. A literal percent sign added to the text must be
// doubled.
void PrintUsage() {
  std::fprintf(stderr,
               "%s\n"
               "  --rom PATH             the ROM set (%s): a folder with its files, or its zip\n"
               "  --eeprom FILE          where the board's settings memory is kept\n"
               "  --cpu MODE             native (translated code), blocks (the interpreter run the same way),\n"
               "                         interp (the interpreter, an instruction at a time), check\n"
               "  --sound SIDE           driver (the sound program as ordinary code), z80 (the program itself),\n"
               "                         check (both, every write to the chip compared)\n"
               "  --sound-test SEED[:N]  every N frames (30) a command to the sound side: each song in turn, placed\n"
               "                         some made-up way, and the other commands (with --sound check)\n"
               "  --scale N              window size, times 224 lines (else the Display page's)\n"
               "  --fullscreen  --mute  --unthrottled\n"
               "  --headless             no window, no sound, as fast as it goes\n"
               "  --frames N             stop after N frames\n"
               "  --shot-every N:PFX     write PFX<frame>.png every N frames\n"
               "  --hash-log FILE        a line per frame with a hash of the game's state\n"
               "  --hash-picture         ... of the picture only (to compare runs whose timing is not the same)\n"
               "  --hash-game            ... without the Z80 and its own memory (to compare --sound driver and z80)\n"
               "  --renderer sdl|gpu     how the picture gets to the window: SDL's GPU API unless said (or not there)\n"
               "  --present-test F.png   (headless) the run's last picture drawn by the GPU path, no window, as the\n"
               "                         Display page has it (896x672 at 4:3)\n"
               "  --present-size WxH     ... in a window this big\n"
               "  --cpu-speed N          the 68000 N times as fast as the board's: the game is never short of time\n"
               "  --movie FILE           replay an input movie\n"
               "  --record FILE          record an input movie\n"
               "  --auto SEED[:FROM[:N]] made-up input (from frame FROM; for N players, 2 unless said)\n"
               "  --test-switch FROM:TO  the operator's test switch held from frame FROM to TO\n"
               "  --record-entries FILE  add the places reached by computed jumps to FILE (for tools/recomp)\n"
               "  --state-save F:FILE  --state-load F:FILE   at frame F\n"
               "  --features A,B         switch optional features on (--list-features lists them; -NAME: off)\n"
               "  --settings FILE        settings.ini with the player's feature choices\n"
               "  --poke A=B,...         write byte B at RAM address A after every frame (hex)\n"
               "  --dump-ram F:FILE      write work RAM after frame F (and FILE.video, .objects, .regs)\n"
               "  --check-rewrites       run every rewritten routine and its original, and report differences\n"
               "  --no-rewrites          run the game's own routines where the sources have rewrites\n"
               "  --trace LOW-HIGH:FILE  those bytes of work RAM after every frame, appended to FILE\n"
               "  --watch LOW[-HIGH]     report the 68000's writes to these addresses (hex), with who made them\n"
               "  --keys TICK:KEY,...    keys pressed at those ticks of the screen: p (stop/go), o (a frame on),\n"
               "                         - and = (speed), k1.. (the game's command keys), cNAME (a command),\n"
               "                         fNAME=N (a feature set)\n"
               "  --stats                speed, at the end\n"
               "  --audio-dump FILE      write the sound to a WAV file\n"
               "  --dump-program FILE    write the 68000 program to FILE (and FILE.z80, FILE.data), then stop\n",
               kbx2recomp::kGameTitle, kbx2recomp::kGameSetName);
}

}  // namespace port

// Routines and blocks of the Z80 program: the scheme of the 68000's with
// the Z80's times, its call depth of 32, EI ending its block and LDIR and
// LDDR looping back to their own block start.
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "tools/recomp/translation.h"
#include "tools/recomp/z80_decode.h"

namespace kbx2recomp::recomp {

namespace {

std::string Hex4(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X", value);
  return text;
}

std::string Label(uint32_t address) { return "b_" + Hex4(address); }
// a block's code after its budget test
std::string Tested(uint32_t address) { return "t_" + Hex4(address); }
std::string Address(uint32_t address) { return "0x" + Hex4(address) + "u"; }

// control leaves the routine for the address: the frame goes back into the
// record there
std::string Leave(const std::string& address) { return "z.Leave(" + address + "); return;"; }

using ZExplored = WalkedRoutine<ZInstruction>;

class ZFinder {
 public:
  ZFinder(const Image& image, const std::vector<uint32_t>& entries) : image_(image), given_(entries.begin(), entries.end()) {}

  std::map<uint32_t, ZExplored> Find() {
    // the reset address and the mode 1 interrupt handler
    Root(0x0000);
    Root(0x0038);
    return FindRoutines<ZExplored>(
        entries_, given_, [this](uint32_t entry) { return Explore(entry); }, [this](uint32_t address) { Root(address); });
  }

 private:
  void Root(uint32_t address) {
    if (address < image_.bytes.size()) entries_.insert(address);
  }

  const ZInstruction& Decode(uint32_t address) {
    auto found = cache_.find(address);
    if (found != cache_.end()) return found->second;
    return cache_.emplace(address, DecodeZ80(image_, address)).first->second;
  }

  ZExplored Explore(uint32_t entry) {
    auto decode = [this](uint32_t address) -> const ZInstruction* {
      if (address >= image_.bytes.size()) return nullptr;
      const ZInstruction& in = Decode(address);
      return address + in.length <= image_.bytes.size() ? &in : nullptr;
    };
    auto follow = [this](const ZInstruction& in, auto go) {
      const uint32_t next = in.address + in.length;
      switch (in.flow) {
        case ZFlow::kJump: go(in.target); break;
        case ZFlow::kBranch:
        case ZFlow::kLoop:
          go(in.target);
          go(next);
          break;
        case ZFlow::kCall:
        case ZFlow::kCallIf:
          Root(in.target);
          go(next);
          break;
        case ZFlow::kReturn:
        case ZFlow::kReturnFromInterrupt:
        case ZFlow::kJumpComputed:
        case ZFlow::kEnd: break;
        default: go(next); break;
      }
    };
    // block starts: branch targets, return addresses, the places after EI
    // and HALT, and the repeating instructions themselves
    auto starts = [](const ZInstruction& in, auto start) {
      const uint32_t next = in.address + in.length;
      switch (in.flow) {
        case ZFlow::kJump:
        case ZFlow::kBranch:
        case ZFlow::kLoop: start(in.target); break;
        case ZFlow::kCall:
        case ZFlow::kCallIf:
        case ZFlow::kEnable:
        case ZFlow::kHalt: start(next); break;
        case ZFlow::kRepeat: start(in.address); break;
        default: break;
      }
      if (in.repeats) start(in.address);
    };
    return WalkRoutine<ZInstruction>(entry, entries_, given_, decode, follow, starts);
  }

  const Image& image_;
  std::set<uint32_t> given_;
  std::set<uint32_t> entries_;
  std::map<uint32_t, ZInstruction> cache_;
};

class ZRoutineWriter {
 public:
  ZRoutineWriter(const ZExplored& routine, const std::set<uint32_t>& entries, Translation& totals)
      : routine_(routine), entries_(entries), totals_(totals) {
    for (uint32_t start : routine_.starts)
      if (ReadsFlagsFirst(start)) settle_.insert(start);
  }

  Routine Write() {
    Routine out;
    out.entry = routine_.entry;
    std::string& code = out.code;
    const std::string name = "zfn_" + Hex4(routine_.entry);
    code += "// " + name + ": " + std::to_string(routine_.starts.size()) + " block" + (routine_.starts.size() > 1 ? "s" : "") + "\n";
    code += "void " + name + "(Z80& record) {\n  Z80CodeFrame z(record);\n";
    if (routine_.starts.size() == 1) {
      code += "  if (z.pc != " + Address(routine_.entry) + ") z80native::NotHere(record, " + Address(routine_.entry) + ");\n";
    } else {
      code += "  switch (z.pc) {\n";
      for (uint32_t start : routine_.starts) code += "    case " + Address(start) + ": goto " + Label(start) + ";\n";
      code += "    default: z80native::NotHere(record, " + Address(routine_.entry) + ");\n  }\n";
    }
    for (uint32_t start : routine_.starts) out.blocks.push_back(WriteBlock(start, code));
    code += "}\n\n";
    return out;
  }

 private:
  // The block at start reads F before it sets it: by an instruction (a
  // condition on Z, P/V or S, ...), by the interpreter, or where control
  // leaves the routine (the frame goes back into the record). Such a block
  // is entered with F worked out where the way in knows the instruction
  // that set it; else its first reader would work F out from whichever
  // instruction it was, out of line, the ways into a block start (those
  // of the routine and the dispatcher's) having met there.
  bool ReadsFlagsFirst(uint32_t start) const {
    for (uint32_t address = start;;) {
      const ZInstruction& in = routine_.instructions.at(address);
      if (in.interpreted || in.reads_flags) return true;
      if (in.sets_flags) return false;
      switch (in.flow) {
        case ZFlow::kJump:
          return !routine_.starts.count(in.target);
        case ZFlow::kBranch:
        case ZFlow::kLoop:
          if (!routine_.starts.count(in.target)) return true;
          break;
        case ZFlow::kNext:
          break;
        case ZFlow::kRepeat:
          return false;
        default:  // calls, returns, EI: the frame goes back into the record
          return true;
      }
      const uint32_t next = address + in.length;
      if (routine_.starts.count(next)) return false;
      if (!routine_.instructions.count(next)) return true;
      address = next;
    }
  }

  // the continuation at a place: a block of this routine, or an exit
  std::string GoTo(uint32_t target) const {
    // a block of this routine: its budget test is made here, and the jump
    // goes past the test (the same test, just before)
    if (routine_.starts.count(target)) {
      const std::string settle = settle_.count(target) ? "z.SettleFlags(); " : "";
      return "{ " + settle + "if (z.cycles >= z.limit) { " + Leave(Address(target)) + " } goto " + Tested(target) + "; }";
    }
    return "{ " + Leave(Address(target)) + " }";
  }

  Block WriteBlock(uint32_t start, std::string& code) {
    code += Label(start) + ":\n";
    code += "  if (z.cycles >= z.limit) { z.pc = " + Address(start) + "; return; }\n";
    code += Tested(start) + ":\n";
    uint32_t address = start;
    for (;;) {
      const ZInstruction& in = routine_.instructions.at(address);
      const uint32_t next = address + in.length;
      const bool last = routine_.starts.count(next) || !routine_.instructions.count(next);
      totals_.instructions++;
      code += "  // " + Hex4(address) + ": " + in.text + "\n";
      if (!WriteInstruction(in, last, code)) return {start, next};
      if (last) {
        Flush(code);
        code += "  " + GoTo(next) + "\n";
        return {start, next};
      }
      address = next;
    }
  }

  // the native call of a CALL or RST, or the call by exit
  std::string Call(const ZInstruction& in, unsigned cycles) const {
    const uint32_t next = in.address + in.length;
    const std::string leave = "{ " + Leave(Address(in.target)) + " }";
    std::string code = "z80::Push(z, " + Address(next) + "); z.cycles += " + std::to_string(cycles) + ";";
    if (entries_.count(in.target) && routine_.starts.count(next)) {
      code += " if (z.depth > 31) " + leave + " if (!z.Call(zfn_" + Hex4(in.target) + ", " + Address(in.target) + ", " +
              Address(next) + ")) return; " + GoTo(next);
    } else {
      code += " " + leave;
    }
    return code;
  }

  // Times and refresh counts of instructions are summed and applied before
  // the next memory access, call or exit, so the bus always sees the time of
  // every completed instruction.
  void Flush(std::string& code) {
    if (pending_refresh_ != 0) code += "  z.r = uint8_t(z.r + " + std::to_string(pending_refresh_) + ");\n";
    if (pending_cycles_ != 0) code += "  z.cycles += " + std::to_string(pending_cycles_) + ";\n";
    pending_refresh_ = pending_cycles_ = 0;
  }

  static std::string Condition(int condition) { return "z80::Condition(z, " + std::to_string(condition) + ")"; }

  static bool TouchesMemory(const std::string& code) {
    for (const char* access : {"Rd(", "Wr(", "Read16(", "Write16(", "Push(", "Pop(", "Block"})
      if (code.find(access) != std::string::npos) return true;
    return false;
  }

  // True when control falls through to the next instruction.
  bool WriteInstruction(const ZInstruction& in, bool last, std::string& code) {
    const uint32_t next = in.address + in.length;
    const std::string cycles = std::to_string(in.cycles), taken = std::to_string(in.taken);
    if (in.flow == ZFlow::kNext && !in.interpreted) {
      if (TouchesMemory(in.code)) Flush(code);
      if (!in.code.empty()) code += "  " + in.code + "\n";
      pending_refresh_ += in.refresh;
      pending_cycles_ += in.cycles;
      return true;
    }
    Flush(code);
    const std::string refresh = "  z.r = uint8_t(z.r + " + std::to_string(in.refresh) + ");\n";
    if (in.interpreted) {
      totals_.interpreted++;
      code += "  z.Interpret(" + Address(in.address) + ");\n";
      // a repeating step goes back to the budget test of the block it starts
      if (in.repeats) code += "  if (z.pc == " + Address(in.address) + ") " + GoTo(in.address) + "\n";
      if (last || in.flow != ZFlow::kNext) {
        code += "  return;\n";
        return false;
      }
      code += "  if (z.pc != " + Address(next) + ") return;\n";
      return true;
    }
    code += refresh;
    switch (in.flow) {
      case ZFlow::kJump:
        code += "  z.cycles += " + cycles + ";\n  " + GoTo(in.target) + "\n";
        return false;
      case ZFlow::kBranch:
        if (in.taken == in.cycles) {  // JP cc: the same time either way
          code += "  z.cycles += " + cycles + ";\n  if (" + Condition(in.condition) + ") " + GoTo(in.target) + "\n";
        } else {  // JR cc
          code += "  if (" + Condition(in.condition) + ") { z.cycles += " + taken + "; " + GoTo(in.target) + " }\n";
          code += "  z.cycles += " + cycles + ";\n";
        }
        return true;
      case ZFlow::kLoop:
        code += "  if (--z.regs[0] != 0) { z.cycles += " + taken + "; " + GoTo(in.target) + " }\n  z.cycles += " + cycles + ";\n";
        return true;
      case ZFlow::kCall:
        code += "  " + Call(in, in.cycles) + "\n";
        return false;
      case ZFlow::kCallIf:
        code += "  if (" + Condition(in.condition) + ") { " + Call(in, in.taken) + " }\n  z.cycles += " + cycles + ";\n";
        return true;
      case ZFlow::kReturn:
        code += "  { const uint16_t target = z80::Pop(z); z.cycles += " + cycles + "; " + Leave("target") + " }\n";
        return false;
      case ZFlow::kReturnIf:
        code += "  if (" + Condition(in.condition) + ") { const uint16_t target = z80::Pop(z); z.cycles += " + taken +
                "; " + Leave("target") + " }\n  z.cycles += " + cycles + ";\n";
        return true;
      case ZFlow::kReturnFromInterrupt:
        code += "  { z.record.iff1 = z.record.iff2; const uint16_t target = z80::Pop(z); z.cycles += " + cycles +
                "; " + Leave("target") + " }\n";
        return false;
      case ZFlow::kJumpComputed:
        code += "  z.cycles += " + cycles + ";\n  " + Leave(in.code) + "\n";
        return false;
      case ZFlow::kEnable:
        code += "  z.record.iff1 = 1; z.record.iff2 = 1; z.record.ei_delay = 1;\n  z.cycles += " + cycles + ";\n  " +
                Leave(Address(next)) + "\n";
        return false;
      case ZFlow::kRepeat:
        // each step passes the budget test of the block it starts
        code += "  if (z80::BlockLoad(z, " + std::to_string(in.condition) + ", true)) { z.cycles += 21; " + GoTo(in.address) + " }\n";
        code += "  z.cycles += 16;\n";
        return true;
      default:
        return true;
    }
  }

  const ZExplored& routine_;
  const std::set<uint32_t>& entries_;
  Translation& totals_;
  std::set<uint32_t> settle_;  // block starts entered with F worked out
  unsigned pending_refresh_ = 0;
  unsigned pending_cycles_ = 0;
};

}  // namespace

Translation TranslateZ80(const Image& image, const std::vector<uint32_t>& entries) {
  Translation translation;
  if (image.bytes.empty()) return translation;
  std::map<uint32_t, ZExplored> routines = ZFinder(image, entries).Find();
  std::set<uint32_t> routine_entries;
  for (const auto& [entry, routine] : routines) routine_entries.insert(entry);
  for (const auto& [entry, routine] : routines)
    translation.routines.push_back(ZRoutineWriter(routine, routine_entries, translation).Write());
  return translation;
}

}  // namespace kbx2recomp::recomp

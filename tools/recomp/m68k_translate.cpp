// Routines and blocks of the 68000 program, and the code of each routine:
// entry switch, budget test at every block start, hook calls, native calls
// with their depth limit and return check, and exits that store pc.
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "tools/recomp/m68k_emit.h"
#include "tools/recomp/translation.h"

namespace kbx2recomp::recomp {

namespace {

std::string Hex6(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%06X", value);
  return text;
}

std::string Label(uint32_t address) { return "b_" + Hex6(address); }
// a block's code after its budget test
std::string Tested(uint32_t address) { return "t_" + Hex6(address); }

using Explored = WalkedRoutine<Instruction>;

bool Decodable(const Image& image, uint32_t address) { return (address & 1) == 0 && image.Has(address, 2); }

class Finder {
 public:
  Finder(const Image& image, const std::vector<uint32_t>& entries, const std::vector<uint32_t>& hooks)
      : image_(image), given_(entries.begin(), entries.end()) {
    given_.insert(hooks.begin(), hooks.end());
  }

  std::map<uint32_t, Explored> Find() {
    // the reset entry and every exception vector that points into the program
    if (image_.Has(4, 4)) Root(uint32_t(image_.Word(4)) << 16 | image_.Word(6));
    for (uint32_t vector = 2; vector < 64; vector++) {
      if (!image_.Has(vector * 4, 4)) break;
      uint32_t address = uint32_t(image_.Word(vector * 4)) << 16 | image_.Word(vector * 4 + 2);
      if (address != 0) Root(address);
    }
    return FindRoutines<Explored>(
        entries_, given_, [this](uint32_t entry) { return Explore(entry); }, [this](uint32_t address) { Root(address); });
  }

 private:
  void Root(uint32_t address) {
    if (Decodable(image_, address)) entries_.insert(address);
  }

  const Instruction& Decode(uint32_t address) {
    auto found = cache_.find(address);
    if (found != cache_.end()) return found->second;
    return cache_.emplace(address, DecodeM68K(image_, address)).first->second;
  }

  // control goes on after an instruction, and call targets are routines
  Explored Explore(uint32_t entry) {
    auto decode = [this](uint32_t address) { return Decodable(image_, address) ? &Decode(address) : nullptr; };
    auto follow = [this](const Instruction& in, auto go) {
      const uint32_t next = in.address + in.length;
      switch (in.flow) {
        case Flow::kNext: go(next); break;
        case Flow::kBranch:
        case Flow::kDecrement:
          go(next);
          go(in.target);
          break;
        case Flow::kJump: go(in.target); break;
        case Flow::kCall:
          Root(in.target);
          go(next);
          break;
        case Flow::kCallComputed:
        case Flow::kTrap:
        case Flow::kTrapping:
        case Flow::kStop: go(next); break;
        default: break;
      }
    };
    // block starts: branch targets, return addresses, the places after TRAP
    // and STOP
    auto starts = [](const Instruction& in, auto start) {
      const uint32_t next = in.address + in.length;
      switch (in.flow) {
        case Flow::kBranch:
        case Flow::kDecrement:
        case Flow::kJump: start(in.target); break;
        case Flow::kCall:
        case Flow::kCallComputed:
        case Flow::kTrap:
        case Flow::kTrapping:
        case Flow::kStop: start(next); break;
        default: break;
      }
    };
    return WalkRoutine<Instruction>(entry, entries_, given_, decode, follow, starts);
  }

  const Image& image_;
  std::set<uint32_t> given_;
  std::set<uint32_t> entries_;
  std::map<uint32_t, Instruction> cache_;
};

// ---- code of one routine

class RoutineWriter {
 public:
  RoutineWriter(const Image& image, const Explored& routine, const std::set<uint32_t>& entries,
                const std::set<uint32_t>& hooks, Translation& totals)
      : image_(image), routine_(routine), entries_(entries), hooks_(hooks), totals_(totals) {}

  Routine Write() {
    Routine out;
    out.entry = routine_.entry;
    std::string& code = out.code;
    const std::string name = "fn_" + Hex6(routine_.entry);
    code += "// " + name + ": " + std::to_string(routine_.starts.size()) + " block" + (routine_.starts.size() > 1 ? "s" : "") + "\n";
    std::string body;
    if (routine_.starts.size() == 1) {
      body += "  if (m.pc != 0x" + Hex6(routine_.entry) + "u) native::NotHere(m, 0x" + Hex6(routine_.entry) + "u);\n";
    } else {
      body += "  switch (m.pc) {\n";
      for (uint32_t start : routine_.starts) body += "    case 0x" + Hex6(start) + "u: goto " + Label(start) + ";\n";
      body += "    default: native::NotHere(m, 0x" + Hex6(routine_.entry) + "u);\n  }\n";
    }
    std::map<uint32_t, std::string> blocks;
    for (uint32_t start : routine_.starts) {
      const size_t from = body.size();
      out.blocks.push_back(WriteBlock(start, body));
      blocks[start] = body.substr(from);
    }
    KeepInRecord(LoopRegisters(blocks), body);
    char used[16];
    std::snprintf(used, sizeof used, "0x%04Xu", UsedRegisters(body));
    code += "void " + name + "(M68K& record) {\n  NativeFrame<" + used + "> m(record);\n" + body;
    code += "}\n\n";
    return out;
  }

 private:
  // The registers that the code on the routine's innermost loops names, of
  // the loops nested deepest: in each of their blocks, what comes before its
  // last jump back into the loop (a loop that makes a call is none: every
  // call copies the frame, and one by exit goes through the run loop). Only
  // those live in the routine's frame: every entry and exit copies the
  // frame, and the host has too few registers to hold more than the
  // hottest loop's anyway; the others cost no more read in the record than
  // reloaded from the stack.
  static unsigned LoopRegisters(const std::map<uint32_t, std::string>& blocks) {
    std::map<uint32_t, std::vector<std::pair<size_t, uint32_t>>> jumps;  // place in the text, target block
    std::map<uint32_t, std::set<uint32_t>> from;                          // the blocks that jump to each
    for (const auto& [start, text] : blocks)
      for (size_t at = text.find("goto t_"); at != std::string::npos; at = text.find("goto t_", at + 7)) {
        const uint32_t target = uint32_t(std::stoul(text.substr(at + 7, 6), nullptr, 16));
        jumps[start].push_back({at, target});
        from[target].insert(start);
      }
    // the blocks each block leads to (itself only by a loop)
    std::map<uint32_t, std::set<uint32_t>> reach;
    for (const auto& [start, text] : blocks) {
      std::set<uint32_t>& seen = reach[start];
      std::vector<uint32_t> work;
      for (const auto& jump : jumps[start]) work.push_back(jump.second);
      while (!work.empty()) {
        const uint32_t at = work.back();
        work.pop_back();
        if (!seen.insert(at).second) continue;
        for (const auto& jump : jumps[at]) work.push_back(jump.second);
      }
    }
    // a jump back to a block that leads to it closes a loop: the head, and
    // the blocks on the way from the head to the jump not through the head
    std::set<std::set<uint32_t>> loops;
    for (const auto& [start, text] : blocks)
      for (const auto& [at, head] : jumps[start]) {
        if (!reach[head].count(start)) continue;
        std::set<uint32_t> loop = {head};
        std::vector<uint32_t> work = {start};
        while (!work.empty()) {
          const uint32_t block = work.back();
          work.pop_back();
          if (!reach[head].count(block) || !loop.insert(block).second) continue;
          for (uint32_t before : from[block]) work.push_back(before);
        }
        if (std::none_of(loop.begin(), loop.end(), [&](uint32_t block) { return Has(blocks.at(block), "m.Call("); }))
          loops.insert(loop);
      }
    // nesting depth: how many loops hold a loop's blocks
    std::map<const std::set<uint32_t>*, int> depth;
    int deepest = 0;
    for (const auto& loop : loops) {
      int outer = 0;
      for (const auto& other : loops)
        if (std::includes(other.begin(), other.end(), loop.begin(), loop.end())) outer++;
      depth[&loop] = outer;
      deepest = std::max(deepest, outer);
    }
    unsigned used = 0;
    for (const auto& loop : loops) {
      if (depth[&loop] != deepest) continue;
      for (uint32_t block : loop) {
        size_t loop_end = 0;
        for (const auto& [at, target] : jumps[block])
          if (loop.count(target)) loop_end = at;
        used |= UsedRegisters(blocks.at(block).substr(0, loop_end));
      }
    }
    return used;
  }

  // the other registers are read and written in the record itself
  static void KeepInRecord(unsigned kept, std::string& code) {
    for (int bit = 0; bit < 16; bit++) {
      if (kept >> bit & 1) continue;
      const std::string reg = std::string(bit < 8 ? "d[" : "a[") + char('0' + (bit & 7)) + "]";
      Replace(code, "m." + reg, "record." + reg);
    }
  }

  // the registers the code names: bit n for Dn, bit 8 + n for An
  static unsigned UsedRegisters(const std::string& code) {
    unsigned used = 0;
    for (const char* file : {"m.d[", "m.a["})
      for (size_t at = code.find(file); at != std::string::npos; at = code.find(file, at + 4))
        used |= 1u << ((file[2] == 'a' ? 8 : 0) + (code[at + 4] - '0'));
    return used;
  }

  // the continuation at a place: a block of this routine, or an exit
  std::string GoTo(uint32_t target) const {
    // A block of this routine: its budget test is made here, where the
    // flags the test's exit stores are still in the code that computed
    // them, and the jump goes past the test (the same test, just before).
    const std::string store = deferred_.empty() ? "" : deferred_ + " ";
    const std::string leave = deferred_.empty() ? "" : "m.Store(" + deferred_leave_ + ", " + (deferred_x_ ? "true" : "false") + "); ";
    if (routine_.starts.count(target))
      return "{ if (m.cycles >= m.limit) { " + leave + "m.pc = 0x" + Hex6(target) + "u; return; } " +
             (ReadsFlags(target) ? store : "") + "goto " + Tested(target) + "; }";
    return "{ " + leave + "m.pc = 0x" + Hex6(target) + "u; return; }";
  }

  Block WriteBlock(uint32_t start, std::string& code) {
    code += Label(start) + ":\n";
    code += "  if (m.cycles >= m.limit) { m.pc = 0x" + Hex6(start) + "u; return; }\n";
    code += Tested(start) + ":\n";
    if (hooks_.count(start)) code += "  if (RunHook(m, 0x" + Hex6(start) + "u)) return;\n";
    // the block's instructions, with the inline code of those that go on
    struct Step {
      const Instruction* in;
      bool straight;
      std::string body;
    };
    std::vector<Step> steps;
    for (uint32_t address = start;;) {
      const Instruction& in = routine_.instructions.at(address);
      Step step{&in, false, ""};
      step.straight = in.flow == Flow::kNext && EmitM68KStraight(image_, in, step.body);
      steps.push_back(step);
      const uint32_t next = address + in.length;
      const bool goes_on = in.flow == Flow::kNext || in.flow == Flow::kBranch || in.flow == Flow::kDecrement;
      if (!goes_on || routine_.starts.count(next) || !routine_.instructions.count(next)) break;
      address = next;
    }
    DropDeadFlags(steps);
    deferred_.clear();
    for (size_t i = 0; i < steps.size(); i++) {
      const Instruction& in = *steps[i].in;
      const uint32_t next = in.address + in.length;
      const bool last = i + 1 == steps.size();
      totals_.instructions++;
      code += "  // " + Hex6(in.address) + ": " + in.text + "\n";
      SettleDeferred(in, steps[i].straight, steps[i].body, code);
      deferred_next_.clear();
      Defer(steps[i].straight, steps[i].body);
      bool goes_on = WriteInstruction(in, steps[i].straight, steps[i].body, last, code);
      if (!deferred_next_.empty()) {
        deferred_ = deferred_next_;
        deferred_flags_ = deferred_flags_next_;
        deferred_leave_ = deferred_leave_next_;
        deferred_x_ = deferred_x_next_;
      }
      if (!goes_on) {
        deferred_.clear();
        return {start, next};
      }
      if (last) {
        Flush(code);
        code += "  " + GoTo(next) + "\n";
        deferred_.clear();
        return {start, next};
      }
    }
    return {start, start};
  }

  // Flags no later instruction of the block reads before they are set
  // again need not be computed. All five are live at the block's end, at
  // every branch (its target is a block start) and before every
  // instruction left to the interpreter. Flag bits: x 16, n 8, z 4, v 2, c 1.
  template <class Steps>
  static void DropDeadFlags(Steps& steps) {
    unsigned live = 0x1F;
    for (size_t i = steps.size(); i-- > 0;) {
      auto& step = steps[i];
      std::string& body = step.body;
      const int writes = FlagWrites(step.straight, body);
      if (writes < 0) {
        live = 0x1F;
        continue;
      }
      if (writes != 0 && (unsigned(writes) & live) == 0) {
        for (const char* size : {"0", "1", "2"}) {
          Replace(body, std::string("m68k::Add<") + size + ">(m, ", std::string("NativeAdd<") + size + ">(");
          Replace(body, std::string("m68k::Subtract<") + size + ">(m, ", std::string("NativeSubtract<") + size + ">(");
        }
        RemoveLines(body, "    m68k::Subtract<");
        RemoveLines(body, "    m68k::SetLogical<");
        RemoveLines(body, kClear);
      }
      live &= ~unsigned(writes);
    }
  }

  // The flags an instruction's inline code sets (x 16, n 8, z 4, v 2, c 1),
  // or -1 when it reads them or is not inline code (kept whole).
  static int FlagWrites(bool straight, const std::string& body) {
    if (!straight || Has(body, "Shift<") || Has(body, "true, true>") || Has(body, "Condition(") || Has(body, "m.z = (value") ||
        Has(body, "NativeBcd("))
      return -1;
    const bool arithmetic = Has(body, "m68k::Add<") || Has(body, "m68k::Subtract<0>(") || Has(body, "m68k::Subtract<1>(") ||
                            Has(body, "m68k::Subtract<2>(");
    const bool compare = Has(body, ", false, false, false>(m, ");
    const bool logical = Has(body, "m68k::SetLogical<") || Has(body, kClear);
    return arithmetic ? 0x1F : compare || logical ? 0x0F : 0;
  }

  // An addition or subtraction whose flags are not all dead keeps its
  // operands instead of computing them: a later branch computes the flags
  // it tests from them, and they are stored only where control leaves the
  // routine, enters a block that reads them, or meets an instruction that
  // reads them otherwise. Loop conditions then cost what the branch needs.
  void Defer(bool straight, std::string& body) {
    if (FlagWrites(straight, body) <= 0) return;
    for (const char* kind : {"Add", "Subtract"}) {
      const std::string call = std::string("m68k::") + kind + "<";
      const size_t at = body.find(call);
      if (at == std::string::npos) continue;
      const size_t close = body.find(">(m, ", at);
      const std::string arguments = body.substr(at + call.size(), close - at - call.size());
      if (body.find("m68k::Add<", at + 1) != std::string::npos || body.find("m68k::Subtract<", at + 1) != std::string::npos ||
          (arguments.size() != 1 && arguments.substr(1) != ", false, false, false"))
        return;
      body.replace(at, close + 5 - at, std::string("Defer") + kind + "<" + arguments[0] + ">(m, ");
      deferred_next_ = "m68k::" + std::string(kind) + "<" + arguments + ">(m, m.flag_destination, m.flag_source);";
      deferred_flags_next_ = std::string("Native") + kind + "Condition<" + arguments[0] + ">(m.flag_destination, m.flag_source, ";
      deferred_leave_next_ = std::string("Native") + kind + "FlagsLeaving<" + arguments + ">(m.flag_destination, m.flag_source)";
      deferred_x_next_ = arguments.size() == 1;
      return;
    }
  }

  // Before an instruction: deferred flags are stored when it reads them
  // (but for a branch, which reads them from the operands), and forgotten
  // when it sets them all.
  void SettleDeferred(const Instruction& in, bool straight, const std::string& body, std::string& code) {
    if (deferred_.empty()) return;
    const int writes = FlagWrites(straight, body);
    const bool branch = in.flow == Flow::kBranch || in.flow == Flow::kDecrement || in.flow == Flow::kJump;
    if (writes == 0 || (writes < 0 && branch)) return;
    if (writes < 0 || (writes != 0x1F && deferred_x_)) code += "  " + deferred_ + "\n";
    deferred_.clear();
  }

  // Whether a block of this routine may read flags before setting them all
  // again, as far as the deferred flags go.
  bool ReadsFlags(uint32_t start) const {
    if (hooks_.count(start)) return true;  // a hook may look at them all
    for (uint32_t address = start;;) {
      const auto found = routine_.instructions.find(address);
      if (found == routine_.instructions.end()) return true;
      const Instruction& in = found->second;
      std::string body;
      const bool straight = in.flow == Flow::kNext && EmitM68KStraight(image_, in, body);
      const int writes = FlagWrites(straight, body);
      if (writes < 0) return true;
      if (writes == 0x1F || (writes == 0x0F && !deferred_x_)) return false;
      if (writes != 0) return true;
      address += in.length;
      if (routine_.starts.count(address)) return true;
    }
  }

  static constexpr const char* kClear = "    m.n = 0; m.v = 0; m.c = 0; m.z = 1;";

  static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

  static void Replace(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
  }

  // removes every line that starts with the prefix
  static void RemoveLines(std::string& text, const std::string& prefix) {
    for (size_t at = 0; at < text.size();) {
      const size_t end = text.find('\n', at);
      const size_t next = end == std::string::npos ? text.size() : end + 1;
      if (text.compare(at, prefix.size(), prefix) == 0) text.erase(at, next - at);
      else at = next;
    }
  }

  // a condition: from the flags, or from the operands of deferred ones
  std::string Condition(int condition) const {
    const std::string code = std::to_string(condition);
    return deferred_.empty() ? "m68k::Condition(m, " + code + ")" : deferred_flags_ + code + ")";
  }

  // The times of instructions that touch no memory are summed and added
  // before the next access, call or exit: the bus always sees the time of
  // every completed instruction.
  void Flush(std::string& code) {
    if (pending_ != 0) code += "  m.cycles += " + std::to_string(pending_) + ";\n";
    pending_ = 0;
  }

  // True when control falls through to the next instruction.
  bool WriteInstruction(const Instruction& in, bool straight, std::string body, bool last, std::string& code) {
    const std::string here = "0x" + Hex6(in.address) + "u";
    const uint32_t next = in.address + in.length;
    const std::string next_text = "0x" + Hex6(next) + "u";
    if (!straight || body.find("Native") != std::string::npos) Flush(code);
    switch (in.flow) {
      case Flow::kNext: {
        if (straight) {
          // a constant time at the end joins the pending sum
          const std::string time = "    m.cycles += ";
          const size_t at = body.rfind(time);
          if (at != std::string::npos && body.find_first_not_of("0123456789", at + time.size()) == body.size() - 2 &&
              body.compare(body.size() - 2, 2, ";\n") == 0) {
            pending_ += unsigned(std::stoul(body.substr(at + time.size())));
            body.erase(at);
          }
          code += "  {\n" + body + "  }\n";
          return true;
        }
        if (last) return InterpretAndLeave(here, code);
        totals_.interpreted++;
        code += "  m.Interpret(" + here + ");\n  if (m.pc != " + next_text + ") return;\n";
        return true;
      }
      case Flow::kBranch:
        code += "  if (" + Condition(in.condition) + ") { m.cycles += 10; " + GoTo(in.target) + " }\n";
        code += "  m.cycles += " + std::string(in.word_displacement ? "12" : "8") + ";\n";
        return true;
      case Flow::kDecrement: {
        const std::string dn = "m.d[" + std::to_string(in.opcode & 7) + "]";
        code += "  if (!" + Condition(in.condition) + ") {\n";
        code += "    const uint32_t counter = (" + dn + " - 1) & 0xFFFFu;\n";
        code += "    m68k::SetLow<1>(" + dn + ", counter);\n";
        code += "    if (counter != 0xFFFFu) { m.cycles += 10; " + GoTo(in.target) + " }\n";
        code += "    m.cycles += 14;\n  } else {\n    m.cycles += 12;\n  }\n";
        return true;
      }
      case Flow::kJump:
        code += "  m.cycles += " + std::to_string(JumpCycles(in)) + ";\n  " + GoTo(in.target) + "\n";
        return false;
      case Flow::kCall: {
        code += "  m.a[7] -= 4;\n  NativeWrite32(m, m.a[7], " + next_text + ");\n";
        code += "  m.cycles += " + std::to_string(JumpCycles(in) + ((in.opcode >> 12) == 6 ? 0 : 8)) + ";\n";
        code += "  m.pc = 0x" + Hex6(in.target) + "u;\n";
        if (entries_.count(in.target) && routine_.starts.count(next)) {
          code += NativeCall("fn_" + Hex6(in.target), next_text, "  ") + "  " + GoTo(next) + "\n";
        } else {
          code += "  return;\n";
        }
        return false;
      }
      case Flow::kCallComputed:
      case Flow::kJumpComputed: {
        unsigned cycles = 0;
        std::string body;
        EmitM68KComputedTarget(image_, in, body, cycles);
        code += "  {\n" + body;
        if (in.flow == Flow::kCallComputed) code += "    m.a[7] -= 4;\n    NativeWrite32(m, m.a[7], " + next_text + ");\n";
        code += "    m.cycles += " + std::to_string(cycles) + ";\n    m.pc = target;\n";
        if (in.flow == Flow::kCallComputed && routine_.starts.count(next)) {
          // the routine with a block there is called as a known one is,
          // where the run loop would have entered it
          code += "    const NativeRoutine routine = NativeRoutineAt(target);\n    if (!routine) return;\n";
          code += NativeCall("routine", next_text, "    ") + "  }\n  " + GoTo(next) + "\n";
          return false;
        }
        code += "    return;\n  }\n";
        return false;
      }
      case Flow::kReturn:
        code += "  {\n    const uint32_t target = NativeRead32(m, m.a[7]);\n    m.a[7] += 4;\n";
        code += "    m.cycles += 16;\n    m.pc = target;\n    return;\n  }\n";
        return false;
      case Flow::kReturnFromException:
        code += "  {\n    const uint16_t sr = m.Pop16();\n    const uint32_t target = Pop32(m);\n";
        code += "    SetStatusRegister(m, sr & 0xA71F);\n    m.cycles += 20;\n    m.pc = target;\n    return;\n  }\n";
        return false;
      case Flow::kTrapping: {
        // A division runs here and goes on to the next instruction, a
        // block start: after a zero divisor's trap the routine returns, and
        // the handler returns to that block start.
        std::string division;
        if (EmitM68KDivide(image_, in, division)) {
          code += "  {\n" + division + "  }\n";
          return true;
        }
        // CHK, TRAPV: pc names the handler after a trap, the next
        // instruction otherwise; either way the dispatcher goes on there
        return InterpretAndLeave(here, code);
      }
      case Flow::kTrap:
        code += "  m.pc = " + next_text + ";\n  m.Exception(" + std::to_string(32 + (in.opcode & 15)) + ", " + next_text +
                ", -1);\n  m.cycles += 38;\n  return;\n";
        return false;
      default:  // STOP, refused encodings, RTR: the interpreter's, and the block ends
        return InterpretAndLeave(here, code);
    }
  }

  // A call of translated code from translated code, at most 64 deep; the
  // caller goes on only when the callee returned to the next instruction.
  static std::string NativeCall(const std::string& callee, const std::string& next_text, const std::string& indent) {
    return indent + "if (m.depth > 63) return;\n" + indent + "m.depth++;\n" + indent + "m.Call(" + callee + ");\n" + indent +
           "m.depth--;\n" + indent + "if (m.pc != " + next_text + ") return;\n";
  }

  // the instruction at the address, by the interpreter, as the routine's
  // last action; control does not fall through
  bool InterpretAndLeave(const std::string& here, std::string& code) {
    totals_.interpreted++;
    code += "  m.InterpretAndLeave(" + here + ");\n  return;\n";
    return false;
  }

  // BRA 10, BSR 18; JMP and JSR by their addressing mode (JSR adds 8 more)
  static unsigned JumpCycles(const Instruction& in) {
    if ((in.opcode >> 12) == 6) return in.condition == 1 ? 18 : 10;
    const int index = EaIndexOf(in.opcode >> 3 & 7, in.opcode & 7);
    return index == 8 ? 12 : 10;
  }

  const Image& image_;
  const Explored& routine_;
  const std::set<uint32_t>& entries_;
  const std::set<uint32_t>& hooks_;
  Translation& totals_;
  unsigned pending_ = 0;
  std::string deferred_;        // stores the deferred flags; empty: none
  std::string deferred_flags_;  // a condition of the deferred flags, less its code and ")"
  std::string deferred_leave_;  // the same, computed out of line where control leaves
  bool deferred_x_ = false;     // they include x
  // the same, for the instruction being written
  std::string deferred_next_, deferred_flags_next_, deferred_leave_next_;
  bool deferred_x_next_ = false;
};

}  // namespace

Translation TranslateM68K(const Image& image, const std::vector<uint32_t>& entries, const std::vector<uint32_t>& hooks) {
  Translation translation;
  std::map<uint32_t, Explored> routines = Finder(image, entries, hooks).Find();
  std::set<uint32_t> routine_entries;
  std::set<uint32_t> starts;
  for (const auto& [entry, routine] : routines) {
    routine_entries.insert(entry);
    starts.insert(routine.starts.begin(), routine.starts.end());
  }
  std::set<uint32_t> hook_sites;
  for (uint32_t hook : hooks)
    if (starts.count(hook)) hook_sites.insert(hook);
  for (const auto& [entry, routine] : routines)
    translation.routines.push_back(RoutineWriter(image, routine, routine_entries, hook_sites, translation).Write());
  translation.hook_sites.assign(hook_sites.begin(), hook_sites.end());
  return translation;
}

}  // namespace kbx2recomp::recomp

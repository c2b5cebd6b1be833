// libFuzzer target for the settings file: any bytes as a settings.ini, then
// the rest of the input as gets and sets, a save and a load again. A key set
// is then read back, and the saved file loads as the lines it was saved from.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "recomp/ini.h"
#include "tests/file/file_test_support.h"
#include "tests/file/fuzz_file.h"

namespace {

// Takes one name from the input: up to a byte below 4, or to the end.
struct Reader {
  const uint8_t* at;
  const uint8_t* end;
  std::string Name() {
    std::string name;
    while (at < end && *at >= 4) name += char(*at++);
    if (at < end) at++;
    return name;
  }
  // names that read back exactly: no blanks at either end, no "=", no
  // line end, no "]", a key not begun by "#", ";" or "["
  std::string Plain() {
    std::string name = Name();
    std::string plain;
    for (char c : name) plain += "abcdefghijklmnopqrstuvwxyz0123456789_. -"[uint8_t(c) % 40];
    return "k" + plain + "k";
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* split = data;
  while (split < data + size && *split != 0) split++;
  const std::filesystem::path& path = kbx2test::FuzzFilePath("settings.ini");
  kbx2test::WriteWhole(path, std::string(reinterpret_cast<const char*>(data), split - data));

  recomp::Ini ini(path);
  ini.load();
  Reader input{split < data + size ? split + 1 : split, data + size};
  while (input.at < input.end) {
    const uint8_t op = *input.at++;
    if (op % 3 == 0) {
      const std::string section = input.Name(), key = input.Name();
      ini.get(section, key);
    } else if (op % 3 == 1) {
      const std::string section = input.Name(), key = input.Name(), value = input.Name();
      ini.set(section, key, value);
    } else {
      const std::string section = input.Plain(), key = input.Plain(), value = input.Plain();
      ini.set(section, key, value);
      if (ini.get(section, key) != value) std::abort();
    }
  }

  if (!ini.save()) std::abort();
  recomp::Ini again(path);
  again.load();
  // the load takes one CR from the end of each line
  std::vector<std::string> want = ini.lines;
  for (std::string& line : want) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }
  if (again.lines != want) std::abort();
  return 0;
}

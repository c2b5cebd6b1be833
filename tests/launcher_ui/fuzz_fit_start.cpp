// libFuzzer target: fit_start over arbitrary bytes (file names need not be
// UTF-8), widths and faces, measured by Dear ImGui with the embedded faces.
// The first three bytes choose the width, the face and the size; the rest is
// the text. The result must be the text itself, or "…" and a whole tail of
// the text starting at a character, fitting the width unless it is "…" alone.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "launcher/ui/ui.h"
#include "tools/ui_gallery/screen.h"

namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

[[noreturn]] void Fail(const char* what, std::string_view text, const std::string& fitted, float width) {
  std::fprintf(stderr, "fuzz_fit_start: %s (text %zu bytes, result %zu bytes, width %g)\n", what, text.size(),
               fitted.size(), width);
  std::abort();
}

bool StartsCharacter(std::string_view text, size_t at) {
  return at == text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}

void Check(std::string_view text, const std::string& fitted, float width,
           const std::function<float(std::string_view)>& measure) {
  if (fitted == kEllipsis) return;  // nothing fits (the text may be "…" itself)
  if (fitted == text) {
    if (measure(text) > width) Fail("the text is kept but does not fit", text, fitted, width);
    return;
  }
  if (fitted.compare(0, kEllipsis.size(), kEllipsis) != 0) Fail("no ellipsis in front", text, fitted, width);
  const std::string_view tail = std::string_view(fitted).substr(kEllipsis.size());
  if (tail.size() >= text.size() || text.substr(text.size() - tail.size()) != tail) {
    Fail("not a tail of the text", text, fitted, width);
  }
  if (!tail.empty() && !StartsCharacter(text, text.size() - tail.size())) Fail("cut inside a character", text, fitted, width);
  if (!tail.empty() && measure(fitted) > width) Fail("the result does not fit", text, fitted, width);
}

// one small surface, made at the first input and made again every 10,000:
// Dear ImGui 1.92.2b's atlas counts the reuses of a glyph's place in a signed
// 10-bit field and asserts once it wraps, which only a run that keeps
// discarding and making thousands of glyphs (as this one does) ever reaches
ui_screen::Screen& Surface() {
  static ui_screen::Screen screen;
  static int inputs = 0;
  if (inputs++ % 10000 == 0) {
    std::string message;
    if (!screen.open(64, 64, 1.0f, false, message)) {
      std::fprintf(stderr, "fuzz_fit_start: %s\n", message.c_str());
      std::abort();
    }
  }
  return screen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const float sizes[8] = {28, 17, 16, 15, 14, 13, 12.5f, 11.5f};
  const float width = float(data[0] | (data[1] << 8)) / 32.0f;  // 0 to 2048 pixels
  const ui::Font font = (data[2] & 1) ? ui::Font::semibold : ui::Font::regular;
  const float text_size = sizes[(data[2] >> 1) & 7];
  // its own allocation, exactly as long as the text: a read past it is caught
  const std::string copy(reinterpret_cast<const char*>(data + 3), size - 3);
  const std::string_view text(copy);

  Surface().frame([&] {
    const std::string fitted = ui::fit_start(text, font, text_size, width);
    ui::push_font(font, text_size);
    Check(text, fitted, width, [](std::string_view s) { return ImGui::CalcTextSize(s.data(), s.data() + s.size()).x; });
    ui::pop_font();
  });
  // the rule alone, with widths of one per byte
  const auto bytes = [](std::string_view s) { return float(s.size()); };
  Check(text, ui::fit_start_by(text, width, bytes), width, bytes);
  return 0;
}

// The kit's pure rules: pixel rounding, the focus ring's measures, easing,
// colour blending, animated values, frame requests, shortening from the
// start, and the style's independence of earlier calls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "imgui.h"
#include "launcher/ui/ui.h"

namespace {

// the kit's style lives in Dear ImGui's context
class KitRules : public ::testing::Test {
 protected:
  void SetUp() override { context_ = ImGui::CreateContext(); }
  void TearDown() override { ImGui::DestroyContext(context_); }
  ImGuiContext* context_ = nullptr;
};

TEST_F(KitRules, PointsRoundToWholePixelsHalvesAwayFromZero) {
  // before any style the scale is 1
  EXPECT_FLOAT_EQ(ui::scale(), 1.0f);
  EXPECT_FLOAT_EQ(ui::px(14), 14);
  struct Case {
    float scale, points, pixels;
  };
  const Case cases[] = {
      {1.0f, 0.5f, 1}, {1.0f, 2.5f, 3},  {1.0f, 1.6f, 2},  {1.0f, 0.4f, 0},   {1.0f, -0.5f, -1},
      {1.5f, 10, 15},  {1.5f, 2.5f, 4},  {1.5f, 1.5f, 2},  {1.5f, 0.5f, 1},   {1.5f, 36, 54},
      {0.5f, 1, 1},    {0.5f, 3, 2},     {0.5f, 2.5f, 1},  {0.5f, 0.5f, 0},   {2.0f, 1.8f, 4},
  };
  for (const Case& c : cases) {
    ui::apply_style(c.scale);
    EXPECT_FLOAT_EQ(ui::px(c.points), c.pixels) << c.points << " pt at scale " << c.scale;
  }
}

TEST_F(KitRules, FocusRingThicknessAndOffset) {
  struct Case {
    float scale, thickness, outside, inside;
  };
  const Case cases[] = {
      {1.0f, 3, 4.5f, -1.5f},   // 1.5 + 3 off the widget
      {0.5f, 2, 3.0f, -1.0f},   // never thinner than 2
      {1.5f, 4, 7.0f, -2.0f},   // 2.5 pt is 3.75, rounded to 4; 3 pt is 4.5, rounded to 5
      {2.0f, 5, 8.5f, -2.5f},
  };
  for (const Case& c : cases) {
    ui::apply_style(c.scale);
    EXPECT_FLOAT_EQ(ui::focus_ring_thickness(), c.thickness) << c.scale;
    EXPECT_FLOAT_EQ(ui::focus_ring_offset(false), c.outside) << c.scale;
    EXPECT_FLOAT_EQ(ui::focus_ring_offset(true), c.inside) << c.scale;
  }
}

TEST(KitEase, EaseOutClampsAndCurves) {
  const float cases[][2] = {{-1, 0}, {0, 0}, {0.5f, 0.875f}, {1, 1}, {2, 1}, {0.25f, 0.578125f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(ui::ease_out(c[0]), c[1]) << c[0];
}

TEST(KitColours, MixBlendsPerChannelAndSaturates) {
  const ImU32 black = IM_COL32(0, 0, 0, 255);
  const ImU32 white = IM_COL32(255, 255, 255, 255);
  struct Case {
    ImU32 a, b;
    float t;
    ImU32 expected;
  };
  const Case cases[] = {
      {black, white, 0, black},
      {black, white, 1, white},
      {black, white, 0.5f, IM_COL32(128, 128, 128, 255)},       // 127.5 + 0.5, truncated
      {IM_COL32(10, 20, 30, 40), IM_COL32(110, 220, 130, 240), 0.25f, IM_COL32(35, 70, 55, 90)},
      {black, white, 2, white},                                 // t is not clamped, the result is
      {white, black, 2, IM_COL32(0, 0, 0, 255)},
      {IM_COL32(200, 0, 0, 0), IM_COL32(0, 0, 200, 255), -1, IM_COL32(255, 0, 0, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::mix(c.a, c.b, c.t), c.expected) << c.t;
}

TEST(KitColours, FadeMultipliesAlphaOnly) {
  EXPECT_EQ(ui::fade(IM_COL32(1, 2, 3, 255), 0.4f), IM_COL32(1, 2, 3, 102));
  EXPECT_EQ(ui::fade(IM_COL32(1, 2, 3, 255), 0), IM_COL32(1, 2, 3, 0));
  EXPECT_EQ(ui::fade(IM_COL32(1, 2, 3, 200), 3), IM_COL32(1, 2, 3, 255));   // saturated
  EXPECT_EQ(ui::fade(IM_COL32(1, 2, 3, 200), -1), IM_COL32(1, 2, 3, 0));
  // the scrollbar grab's alpha in the style
  EXPECT_EQ(ui::fade(IM_COL32(0xAE, 0xAE, 0xB2, 255), 0.55f) >> 24, 140u);
}

TEST(KitAnimation, FirstUseIsSettled) {
  ui::begin_frame(0.016f);
  EXPECT_FALSE(ui::animating());
  EXPECT_FLOAT_EQ(ui::animate(1001, 0.75f, 22), 0.75f);
  EXPECT_FALSE(ui::animating());
  EXPECT_FLOAT_EQ(ui::animate(1001, 0.75f, 22), 0.75f);
  EXPECT_FALSE(ui::animating());
}

TEST(KitAnimation, MovesTowardTheTargetAndSnaps) {
  ui::begin_frame(0.05f);
  ui::animate(1002, 0, 22);
  const float moved = ui::animate(1002, 1, 22);
  EXPECT_NEAR(moved, 1 - std::exp(-22 * 0.05f), 1e-6);
  EXPECT_TRUE(ui::animating());

  // within 0.002 after the step: the target itself, and no frame asked for
  ui::begin_frame(0.1f);
  ui::set_value(1003, 0.9995f);
  ui::begin_frame(0.1f);
  EXPECT_FLOAT_EQ(ui::animate(1003, 1, 22), 1.0f);
  EXPECT_FALSE(ui::animating());
  // and the next step starts from the target
  EXPECT_FLOAT_EQ(ui::animate(1003, 1, 22), 1.0f);
}

TEST(KitAnimation, ZeroTimeStepKeepsTheValueAndAsksForFrames) {
  ui::begin_frame(0.1f);
  ui::set_value(1004, 0.25f);
  ui::begin_frame(0);
  EXPECT_FALSE(ui::animating());
  EXPECT_FLOAT_EQ(ui::animate(1004, 1, 22), 0.25f);
  EXPECT_TRUE(ui::animating());
  // already within reach of its target: no frame
  ui::set_value(1005, 0.999f);
  ui::begin_frame(0);
  EXPECT_FLOAT_EQ(ui::animate(1005, 1, 22), 1.0f);
  EXPECT_FALSE(ui::animating());
}

TEST(KitAnimation, LongGapsCountAsATenthOfASecond) {
  const float seconds[] = {5, 0.1f};
  float results[2];
  for (int i = 0; i < 2; i++) {
    const uint32_t key = 1010 + i;
    ui::begin_frame(0.1f);
    ui::set_value(key, 0);
    ui::begin_frame(seconds[i]);
    results[i] = ui::animate(key, 1, 6);
  }
  EXPECT_FLOAT_EQ(results[0], results[1]);
  EXPECT_NEAR(results[0], 1 - std::exp(-0.6f), 1e-6);
  // a clock that ran backwards moves nothing
  ui::begin_frame(0.1f);
  ui::set_value(1020, 0.5f);
  ui::begin_frame(-3);
  EXPECT_FLOAT_EQ(ui::animate(1020, 1, 6), 0.5f);
}

TEST(KitAnimation, SetValueMarksTheFrame) {
  ui::begin_frame(0.1f);
  EXPECT_FALSE(ui::animating());
  ui::set_value(1030, 0.5f);
  EXPECT_TRUE(ui::animating());
  ui::begin_frame(0.1f);
  EXPECT_NEAR(ui::animate(1030, 0.5f, 22), 0.5f, 1e-6);
}

TEST(KitFrames, RequestsCountDownAndNeverShrink) {
  ui::begin_frame(0.01f);
  ui::begin_frame(0.01f);
  EXPECT_FALSE(ui::animating());
  ui::request_frames(3);
  ui::request_frames(1);  // the larger request holds
  std::vector<bool> seen;
  for (int i = 0; i < 5; i++) {
    ui::begin_frame(0.01f);
    seen.push_back(ui::animating());
  }
  EXPECT_EQ(seen, (std::vector<bool>{true, true, true, false, false}));
  ui::request_frames(2);
  ui::begin_frame(0.01f);
  ui::request_frames(5);
  int frames = 0;
  for (int i = 0; i < 10; i++) {
    ui::begin_frame(0.01f);
    frames += ui::animating();
  }
  EXPECT_EQ(frames, 5);
}

// widths of a monospaced stand-in: one unit a character, whatever its bytes
float Characters(std::string_view s) {
  float count = 0;
  for (char c : s) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

TEST(KitFitStart, ShortensFromTheStart) {
  const std::string ellipsis = "\xE2\x80\xA6";
  struct Case {
    std::string text;
    float width;
    std::string expected;
  };
  const Case cases[] = {
      {"mtovj.zip", 9, "mtovj.zip"},                                   // fits: unchanged, no ellipsis
      {"mtovj.zip", 20, "mtovj.zip"},
      {"/home/player/roms/mtovj.zip", 10, ellipsis + "mtovj.zip"},     // the end stays
      {"/home/player/roms/mtovj.zip", 1, ellipsis},
      {"/home/player/roms/mtovj.zip", 0, ellipsis},                    // nothing fits: the ellipsis alone
      {"\xC3\xA9", 0.5f, ellipsis},                                    // one two-byte character, too wide
      {"ab\xC3\xA9", 2, ellipsis + "\xC3\xA9"},                        // cut before the character, not inside
      {"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", 2, ellipsis + "\xE2\x82\xAC"},
      {"", 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::fit_start_by(c.text, c.width, Characters), c.expected) << c.text;
}

// The rule as it reads: every tail in turn, the longest first.
std::string FitStartOneByOne(std::string_view s, float max_width, float (*width)(std::string_view)) {
  const std::string ellipsis = "\xE2\x80\xA6";
  if (width(s) <= max_width) return std::string(s);
  for (size_t from = 1; from <= s.size(); from++) {
    if (from < s.size() && (static_cast<unsigned char>(s[from]) & 0xC0) == 0x80) continue;
    const std::string candidate = ellipsis + std::string(s.substr(from));
    if (width(candidate) <= max_width) return candidate;
  }
  return ellipsis;
}

// wider characters for some bytes, so that tails do not grow evenly
float Uneven(std::string_view s) {
  float total = 0;
  for (char c : s) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) total += byte % 7 == 0 ? 3.5f : byte % 3 == 0 ? 0.5f : 1;
  }
  return total;
}

TEST(KitFitStart, FindsWhatTakingEveryTailInTurnFinds) {
  uint32_t seed = 7;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  const char pieces[][4] = {"a", "/", "W", "\xC3\xA9", "\xE2\x82\xAC", "\x80", "\xF0\x9F\x98", "."};
  for (int round = 0; round < 2000; round++) {
    std::string text;
    const int count = int(next() % 40);
    for (int i = 0; i < count; i++) text += pieces[next() % 8];
    const float width = float(next() % 48) / 2;
    for (float (*measure)(std::string_view) : {Characters, Uneven}) {
      ASSERT_EQ(ui::fit_start_by(text, width, measure), FitStartOneByOne(text, width, measure))
          << text << " in " << width;
    }
  }
}

// A path of 20,000 characters shown in 40: what is measured grows with the
// text once, not with every character cut from it.
TEST(KitFitStart, MeasuresInTimeWithTheTextsLength) {
  const std::string path = "/" + std::string(20000, 'd') + "/mtovj.zip";
  size_t measured = 0;
  const std::string fitted = ui::fit_start_by(path, 40, [&](std::string_view candidate) {
    measured += candidate.size();
    return Characters(candidate);
  });
  EXPECT_EQ(fitted, "\xE2\x80\xA6" + path.substr(path.size() - 39));
  EXPECT_LT(measured, 2 * path.size());
}

TEST(KitFitStart, BytesThatAreNotUtf8StartCharacters) {
  const std::string ellipsis = "\xE2\x80\xA6";
  // a lone continuation byte after a plain one, a lead byte with nothing after it
  EXPECT_EQ(ui::fit_start_by("ab\x80\x80x", 2, Characters), ellipsis + "x");
  EXPECT_EQ(ui::fit_start_by("abc\xE2", 2, Characters), ellipsis + "\xE2");
  // continuation bytes at the very start belong to the first character
  EXPECT_EQ(ui::fit_start_by("\x80\x80xyz", 2, Characters), ellipsis + "z");
  // every candidate is a whole tail of the input
  const std::string name = "\xFF\xC3\xA9\xBF\xF0\x9F\x98\x80z";
  for (float width = 0; width < 8; width++) {
    const std::string fitted = ui::fit_start_by(name, width, Characters);
    if (fitted == name) continue;
    ASSERT_EQ(fitted.compare(0, 3, ellipsis), 0);
    const std::string tail = fitted.substr(3);
    EXPECT_EQ(name.compare(name.size() - tail.size(), tail.size(), tail), 0) << width;
  }
}

TEST_F(KitRules, StyleTwiceIsStyleOnce) {
  ui::set_dark(true);
  ui::apply_style(1.5f);
  const ImGuiStyle once = ImGui::GetStyle();
  ui::apply_style(1.5f);
  const ImGuiStyle& twice = ImGui::GetStyle();
  const float sizes[][2] = {
      {once.PopupRounding, twice.PopupRounding},     {once.FrameRounding, twice.FrameRounding},
      {once.ScrollbarSize, twice.ScrollbarSize},     {once.ScrollbarRounding, twice.ScrollbarRounding},
      {once.GrabMinSize, twice.GrabMinSize},         {once.PopupBorderSize, twice.PopupBorderSize},
      {once.FontScaleDpi, twice.FontScaleDpi},       {once.FontSizeBase, twice.FontSizeBase},
      {once.IndentSpacing, twice.IndentSpacing},     {once.TabRounding, twice.TabRounding},
      {once.TouchExtraPadding.x, twice.TouchExtraPadding.x},
      {once.DisplaySafeAreaPadding.x, twice.DisplaySafeAreaPadding.x},
  };
  for (const auto& pair : sizes) EXPECT_FLOAT_EQ(pair[0], pair[1]);
  EXPECT_EQ(std::memcmp(once.Colors, twice.Colors, sizeof once.Colors), 0);
  // the sizes are the points scaled once
  EXPECT_FLOAT_EQ(twice.PopupRounding, 18);
  EXPECT_FLOAT_EQ(twice.FrameRounding, 15);
  EXPECT_FLOAT_EQ(twice.ScrollbarSize, 15);
  EXPECT_FLOAT_EQ(twice.GrabMinSize, 48);
  EXPECT_FLOAT_EQ(twice.ItemSpacing.x, 0);
  EXPECT_FLOAT_EQ(twice.WindowPadding.y, 0);
  EXPECT_FLOAT_EQ(twice.FontScaleDpi, 1.5f);
  EXPECT_FLOAT_EQ(twice.FontSizeBase, 14);
  // a default size the kit leaves alone is scaled once, not twice
  ImGuiStyle defaults;
  EXPECT_FLOAT_EQ(twice.IndentSpacing, std::trunc(defaults.IndentSpacing * 1.5f));
  // colours come from the palette in force
  EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(twice.Colors[ImGuiCol_WindowBg]), ui::palette().background);
  EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(twice.Colors[ImGuiCol_PopupBg]), IM_COL32(0x24, 0x24, 0x28, 255));
  EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(twice.Colors[ImGuiCol_ScrollbarGrab]) >> 24, 140u);
  ui::set_dark(false);
  ui::apply_style(1.5f);
  EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(ImGui::GetStyle().Colors[ImGuiCol_PopupBg]), IM_COL32_WHITE);
  EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(ImGui::GetStyle().Colors[ImGuiCol_NavCursor]), ui::palette().accent);
}

TEST(KitPalette, BothPalettesAsTabled) {
  ui::set_dark(true);
  const ui::Palette dark = ui::palette();
  ui::set_dark(false);
  const ui::Palette light = ui::palette();
  EXPECT_FALSE(ui::dark());
  // a few probes of each: packing (red lowest), order and alphas
  EXPECT_EQ(dark.background, IM_COL32(0x12, 0x12, 0x14, 255));
  EXPECT_EQ(dark.accent, IM_COL32(0xFF, 0x4F, 0x9A, 255));
  EXPECT_EQ(dark.accent_soft, IM_COL32(0xFF, 0x4F, 0x9A, 40));
  EXPECT_EQ(dark.shade, IM_COL32(0, 0, 0, 128));
  EXPECT_EQ(dark.success, IM_COL32(0x30, 0xD1, 0x58, 255));
  EXPECT_EQ(light.text, IM_COL32(0x1D, 0x1D, 0x1F, 255));
  EXPECT_EQ(light.accent_soft, IM_COL32(0xE0, 0x28, 0x7D, 36));
  EXPECT_EQ(light.danger, IM_COL32(0xD7, 0x00, 0x15, 255));
  EXPECT_EQ(light.shade, IM_COL32(0, 0, 0, 72));
  EXPECT_EQ(light.track, IM_COL32(0xD6, 0xD6, 0xDC, 255));
  EXPECT_EQ(sizeof(ui::Palette), 18 * sizeof(ImU32));
}

}  // namespace

/*
 * Holds the two constant colour tables and the flag that picks one at each palette() call, plus
 * blending on packed colours.
 */
#include "launcher/ui/state.h"
#include "launcher/ui/ui.h"

namespace ui {

namespace {

// #RRGGBB as written in a colour picker, packed the way Dear ImGui keeps it
constexpr ImU32 Rgb(uint32_t rrggbb, uint32_t alpha = 255) {
  // Red and blue swap places: 0xFF4F9A with alpha 255 becomes 0xFF9A4FFF.
  return (alpha << 24) | ((rrggbb & 0xFF) << 16) | (rrggbb & 0xFF00) | ((rrggbb >> 16) & 0xFF);
}

// Values are matched to Palette's fields by position alone, so a new or moved field needs the same
// change in both tables.
constexpr Palette kDark = {
    Rgb(0x121214), Rgb(0x1A1A1D), Rgb(0x1C1C1F), Rgb(0xF5F5F7), Rgb(0xA1A1A6), Rgb(0x636366),
    Rgb(0x2C2C30), Rgb(0x26262A), Rgb(0x303035), Rgb(0x3A3A40), Rgb(0xF5F5F7), Rgb(0xFFFFFF),
    Rgb(0x121214), Rgb(0xFF4F9A), Rgb(0xFF4F9A, 40), Rgb(0xFF453A), Rgb(0x30D158), Rgb(0x000000, 128),
};

constexpr Palette kLight = {
    Rgb(0xFFFFFF), Rgb(0xF5F5F7), Rgb(0xF5F5F7), Rgb(0x1D1D1F), Rgb(0x6E6E73), Rgb(0xAEAEB2),
    Rgb(0xE5E5EA), Rgb(0xEDEDF0), Rgb(0xE3E3E8), Rgb(0xD6D6DC), Rgb(0x1D1D1F), Rgb(0x3A3A3C),
    Rgb(0xFFFFFF), Rgb(0xE0287D), Rgb(0xE0287D, 36), Rgb(0xD70015), Rgb(0x248A3D), Rgb(0x000000, 72),
};

}  // namespace

void set_dark(bool dark) { kit().dark = dark; }

bool dark() { return kit().dark; }

// A reference taken before set_dark keeps pointing at the earlier table.
const Palette& palette() { return kit().dark ? kDark : kLight; }

// Alpha is blended too; the conversion back limits each channel to 0..255 when t overshoots.
ImU32 mix(ImU32 a, ImU32 b, float t) {
  const ImVec4 from = ImGui::ColorConvertU32ToFloat4(a);
  const ImVec4 to = ImGui::ColorConvertU32ToFloat4(b);
  return ImGui::ColorConvertFloat4ToU32(ImVec4(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t,
                                               from.z + (to.z - from.z) * t, from.w + (to.w - from.w) * t));
}

ImU32 fade(ImU32 colour, float factor) {
  ImVec4 c = ImGui::ColorConvertU32ToFloat4(colour);
  // Scales the alpha already there: 40 at factor 0.5 becomes 20.
  c.w *= factor;
  return ImGui::ColorConvertFloat4ToU32(c);
}

}  // namespace ui

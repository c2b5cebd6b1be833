#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include "recomp/menu.h"

namespace recomp {

namespace {

// float picture coordinates to whole pixels, toward zero; far-off or
// undefined values are held where clipping still throws them away
int Trunc(float value) {
  if (!(value == value)) return 0;
  return int(std::clamp(value, -1073741824.f, 1073741824.f));
}

// the pixels [begin, end) of a float span, clipped to [0, limit)
struct Span {
  int begin, end;
  Span(float from, float to, int limit) : begin(std::max(0, Trunc(from))), end(std::min(limit, Trunc(to))) {}
  bool Empty() const { return begin >= end; }
};

// x / 255 rounded down, exact for 0..65534; shifts instead of a division so
// the loops below vectorise
inline uint32_t Div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// (c * keep + add) / 255 for a colour byte, in 16-bit arithmetic (the sum
// is at most 65025)
inline uint8_t ScaleByte(uint8_t c, uint16_t keep, uint16_t add) {
  const uint16_t x = uint16_t(c * keep + add);
  return uint8_t(uint16_t(x + 1 + (x >> 8)) >> 8);
}

// pixel toward a colour at opacity a (0..255)
inline uint32_t Blend(uint32_t pixel, uint32_t colour, uint32_t a) {
  const uint32_t keep = 255 - a;
  const uint32_t red = Div255((pixel & 0xFF) * keep + (colour & 0xFF) * a);
  const uint32_t green = Div255((pixel >> 8 & 0xFF) * keep + (colour >> 8 & 0xFF) * a);
  const uint32_t blue = Div255((pixel >> 16 & 0xFF) * keep + (colour >> 16 & 0xFF) * a);
  return 0xFF000000u | blue << 16 | green << 8 | red;
}

// every colour byte c of the pixels [x0, x1) x [y0, y1) becomes
// (c * keep + add) / 255 and the top byte 0xFF; worked on as bytes, which
// the compiler does sixteen at a time
void ScaleBlock(uint32_t* pixels, int width, int x0, int x1, int y0, int y1, uint16_t keep, uint16_t add) {
  const int count = x1 - x0;
  if (count <= 0) return;
  for (int y = y0; y < y1; y++) {
    uint32_t* row = pixels + size_t(y) * width + x0;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(row);
    for (int i = 0; i < 4 * count; i++) bytes[i] = ScaleByte(bytes[i], keep, add);
    for (int i = 0; i < count; i++) row[i] |= 0xFF000000u;
  }
}

// the same over the rectangle [x0, x1) x [y0, y1), truncated and clipped
void ScaleRect(uint32_t* pixels, int width, int height, float x0, float x1, float y0, float y1, uint16_t keep,
               uint16_t add) {
  static_assert(std::endian::native == std::endian::little, "red is the first byte of a pixel");
  const Span xs(x0, x1, width), ys(y0, y1, height);
  if (!xs.Empty() && !ys.Empty()) ScaleBlock(pixels, width, xs.begin, xs.end, ys.begin, ys.end, keep, add);
}

// darkens the picture around a rectangle that is filled afterwards: what the
// fill covers need not be darkened first
void DarkenAround(uint32_t* pixels, int width, int height, const Span& xs, const Span& ys) {
  constexpr uint16_t kKeep = 105;
  if (xs.Empty() || ys.Empty()) {
    ScaleBlock(pixels, width, 0, width, 0, height, kKeep, 0);
    return;
  }
  ScaleBlock(pixels, width, 0, width, 0, ys.begin, kKeep, 0);
  ScaleBlock(pixels, width, 0, xs.begin, ys.begin, ys.end, kKeep, 0);
  ScaleBlock(pixels, width, xs.end, width, ys.begin, ys.end, kKeep, 0);
  ScaleBlock(pixels, width, 0, width, ys.end, height, kKeep, 0);
}

void FillRect(uint32_t* pixels, int width, const Span& xs, const Span& ys, uint32_t colour) {
  if (xs.Empty() || ys.Empty()) return;
  for (int y = ys.begin; y < ys.end; y++) std::fill(pixels + size_t(y) * width + xs.begin, pixels + size_t(y) * width + xs.end, colour);
}

// Calls line(begin, count) for each line of text at most max characters
// long, broken after the last blank that fits (a word longer than a line is
// cut); max 0 or less means no breaking. Returns the number of lines.
template <typename Line>
int BreakLines(const std::string& text, int max, Line&& line) {
  const size_t size = text.size();
  int lines = 0;
  size_t at = 0;
  while (at < size) {
    size_t n = size - at;
    if (max > 0 && n > size_t(max)) {
      n = size_t(max);
      for (size_t j = n; j >= 1; j--) {
        if (text[at + j] == ' ') {
          n = j;
          break;
        }
      }
    }
    line(at, n);
    lines++;
    at += n;
    while (at < size && text[at] == ' ') at++;
  }
  return lines;
}

int CountLines(const std::string& text, int max) {
  return BreakLines(text, max, [](size_t, size_t) {});
}

void DrawText(uint32_t* pixels, int width, int height, const std::string& text, uint32_t colour, float x, float y,
              float scale) {
  DrawMenuText(pixels, width, height, text.data(), text.size(), colour, x, y, scale);
}

// text broken into lines 10 * scale apart
void DrawLines(uint32_t* pixels, int width, int height, const std::string& text, int max, uint32_t colour, float x,
               float y, float scale) {
  int j = 0;
  BreakLines(text, max, [&](size_t begin, size_t count) {
    DrawMenuText(pixels, width, height, text.data() + begin, count, colour, x, y + 10 * scale * float(j++), scale);
  });
}

int FeatureValue(const Menu& menu, uint64_t index) { return menu.config.value ? menu.config.value(index) : 0; }

}  // namespace

void DrawMenuText(uint32_t* pixels, int width, int height, const char* text, size_t length, uint32_t colour, float x,
                  float y, float scale) {
  if (!pixels || !text || width <= 0 || height <= 0) return;
  const uint32_t alpha = colour >> 24;
  const uint32_t solid = colour | 0xFF000000u;
  for (size_t n = 0; n < length; n++, x += 6 * scale) {
    if (scale > 0 && x >= float(width)) break;  // the rest lies further right
    const uint8_t* glyph = MenuGlyph(static_cast<unsigned char>(text[n]));
    for (int i = 0; i < 5; i++) {
      const Span xs(x + float(i) * scale, x + float(i) * scale + scale, width);
      if (xs.Empty() || !glyph[i]) continue;
      for (int k = 0; k < 8; k++) {
        if (!(glyph[i] >> k & 1)) continue;
        const Span ys(y + float(k) * scale, y + float(k) * scale + scale, height);
        for (int py = ys.begin; py < ys.end; py++) {
          uint32_t* row = pixels + size_t(py) * width;
          for (int px = xs.begin; px < xs.end; px++) row[px] = alpha == 255 ? solid : Blend(row[px], colour, alpha);
        }
      }
    }
  }
}

namespace {

// A page link: the page's title, how many of its features are on, its help.
void PageLinkText(const Menu& menu, const MenuRow& row, std::string& label, std::string& value, uint32_t& colour,
                  std::string& help) {
  const MenuConfig& config = menu.config;
  label = row.label;
  const MenuPage* record = menu.PageOf(row.label);
  int on = 0;
  if (!record || record->show_count) {
    for (size_t i = 0; i < config.features.size(); i++)
      if (config.features[i].page == row.label && FeatureValue(menu, i) != 0) on++;
  }
  if (on > 0) {
    value = std::to_string(on) + " on  >";
    colour = kMenuGreen;
  } else {
    value = ">";
    colour = kMenuGrey;
  }
  help = record && !record->help.empty() ? record->help : "The page of " + row.label + " choices.";
}

// A feature: its title, On/Off or its choice, its help.
void FeatureText(const Menu& menu, const MenuRow& row, std::string& label, std::string& value, uint32_t& colour,
                 std::string& help) {
  const MenuConfig& config = menu.config;
  if (row.index >= config.features.size()) return;
  const MenuFeature& feature = config.features[row.index];
  const int current = FeatureValue(menu, row.index);
  label = feature.title;
  if (feature.choices.empty())
    value = current != 0 ? "On" : "Off";
  else
    value = feature.choices[std::clamp<int64_t>(current, 0, int64_t(feature.choices.size()) - 1)];
  colour = current != 0 ? kMenuGreen : kMenuGrey;
  help = feature.help;
}

}  // namespace

void MenuRowText(const Menu& menu, const MenuRow& row, std::string& label, std::string& value, uint32_t& colour,
                 std::string& help) {
  const MenuConfig& config = menu.config;
  label = "Resume";
  help = "Back to the game.";
  value.clear();
  colour = kMenuWhite;
  switch (row.kind) {
    case MenuRow::SaveState:
      label = "Save state";
      help = "Keeps the game as it is now in the slot.";
      break;
    case MenuRow::LoadState:
      label = "Load state";
      help = "Goes back to the game kept in the slot.";
      break;
    case MenuRow::Slot:
      label = "Slot";
      value = std::to_string(menu.slot);
      help = "Left/Right: the slot (1-9) that Save state and Load state use.";
      break;
    case MenuRow::Speed:
      label = "Speed";
      if (menu.speed >= 0 && size_t(menu.speed) < config.speeds.size()) value = config.speeds[menu.speed];
      colour = menu.speed != 0 ? kMenuGreen : kMenuGrey;
      help = config.speed_help;
      break;
    case MenuRow::BoardAction:
      if (row.index < menu.items.size()) {
        label = menu.items[row.index].label;
        help = menu.items[row.index].help;
      }
      break;
    case MenuRow::Quit:
      label = "Quit game";
      help = "Closes the game.";
      break;
    case MenuRow::Resume: break;
    case MenuRow::Command:
      if (row.index < config.commands.size()) {
        label = config.commands[row.index].title;
        help = config.commands[row.index].help;
      }
      break;
    case MenuRow::PageLink:
      PageLinkText(menu, row, label, value, colour, help);
      break;
    case MenuRow::Feature:
      FeatureText(menu, row, label, value, colour, help);
      break;
    case MenuRow::Back: {
      label = "Back";
      const std::string parent = menu.Parent(menu.page);
      help = parent.empty() ? "To the first page (Left does the same)."
                            : "To the " + parent + " page (Left does the same).";
      break;
    }
    case MenuRow::Mute: {
      label = "Sound";
      const bool muted = config.muted && config.muted();
      value = muted ? "Muted" : "On";
      colour = muted ? kMenuGreen : kMenuGrey;
      help = "Switches the game's sound off and on.";
      break;
    }
    default: break;
  }
}

namespace {

// Where the open menu goes in a picture: the scale, the panel, the text
// column and the rows that fit, scrolled to keep the cursor in sight.
struct MenuLayout {
  float s = 1;
  int per_line = 0;  // characters a line of help holds
  float panel_width = 0, text_width = 0, panel_height = 0;
  float x0 = 0, y0 = 0, text_x = 0, text_right = 0;
  float key_height = 0, body = 0;  // unscaled units
  float row_height = 0;
  int count = 0, capacity = 0, visible = 0, first = 0;
};

MenuLayout LayOut(const Menu& menu, const std::string& key, int width, int height) {
  MenuLayout l;
  const float s = l.s = float(std::max(1, height / 300));
  // panel and text widths; a picture too narrow for any text breaks nothing
  l.panel_width = std::min(0.9f * float(width), 450 * s);
  l.text_width = l.panel_width - 16 * s;
  l.per_line = l.text_width > 0 ? std::max(1, Trunc(l.text_width / (6 * s))) : 0;

  // heights in unscaled units; the help area is as tall as the longest help
  // of the page, so it never jumps while moving between rows
  std::string label, value, help;
  uint32_t colour;
  l.key_height = 10.f * float(CountLines(key, l.per_line));
  int help_lines = 3;
  for (const MenuRow& row : menu.rows) {
    MenuRowText(menu, row, label, value, colour, help);
    help_lines = std::max(help_lines, CountLines(help, l.per_line));
  }
  const int status_lines = CountLines(menu.status, l.per_line);
  l.body = 10.f * float(std::max(help_lines, status_lines));
  const int gaps = int(std::count_if(menu.rows.begin(), menu.rows.end(), [](const MenuRow& row) { return row.gap; }));

  l.count = int(menu.rows.size());
  const float room = float(height) / s - (l.key_height + l.body + 50) - 9.f * float(gaps);
  l.capacity = Trunc(std::max(1.f, room / 15));
  l.visible = std::min(l.capacity, l.count);
  l.row_height = std::clamp(room / float(l.visible), 15.f, 22.f) * s;
  l.first = std::clamp(menu.cursor - l.visible / 2, 0, l.count - l.visible);

  l.panel_height = 50 * s + float(l.visible) * l.row_height + 9 * s * float(gaps) + l.body * s + l.key_height * s;
  l.x0 = (float(width) - l.panel_width) / 2;
  l.y0 = (float(height) - l.panel_height) / 2;
  l.text_x = l.x0 + 8 * s;
  l.text_right = l.text_x + l.text_width;
  return l;
}

// A row's value at the right: large when it fits beside the label, else
// small, else cut with "..".
void DrawValue(uint32_t* pixels, int width, int height, const MenuLayout& l, const std::string& label,
               std::string value, uint32_t colour, float label_y) {
  const float s = l.s;
  const float room_left = l.text_width - float(label.size()) * 12 * s - 6 * s;
  if (float(value.size()) * 12 * s <= room_left) {
    DrawText(pixels, width, height, value, colour, l.text_right - float(value.size()) * 12 * s, label_y, 2 * s);
    return;
  }
  if (float(value.size()) * 6 * s > room_left) {
    size_t keep = value.size() - 1;
    while (keep >= 2 && float(keep + 2) * 6 * s > room_left) keep--;
    value.resize(keep >= 2 ? keep : 1);
    value += "..";
  }
  DrawText(pixels, width, height, value, colour, l.text_right - float(value.size()) * 6 * s, label_y + 4 * s, s);
}

// The visible rows from y on, the cursor's highlighted; y ends below the
// last, and the cursor's help is returned.
std::string DrawRows(const Menu& menu, const MenuLayout& l, uint32_t* pixels, int width, int height, float& y) {
  const float s = l.s;
  std::string label, value, help, cursor_help;
  uint32_t colour;
  for (int i = l.first; i < l.first + l.visible; i++) {
    const MenuRow& row = menu.rows[i];
    if (row.gap && i != l.first) {
      ScaleRect(pixels, width, height, l.text_x, l.text_right, y + 4 * s, y + 5 * s, 185, 255 * 70);
      y += 9 * s;
    }
    if (i == menu.cursor) {
      ScaleRect(pixels, width, height, l.x0 + 4 * s, l.x0 + l.panel_width - 4 * s, y, y + l.row_height, 215,
                255 * 40);
    }
    MenuRowText(menu, row, label, value, colour, help);
    if (i == menu.cursor) cursor_help = help;
    const float label_y = y + (l.row_height - 14 * s) / 2;
    DrawText(pixels, width, height, label, kMenuWhite, l.text_x, label_y, 2 * s);
    if (!value.empty()) DrawValue(pixels, width, height, l, label, value, colour, label_y);
    y += l.row_height;
  }
  return cursor_help;
}

}  // namespace

void Menu::Draw(uint32_t* pixels, int width, int height) const {
  if (rows.empty() || !pixels || width <= 0 || height <= 0) return;
  const std::string key =
      "Up/Down: choose   Left/Right or " + config.confirm_key + ": change   " + config.close_key + ": close";
  const MenuLayout l = LayOut(*this, key, width, height);
  const float s = l.s;

  const Span panel_xs(l.x0, l.x0 + l.panel_width, width), panel_ys(l.y0, l.y0 + l.panel_height, height);
  DarkenAround(pixels, width, height, panel_xs, panel_ys);
  FillRect(pixels, width, panel_xs, panel_ys, kMenuPanel);
  DrawText(pixels, width, height, page.empty() ? std::string("Menu") : page, kMenuWhite, l.text_x, l.y0 + 8 * s,
           2 * s);
  if (l.count > l.capacity) {
    const std::string position = std::to_string(cursor + 1) + " of " + std::to_string(l.count);
    DrawText(pixels, width, height, position, kMenuGrey, l.text_right - float(position.size()) * 6 * s,
             l.y0 + 12 * s, s);
  }

  float y = l.y0 + 30 * s;
  const std::string cursor_help = DrawRows(*this, l, pixels, width, height, y);

  const float help_y = y + 8 * s;
  if (!status.empty())
    DrawLines(pixels, width, height, status, l.per_line, kMenuWhite, l.text_x, help_y, s);
  else
    DrawLines(pixels, width, height, cursor_help, l.per_line, kMenuGrey, l.text_x, help_y, s);
  DrawLines(pixels, width, height, key, l.per_line, kMenuGrey, l.text_x, help_y + l.body * s + 4 * s, s);
}

}  // namespace recomp

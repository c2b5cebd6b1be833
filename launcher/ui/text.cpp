#include <algorithm>
#include <cmath>
#include <vector>

#include "imgui_internal.h"
#include "launcher/ui/state.h"
#include "launcher/ui/ui.h"

namespace ui {

namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // U+2026

// bytes 0x80-0xBF continue a UTF-8 character; any other byte starts one, so
// a file name that is not valid UTF-8 is still cut between whole bytes
bool Continues(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

void text(std::string_view s, Font font, float size, ImU32 colour, float wrap) {
  push_font(font, size);
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  if (wrap > 0) {
    ImGui::PushTextWrapPos(ImGui::GetCursorPos().x + wrap);
    ImGui::TextUnformatted(s.data(), s.data() + s.size());
    ImGui::PopTextWrapPos();
  } else {
    ImGui::TextUnformatted(s.data(), s.data() + s.size());
  }
  ImGui::PopStyleColor();
  pop_font();
}

ImVec2 text_size(std::string_view s, Font font, float size, float wrap) {
  push_font(font, size);
  const ImVec2 measured = ImGui::CalcTextSize(s.data(), s.data() + s.size(), false, wrap > 0 ? wrap : -1.0f);
  pop_font();
  return measured;
}

float centred_text_top(float top, float box_points) {
  return std::round(top + (px(box_points) - ImGui::GetFontSize()) * 0.5f);
}

void draw_text(ImVec2 pos, ImU32 colour, const char* begin, const char* end) {
  ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), ImGui::GetFontSize(), pos, colour, begin, end);
}

void gap(float points) { ImGui::Dummy(ImVec2(0, px(points))); }

std::string fit_start_by(std::string_view s, float max_width,
                         const std::function<float(std::string_view)>& width) {
  if (width(s) <= max_width) return std::string(s);
  // The candidates are the ellipsis and a tail of the text, each tail a
  // character shorter than the one before; a shorter tail is never wider.
  // The longest tail that fits is found from the end: tails of 1, 2, 4, ...
  // characters until one is too wide, then halving between the last two, so
  // the work follows the width shown, not the text's length.
  std::vector<size_t> starts;  // starts[k]: where the tail of k + 1 characters starts
  size_t at = s.size();
  auto tail_starts = [&](size_t characters) {
    while (starts.size() < characters && at > 0) {
      do at--;
      while (at > 0 && Continues(s[at]));
      if (at == 0) break;  // the whole text is no candidate
      starts.push_back(at);
    }
    return starts.size() >= characters;
  };
  std::string candidate;
  auto fits = [&](size_t characters) {
    candidate.assign(kEllipsis);
    candidate.append(s.substr(starts[characters - 1]));
    return width(candidate) <= max_width;
  };
  // tail lengths in characters: the longest known to fit, the shortest known not to
  size_t fitting = 0, too_wide = 0;
  for (size_t characters = 1; tail_starts(characters) && fits(characters); characters *= 2) fitting = characters;
  // past the last tail there is none: as good as too wide
  too_wide = fitting == 0 ? 1 : std::min(fitting * 2, starts.size() + 1);
  while (too_wide - fitting > 1) {
    const size_t middle = fitting + (too_wide - fitting) / 2;
    if (fits(middle)) {
      fitting = middle;
    } else {
      too_wide = middle;
    }
  }
  if (fitting == 0) return std::string(kEllipsis);
  candidate.assign(kEllipsis);
  candidate.append(s.substr(starts[fitting - 1]));
  return candidate;
}

std::string fit_start(std::string_view s, Font font, float size, float max_width) {
  push_font(font, size);
  std::string fitted = fit_start_by(s, max_width, [](std::string_view candidate) {
    return ImGui::CalcTextSize(candidate.data(), candidate.data() + candidate.size()).x;
  });
  pop_font();
  return fitted;
}

}  // namespace ui

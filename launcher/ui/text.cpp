#include <cmath>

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
  std::string candidate;
  size_t from = 0;
  while (from < s.size()) {
    from++;
    while (from < s.size() && Continues(s[from])) from++;
    candidate.assign(kEllipsis);
    candidate.append(s.substr(from));
    if (width(candidate) <= max_width) return candidate;
  }
  return std::string(kEllipsis);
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

#include <algorithm>
#include <cmath>

#include "imgui_internal.h"
#include "launcher/ui/state.h"
#include "launcher/ui/ui.h"

namespace ui {

namespace {

// the open card's width; outside a card, what is left of the window's width
float CardWidth() {
  const OpenCard& card = kit().card;
  return card.open ? card.width : ImGui::GetContentRegionAvail().x;
}

}  // namespace

void page_title(std::string_view title, std::string_view intro, float content_width) {
  const Palette& p = palette();
  text(title, Font::semibold, 28, p.text);
  if (!intro.empty()) {
    gap(8);
    text(intro, Font::regular, 15, p.text_dim, std::min(px(620), content_width));
  }
  gap(26);
}

void heading(std::string_view s) {
  text(s, Font::semibold, 12.5f, palette().text_dim);
  gap(10);
}

void begin_card(float content_width) {
  OpenCard& card = kit().card;
  card.open = true;
  card.draw_list = ImGui::GetWindowDrawList();
  card.corner = ImGui::GetCursorScreenPos();
  card.width = content_width;
  // content in front, the background added behind it when the card closes
  card.draw_list->ChannelsSplit(2);
  card.draw_list->ChannelsSetCurrent(1);
}

void end_card() {
  OpenCard& card = kit().card;
  if (!card.open) return;
  const float bottom = ImGui::GetCursorScreenPos().y;
  card.draw_list->ChannelsSetCurrent(0);
  if (bottom > card.corner.y) {
    card.draw_list->AddRectFilled(card.corner, ImVec2(card.corner.x + card.width, bottom), palette().card, px(14));
  }
  card.draw_list->ChannelsMerge();
  card = OpenCard();
}

void divider() {
  const float width = CardWidth();
  // whole pixels, never scaled again
  const float thickness = std::max(1.0f, std::floor(scale()));
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(at.x + px(18), at.y), ImVec2(at.x + width - px(18), at.y + thickness),
                                            palette().border);
  ImGui::Dummy(ImVec2(width, thickness));
}

void row(std::string_view title, std::string_view second, float control_width, float control_height,
         const std::function<void()>& control) {
  const float width = CardWidth();
  const Palette& p = palette();
  const ImVec2 corner = ImGui::GetCursorScreenPos();
  ImGui::SetCursorScreenPos(corner + ImVec2(px(18), px(14)));
  ImGui::BeginGroup();
  // a row too narrow for its control still wraps its text, word by word
  const float wrap = std::max(1.0f, width - 2 * px(18) - px(control_width) - px(24));
  text(title, Font::regular, 14, p.text, wrap);
  if (!second.empty()) {
    gap(3);
    text(second, Font::regular, 12.5f, p.text_dim, wrap);
  }
  ImGui::EndGroup();
  const float bottom = ImGui::GetItemRectMax().y + px(14);

  // the control is centred on the text block, whatever its own height
  const float top = corner.y + std::round((bottom - corner.y - px(control_height)) * 0.5f);
  ImGui::SetCursorScreenPos(ImVec2(corner.x + width - px(18) - px(control_width), top));
  if (control) control();

  ImGui::SetCursorScreenPos(ImVec2(corner.x, bottom));
  ImGui::Dummy(ImVec2(width, 0));
}

}  // namespace ui

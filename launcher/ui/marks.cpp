/*
 * Draws small icons straight onto the current window's draw list, without adding a layout item, so
 * callers reserve the space themselves. The three line marks take their extent in pixels, while
 * their stroke goes through px() and follows the display scale. The die is built from filled
 * shapes in proportion to its size, painted back to front: body, shadow, face, pips.
 */
#include <cmath>

#include "imgui_internal.h"
#include "launcher/ui/state.h"
#include "launcher/ui/ui.h"

namespace ui {

void chevron(ImVec2 centre, float size, ImU32 colour, bool down) {
  // The sign picks the direction, since screen y grows downward: size 8 with down gives 2, so the
  // ends sit 2 above the centre and the tip 2 below.
  const float quarter = down ? size * 0.25f : -size * 0.25f;
  const ImVec2 points[3] = {
      ImVec2(centre.x - size * 0.5f, centre.y - quarter),
      ImVec2(centre.x, centre.y + quarter),
      ImVec2(centre.x + size * 0.5f, centre.y - quarter),
  };
  ImGui::GetWindowDrawList()->AddPolyline(points, 3, colour, ImDrawFlags_None, px(1.6f));
}

void cross_mark(ImVec2 centre, float size, ImU32 colour) {
  const float a = 0.45f * size;
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->AddLine(ImVec2(centre.x - a, centre.y - a), ImVec2(centre.x + a, centre.y + a), colour, px(1.8f));
  draw->AddLine(ImVec2(centre.x - a, centre.y + a), ImVec2(centre.x + a, centre.y - a), colour, px(1.8f));
}

void check_mark(ImVec2 centre, float size, ImU32 colour) {
  const float h = size * 0.5f;
  const ImVec2 points[3] = {
      ImVec2(centre.x - h, centre.y),
      ImVec2(centre.x - 0.3f * h, centre.y + 0.65f * h),
      ImVec2(centre.x + h, centre.y - 0.6f * h),
  };
  ImGui::GetWindowDrawList()->AddPolyline(points, 3, colour, ImDrawFlags_None, px(1.8f));
}

void die(ImVec2 corner, float size) {
  ImDrawList* draw = ImGui::GetWindowDrawList();

  // the body: a rounded square, pink at the top to deep pink at the bottom
  const int first_vertex = draw->VtxBuffer.Size;
  draw->AddRectFilled(corner, corner + ImVec2(size, size), IM_COL32_WHITE, 0.215f * size);
  // This replaces the colour of just the vertices added since first_vertex and keeps their alpha,
  // so the smoothed edge survives.
  ImGui::ShadeVertsLinearColorGradientKeepAlpha(draw, first_vertex, draw->VtxBuffer.Size, corner,
                                                corner + ImVec2(0, size), IM_COL32(0xFF, 0x6F, 0xB4, 255),
                                                IM_COL32(0xD4, 0x14, 0x6F, 255));

  // the face: a rounded square turned 14 degrees clockwise (screen y runs down)
  const float a = 0.285f * size;
  const float r = 0.48f * a;
  const ImVec2 centre = corner + ImVec2(size * 0.5f, size * 0.5f);
  const float turn = 14.0f * IM_PI / 180.0f;
  const float cos_turn = std::cos(turn);
  const float sin_turn = std::sin(turn);
  auto place = [&](ImVec2 local) {
    return centre + ImVec2(local.x * cos_turn - local.y * sin_turn, local.x * sin_turn + local.y * cos_turn);
  };
  const float inner = a - r;
  // The order must match the quadrants swept below: c = 0 covers 0 to 90 degrees around (inner,
  // inner). Another order would make the outline cross itself.
  const ImVec2 corner_centres[4] = {ImVec2(inner, inner), ImVec2(-inner, inner), ImVec2(-inner, -inner),
                                    ImVec2(inner, -inner)};
  ImVec2 face[28];
  for (int c = 0; c < 4; c++) {
    // Seven points 15 degrees apart include both ends of the quarter arc, hence 4 * 7 = 28 points.
    for (int i = 0; i < 7; i++) {
      const float angle = (90.0f * c + 15.0f * i) * IM_PI / 180.0f;
      face[c * 7 + i] = place(corner_centres[c] + ImVec2(r * std::cos(angle), r * std::sin(angle)));
    }
  }
  ImVec2 shadow[28];
  // Shifted after the turn, so the shadow falls straight down the screen.
  for (int i = 0; i < 28; i++) shadow[i] = face[i] + ImVec2(0, 0.035f * size);
  draw->AddConvexPolyFilled(shadow, 28, IM_COL32(0x6A, 0x00, 0x35, 70));
  draw->AddConvexPolyFilled(face, 28, IM_COL32(0xFA, 0xF9, 0xFC, 255));

  // three pips on the diagonal
  const float q = 0.52f * a;
  const ImVec2 pips[3] = {ImVec2(-q, -q), ImVec2(0, 0), ImVec2(q, q)};
  for (const ImVec2& pip : pips) draw->AddCircleFilled(place(pip), 0.063f * size, IM_COL32(0x1B, 0x1B, 0x26, 255), 24);
}

}  // namespace ui

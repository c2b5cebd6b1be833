/*
 * Keeps two process-wide lists, text lines and boxes, and takes a newly given one only when it
 * differs from what is stored. Both setters share one template, which compares the lists element
 * by element with the matching Same overload. The getters return references to the stored lists,
 * so a reference held by a caller shows later changes too.
 */
#include "recomp/hud.h"

#include <algorithm>
#include <utility>

namespace kbx2recomp {

namespace {

std::vector<HudLine>& Lines() {
  static std::vector<HudLine> lines;
  return lines;
}

std::vector<HudBox>& BoxList() {
  static std::vector<HudBox> boxes;
  return boxes;
}

// floats compared as floats: a NaN never equals, so such a line is replaced
bool Same(const HudLine& a, const HudLine& b) {
  return a.x == b.x && a.y == b.y && a.align == b.align && a.text == b.text;
}

bool Same(const HudBox& a, const HudBox& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height && a.red == b.red &&
         a.green == b.green && a.blue == b.blue && a.opacity == b.opacity;
}

template <typename T>
void Replace(std::vector<T>& current, std::vector<T>&& given) {
  // The sizes are compared first because std::equal reads as many elements from given as current
  // holds.
  if (current.size() == given.size() && std::equal(current.begin(), current.end(), given.begin(),
                                                   [](const T& a, const T& b) { return Same(a, b); }))
    return;
  current = std::move(given);
}

}  // namespace

void SetHud(std::vector<HudLine> lines) { Replace(Lines(), std::move(lines)); }
void SetBoxes(std::vector<HudBox> boxes) { Replace(BoxList(), std::move(boxes)); }
const std::vector<HudLine>& Hud() { return Lines(); }
const std::vector<HudBox>& Boxes() { return BoxList(); }

}  // namespace kbx2recomp

#include "launcher/blob/blob.h"
#include "launcher/ui/state.h"
#include "launcher/ui/ui.h"

namespace ui {

void load_fonts() {
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  atlas->Clear();
  KitState& k = kit();
  const char* names[2] = {"font_regular", "font_semibold"};
  for (int face = 0; face < 2; face++) {
    const launcher::Blob data = launcher::blob(names[face]);
    k.fonts[face] = nullptr;
    if (!data.data || data.size == 0) continue;
    ImFontConfig config;
    // the data is the program's own constant bytes: never freed or written
    config.FontDataOwnedByAtlas = false;
    config.OversampleH = 2;
    config.OversampleV = 2;
    k.fonts[face] = atlas->AddFontFromMemoryTTF(const_cast<unsigned char*>(data.data), static_cast<int>(data.size),
                                                14.0f, &config);
  }
}

// a null face keeps Dear ImGui's current one and changes only the size
void push_font(Font font, float size) { ImGui::PushFont(kit().fonts[font == Font::semibold ? 1 : 0], size); }

void pop_font() { ImGui::PopFont(); }

}  // namespace ui

// The model viewer's picture after each frame: the board's own picture,
// drawn with the fighters left out, is the background (or it is painted
// white or black); the character is drawn a second time alone, its pixels
// marked, and laid over it grown or shrunk about a point; at its own size
// the stage's foreground may cover it as in a fight. Then the animation's
// name, the colour editor's panel, and where player 1 stands for the next
// frame.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "game/colour_editor.h"
#include "game/model_viewer.h"
#include "game/model_viewer_state.h"
#include "game/services.h"
#include "game/widescreen.h"
#include "recomp/game.h"
#include "recomp/game_ram.h"
#include "recomp/hud.h"
#include "recomp/ram_words.h"

namespace kbx2recomp {

namespace {

constexpr uint32_t kMarked = 0x80000000u;
constexpr uint32_t kColour = 0x00FFFFFF;
constexpr uint32_t kWhitePixel = 0x00FFFFFF, kBlackPixel = 0x00000000;
constexpr uint32_t kObjectsOnly = 1, kAllLayers = 15;
// the large sizes put the point this far above player 1's feet at the centre
constexpr int32_t kLargeRise = 56;
constexpr int32_t kFeetRow = 239;  // the camera's y less a player's y, plus this, is its picture row
constexpr float kNameX = 0.5f, kNameY = 0.04f;
constexpr const char* kListLetters[4] = {"", "A", "B", "C"};

std::vector<uint32_t> character_pixels;
std::vector<uint32_t> foreground_pixels;
std::vector<int32_t> source_columns;
// the viewer's object test is in the video: taken out once the viewer stops
bool video_set = false;

int32_t Palette(uint16_t attribute) { return attribute & 0x1F; }

void Render(Machine& machine, std::vector<uint32_t>& pixels, uint32_t layers, uint8_t mark, Video::ObjectTest hide) {
  Video& video = machine.video;
  const size_t width = size_t(machine.width);
  pixels.resize(width * kPictureRows);
  video.layers = layers;
  video.mark = mark;
  video.hide = hide;
  for (int32_t row = 0; row < kPictureRows; row++) video.RenderLine(row, pixels.data() + size_t(row) * width);
}

// Step 10: the character buffer laid over the picture.
void LayOver(Machine& machine, int32_t e, bool large, bool foreground) {
  const ModelViewerState& v = TheModelViewer();
  const int32_t w = machine.width;
  const int32_t s = colours::EditorShift();
  const int32_t cy = large ? kPictureRows / 2 : v.anchor_y;
  const int32_t cx = large ? w / 2 : v.anchor_x;
  const int32_t oy = large ? v.anchor_y - kLargeRise : v.anchor_y;
  source_columns.resize(size_t(w));
  for (int32_t c = 0; c < w; c++) source_columns[size_t(c)] = Scaled(c + s - cx, e) + v.anchor_x;
  uint32_t* pic = machine.picture.data();
  for (int32_t r = 0; r < kPictureRows; r++) {
    const int32_t sy = Scaled(r - cy, e) + oy;
    if (sy < 0 || sy >= kPictureRows) continue;
    const uint32_t* source = character_pixels.data() + size_t(sy) * size_t(w);
    // (the stage's front exists only when it is drawn in front)
    const uint32_t* front = foreground ? foreground_pixels.data() + size_t(sy) * size_t(w) : nullptr;
    uint32_t* out = pic + size_t(r) * size_t(w);
    for (int32_t c = 0; c < w; c++) {
      const int32_t sx = source_columns[size_t(c)];
      if (sx < 0 || sx >= w) continue;
      const uint32_t p = source[sx];
      if (!(p & kMarked)) continue;
      // something of the stage in front of the character covers it there
      out[c] = foreground && ((front[sx] ^ p) & kColour) ? front[sx] : p & kColour;
    }
  }
}

void ShowName() {
  ModelViewerState& v = TheModelViewer();
  if (v.shown_list == 0 || v.name_timer <= 0) {
    SetHud({});
    return;
  }
  v.name_timer--;
  char text[16];
  std::snprintf(text, sizeof text, "%s%d", kListLetters[v.shown_list & 3], v.shown_index);
  SetHud({HudLine{kNameX, kNameY, 0, text}});
}

void SetAnchors() {
  ModelViewerState& v = TheModelViewer();
  const auto word = [](uint32_t address) { return int32_t(int16_t(RamWord(address))); };
  v.anchor_x = word(kPlayerX) + WideStage() - word(kCameraX);
  v.anchor_y = word(kCameraY) - word(kPlayer1Y) + kFeetRow;
}

}  // namespace

int32_t Scaled(int32_t d, int32_t e) {
  if (d >= 0) return (4 * d + 2) / e;
  return -((4 * -d - 3 + e) / e);
}

bool CharacterAlone(uint32_t code, uint16_t attribute) {
  if (IsShadow(code, attribute)) return false;
  const int32_t palette = Palette(attribute);
  if (palette >= 5 && palette <= 15) return ThePanel(code, attribute);
  return true;
}

bool StageInFront(uint32_t code, uint16_t attribute) {
  const int32_t palette = Palette(attribute);
  return ThePanel(code, attribute) || (palette >= 16 && palette <= 21);
}

void ModelFrame(Machine& machine) {
  ModelViewerState& v = TheModelViewer();
  Video& video = machine.video;
  if (!v.running) {
    if (video_set) {
      video.hide = nullptr;
      video_set = false;
    }
    return;
  }
  if (v.booting) return;
  if (RamWord(kGameVariables) == 0) {  // the board was reset
    StopModel();
    return;
  }
  if (std::clamp(FeatureValue("model_character"), 0, kCharacterChoices - 1) != v.character_choice ||
      std::clamp(FeatureValue("model_background"), 0, kBlack) != v.background_choice) {
    StartModelViewer(machine);
    return;
  }
  video.hide = NotTheStage;  // for the next frame's own picture
  video_set = true;
  const uint32_t layers = video.layers;
  const uint8_t mark = video.mark;
  const Video::ObjectTest hide = video.hide;
  Render(machine, character_pixels, kObjectsOnly, 1, CharacterAlone);
  const int32_t size_value = FeatureValue("model_size");
  const int32_t size = std::clamp(size_value, 0, 12);
  const bool foreground = size_value <= 0 && v.background_choice < kWhite && colours::EditorShift() == 0 &&
                          FeatureValue("model_foreground") == 0;
  if (foreground) Render(machine, foreground_pixels, kAllLayers, 0, StageInFront);
  video.layers = layers;
  video.mark = mark;
  video.hide = hide;
  const size_t count = size_t(machine.width) * kPictureRows;
  if (v.background_choice == kWhite) std::fill_n(machine.picture.begin(), count, kWhitePixel);
  if (v.background_choice == kBlack) std::fill_n(machine.picture.begin(), count, kBlackPixel);
  LayOver(machine, kSizeDivisors[size], size >= kLargeFirst && size <= kLargeLast, foreground);
  ShowName();
  colours::EditorFrame(machine);
  SetAnchors();
}

}  // namespace kbx2recomp

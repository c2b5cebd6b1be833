// The launcher's drawing kit, on top of Dear ImGui: two fixed palettes, one
// display scale for every length, a style without padding or spacing of its
// own (all layout is explicit), two faces of Inter, animated hover, press and
// selection states that ask for frames only while they move, the widgets and
// the page pieces (titles, cards, rows).
//
// Units: every length argument is in points unless it says pixels; px() turns
// points into whole pixels with the display scale. Font sizes are unscaled
// points; Dear ImGui scales them through the style. Colours are Dear ImGui's
// packed 32-bit values (red in the lowest byte, alpha in the highest).
//
// Frames: begin_frame() before ImGui::NewFrame(), then draw with the kit, then
// render; animating() afterwards says whether another frame must follow at
// once. Everything runs on the main thread; the kit's state is process-wide.
// Functions that draw or lay out need a Dear ImGui frame; set_dark, dark,
// palette, scale, px, ease_out, mix, fade, begin_frame, request_frames and
// animating may also be called outside one.
//
// Widgets report a press through their result; the caller changes its own
// state. Each interactive widget keys its animated values by its Dear ImGui id
// plus a small offset (listed per widget); callers picking their own keys for
// animate() must stay clear of those.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "imgui.h"

struct ImRect;

namespace ui {

// The theme's colours, light and dark alike.
struct Palette {
  ImU32 background;     // window and page background; the renderer's clear colour
  ImU32 sidebar;        // the sidebar's background
  ImU32 card;           // cards on the pages
  ImU32 text;           // main text
  ImU32 text_dim;       // secondary text, chevrons, the magnifier
  ImU32 text_faint;     // input hints, the scrollbar grab
  ImU32 border;         // hairlines, dividers, borders
  ImU32 control;        // fill of secondary buttons, rows, boxes, chips, keycaps, bar tracks
  ImU32 control_hover;  // a hovered or open control, a selected row
  ImU32 track;          // track of a toggle that is off
  ImU32 primary_fill;   // primary buttons, a toggle that is on
  ImU32 primary_hover;  // a hovered primary button
  ImU32 on_primary;     // text on primary_fill; the knob of a toggle that is on
  ImU32 accent;         // focus ring, waiting outline and text, progress fill
  ImU32 accent_soft;    // text selection, a chip waiting for input
  ImU32 danger;         // errors
  ImU32 success;        // success marks
  ImU32 shade;          // dimming behind modal popups
};

// The two faces; any value but semibold draws the regular face.
enum class Font : int { regular = 0, semibold = 1 };

// The kind of a button.
enum class Kind : int { primary = 0, secondary = 1, quiet = 2 };

// palette.cpp: the theme and colour arithmetic.
void set_dark(bool dark);          // colours read afterwards follow; apply_style restyles Dear ImGui
bool dark();
const Palette& palette();          // the dark or the light palette
ImU32 mix(ImU32 a, ImU32 b, float t);  // per channel a + (b - a) * t, t not clamped
ImU32 fade(ImU32 colour, float factor);  // alpha multiplied by factor

// style.cpp: the display scale and the Dear ImGui style.
float scale();
float px(float points);            // round(points * scale), halves away from zero
void apply_style(float scale);     // stores the scale; the style is built afresh each call

// fonts.cpp: the two embedded faces.
void load_fonts();                 // once, after the context exists and before the first frame
void push_font(Font font, float size);
void pop_font();

// clock.cpp: the frame clock, frame requests and animated values.
void begin_frame(float seconds);   // seconds since the previous frame; capped at 0.1
float time_step();                 // this frame's, as capped
void request_frames(int frames);   // at least this many further frames
bool animating();                  // the frame just drawn must be followed by another
// Moves the key's value toward target at rate per second and returns it; the
// first use of a key returns the target settled. Within 0.002 it snaps.
float animate(uint32_t key, float target, float rate);
void set_value(uint32_t key, float value);  // at once, and the frame counts as animating
float ease_out(float t);           // 1 - (1 - t)^3 with t clamped to 0..1

// text.cpp: text items and measuring.
// One layout item; wrapped at `wrap` pixels from the cursor when wrap > 0.
void text(std::string_view s, Font font, float size, ImU32 colour, float wrap = 0);
// The size s takes (a "##" suffix included); wrapped at `wrap` pixels when wrap > 0.
ImVec2 text_size(std::string_view s, Font font, float size, float wrap = 0);
void gap(float points);            // an empty item px(points) high
// s when it fits in max_width pixels; otherwise its end behind "…", cut only
// between characters, or "…" alone when nothing fits. The end stays visible.
std::string fit_start(std::string_view s, Font font, float size, float max_width);
// fit_start with the width of each candidate given by `width` (text.cpp; the
// rule without Dear ImGui, for tests and the fuzz target).
std::string fit_start_by(std::string_view s, float max_width,
                         const std::function<float(std::string_view)>& width);

// focus.cpp: navigation focus and the step every interactive widget shares.
void focus_item();                 // the item drawn last takes the focus, ring shown
void focus_next_item();            // the next focusable widget of this frame takes it
void show_focus();                 // makes the navigation cursor (focus ring) visible
bool focus_shown();
bool gamepad_in_use();             // cursor visible and the last navigation came from a gamepad
// Declares rect to the layout and adds the item; hovered and held may be
// null. A disabled item is never hovered, held or pressed; an item that is
// not focusable is kept out of keyboard and gamepad navigation.
bool add_item(const ImRect& rect, ImGuiID id, bool enabled, bool focusable, bool* hovered, bool* held);
// The focus ring around rect (corner radius in pixels), outside the widget or
// inside it, when the last item has the visible navigation focus.
void focus_ring(const ImRect& rect, ImGuiID id, float radius, bool inside);
// The ring's thickness and its offset from the widget's edge, in pixels
// (focus.cpp; negative offsets lie inside).
float focus_ring_thickness();
float focus_ring_offset(bool inside);

// buttons.cpp: pressable widgets.
// A pill: width is a minimum (40 pt wider than the label at least); the label
// is shown up to a "##". Keys: id+1 hovered, id+2 held.
bool button(const char* label, Kind kind, float width, bool enabled, float height);
// A 42 x 24 switch; the caller flips its value on a press. Keys: id+1 on, id+2 hovered.
bool toggle(const char* label, bool on);
// A sidebar row, width x 36; the whole label is shown (scope ids with
// ImGui::PushID). Keys: id+1 hovered, id+2 selected.
bool nav_item(const char* label, bool selected, float width, bool focusable);
// A selectable row, width in pixels x 34 pt; the whole label is shown.
// Keys: id+1 hovered, id+2 selected.
bool list_item(const char* label, bool selected, float width_pixels);
// A binding of one action, width x 34; a waiting chip cannot be pressed.
// rect receives the chip's rectangle first. Keys: id+1 hovered, id+2 waiting.
bool key_chip(const char* label, const char* text, bool waiting, float width, ImRect& rect);

// fields.cpp: the dropdown and the search box.
// A box width x 36 with a popup list (id+7) at most 320 pt high; true when a
// row set current. Keys: id+1 open or hovered, id+8 the popup's appearance.
bool dropdown(const char* label, const std::vector<std::string>& items, int& current, float width);
// A text field in a box width x 36 with a clear button (id+2, out of
// navigation); Escape empties it, the gamepad's B leaves it. True when the
// text changed. Keys: id+1 editing or hovered. Afterwards Dear ImGui's last
// item is the text field (or the clear button), not the whole box.
bool search_box(const char* label, char* buffer, std::size_t size, const char* hint, float width);

// indicators.cpp: items that show, not take, input.
float keycap(const char* text);    // a key name in a cap; returns its width in pixels
void separator(float width);       // a hairline
// A bar width x height filled to fraction (0..1) in accent, animated under key.
void progress_bar(uint32_t key, float fraction, float width, float height);
void spinner(ImVec2 centre, float radius, ImU32 colour);  // pixels; keeps frames coming

// marks.cpp: vector marks on the current window's draw list, sizes in pixels.
void chevron(ImVec2 centre, float size, ImU32 colour, bool down);
void cross_mark(ImVec2 centre, float size, ImU32 colour);
void check_mark(ImVec2 centre, float size, ImU32 colour);
void die(ImVec2 corner, float size);  // the die icon, in its own colours

// page.cpp: page titles, headings, cards and setting rows. Widths handed in
// here are the page's content width in pixels.
// The title (semibold 28), the intro when not empty (regular 15, wrapped at
// 620 pt or the content width), then 26 pt of space.
void page_title(std::string_view title, std::string_view intro, float content_width);
// A small heading (semibold 12.5, text_dim; callers write it in capitals), then 10 pt.
void heading(std::string_view text);
// A card at the cursor, content_width wide; its background is drawn behind
// its content by end_card. Cards do not nest.
void begin_card(float content_width);
void end_card();
// A hairline between two rows of the open card (never before the first row
// or after the last).
void divider();
// A setting row of the open card: the title (and the second line when not
// empty) at the left, wrapped to leave room for a control of control_width x
// control_height points, which `control` draws at the cursor it is given,
// centred on the text block. The row is the text block plus 14 pt above and
// below, whatever the control's height. control may be empty.
void row(std::string_view title, std::string_view second, float control_width, float control_height,
         const std::function<void()>& control);

}  // namespace ui

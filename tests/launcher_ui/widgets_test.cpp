// The kit's widgets under scripted input (mouse, keys, gamepad keys through
// Dear ImGui's io events), drawn by SDL's software renderer and read back.
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tests/launcher_ui/kit_screen.h"

namespace {

using ui_screen::opaque;

// within one step of each channel: the renderer's blending rounds
bool Near(uint32_t a, uint32_t b, int tolerance = 2) {
  // Shifts 0, 8 and 16 cover the three colour channels; the top byte is left out, so two pixels
  // that differ in alpha alone count as equal.
  for (int shift = 0; shift < 24; shift += 8) {
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
  }
  return true;
}

// The colour expected where `colour` was drawn at `alpha` over `background`. Both get a full alpha
// byte first, so the mix weighs the colour channels alone.
uint32_t Over(uint32_t colour, uint32_t background, float alpha) {
  return opaque(ui::mix(background | 0xFF000000u, colour | 0xFF000000u, alpha));
}

// the bounding box of pixels of one colour inside a rectangle; empty when none
ImRect Ink(ui_screen::Screen& screen, const ImRect& inside, uint32_t colour) {
  // The box starts inside out, so the first Add sets both corners. If no pixel matches, Min.x
  // stays at FLT_MAX, and callers tell "nothing found" by Min.x lying right of Max.x.
  ImRect found(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
  for (int y = int(inside.Min.y); y < int(inside.Max.y); y++) {
    for (int x = int(inside.Min.x); x < int(inside.Max.x); x++) {
      // The wide tolerance of 40 also takes in pixels slightly blended at glyph edges. Points are
      // whole pixel positions, so ink in columns 10 to 14 gives a width of 4, not 5.
      if (Near(screen.pixel(x, y), opaque(colour), 40)) found.Add(ImVec2(float(x), float(y)));
    }
  }
  return found;
}

class KitWidgets : public KitScreen {};

TEST_F(KitWidgets, ButtonShowsAndCentresOnlyTheLabelBeforeHashes) {
  Open();
  ImRect box, plain;
  // The lambda holds the rectangles by reference and refills them on each run. Each must be read
  // directly after its own button, because ImGui reports the rectangle of the last item submitted.
  draw = [&] {
    ImGui::SetCursorScreenPos(ImVec2(20, 20));
    ui::button("Play##main", ui::Kind::primary, 0, true, 36);
    box = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    ImGui::SetCursorScreenPos(ImVec2(20, 100));
    ui::button("Go", ui::Kind::secondary, 130, true, 36);
    plain = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
  };
  Frames(2);
  float label = 0;
  // The label is measured within a frame, where ImGui's font state is set up. draw() runs in that
  // frame as well, so the pixels read afterwards still show both buttons.
  screen.frame([&] {
    draw();
    label = ui::text_size("Play", ui::Font::semibold, 14).x;
  });
  // Width 0 was passed, so the button sizes itself: the measured label plus 40, which is 20 on
  // each side as the label is centred.
  EXPECT_FLOAT_EQ(box.GetWidth(), 40 + label);
  EXPECT_FLOAT_EQ(box.GetHeight(), 36);
  EXPECT_FLOAT_EQ(plain.GetWidth(), 130);  // the width argument when wider
  // the ink of the label is "Play" alone, centred (the pill's round ends
  // show the background, which may be the label's colour)
  ImRect inner = box;
  // Half the height is the radius of the round ends: at 36 high, 18 pixels are cut from the left
  // and 18 from the right.
  inner.Min.x += box.GetHeight() / 2;
  inner.Max.x -= box.GetHeight() / 2;
  const ImRect ink = Ink(screen, inner, ui::palette().on_primary);
  ASSERT_LT(ink.Min.x, ink.Max.x);
  EXPECT_LE(ink.GetWidth(), label + 1);
  EXPECT_NEAR(ink.GetCenter().x, box.GetCenter().x, 2);
}

TEST_F(KitWidgets, PrimaryFillAndDisabledAtFortyPercent) {
  for (bool dark : {false, true}) {
    Open(1.0f, dark);
    ImRect on, off;
    draw = [&] {
      ImGui::SetCursorScreenPos(ImVec2(20, 20));
      ui::button("On", ui::Kind::primary, 200, true, 36);
      on = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
      ImGui::SetCursorScreenPos(ImVec2(20, 80));
      ui::button("Off", ui::Kind::primary, 200, false, 36);
      off = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    };
    // A pointer resting over a button could give it a hover colour, and the fill is compared
    // exactly below.
    screen.mouse_away();
    Frames(2);
    const ui::Palette& p = ui::palette();
    // left of the label, clear of the rounded end
    const int x = int(on.Min.x + 30);
    EXPECT_EQ(opaque(screen.pixel(x, int(on.GetCenter().y))), opaque(p.primary_fill)) << dark;
    // The x taken from the first button serves here too, since both start at 20 and are 200 wide.
    // The blended colour is compared with a tolerance because of rounding; the opaque fill above
    // must match exactly.
    EXPECT_TRUE(Near(screen.pixel(x, int(off.GetCenter().y)), Over(p.primary_fill, p.background, 0.4f)))
        << std::hex << screen.pixel(x, int(off.GetCenter().y));
    screen.close();
  }
}

TEST_F(KitWidgets, DisabledButtonIsNeitherPressedNorReachedByNavigation) {
  Open();
  ImGuiID ids[3] = {};
  int presses[3] = {};
  ImRect disabled;
  bool focus_first = true;
  draw = [&] {
    const char* labels[3] = {"First", "Second", "Third"};
    for (int i = 0; i < 3; i++) {
      ImGui::SetCursorScreenPos(ImVec2(20, 20 + 60 * float(i)));
      // The request goes to the next focusable item, so it is made just before the first button,
      // and in one frame alone. Repeating it would pull the focus back and spoil the arrow key
      // step.
      if (i == 0 && focus_first) {
        ui::focus_next_item();
        focus_first = false;
      }
      ids[i] = ImGui::GetID(labels[i]);
      presses[i] += ui::button(labels[i], ui::Kind::secondary, 200, i != 1, 36);
      if (i == 1) disabled = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    }
  };
  Frames(2);
  EXPECT_EQ(NavId(), ids[0]);
  Click(disabled.GetCenter());
  EXPECT_EQ(presses[1], 0);
  EXPECT_NE(ImGui::GetMouseCursor(), ImGuiMouseCursor_Hand);
  // A click hides the focus, so it is brought back before the arrow key. A single Down must then
  // go from First straight to Third.
  ui::show_focus();
  Press(ImGuiKey_DownArrow);
  EXPECT_EQ(NavId(), ids[2]);  // over the disabled one
  Press(ImGuiKey_Enter);
  EXPECT_EQ(presses[2], 1);
}

TEST_F(KitWidgets, TogglePressesOncePerClickReturnAndGamepadActivation) {
  Open();
  bool on = false;
  int presses = 0;
  ImRect track;
  bool focus = false;
  draw = [&] {
    ImGui::SetCursorScreenPos(ImVec2(40, 40));
    if (focus) {
      ui::focus_next_item();
      focus = false;
    }
    // toggle() reports the press and the caller flips the value. The flip reaches the widget in
    // the next frame, when `on` is passed again.
    if (ui::toggle("##muted", on)) {
      presses++;
      on = !on;
    }
    track = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
  };
  Frames(2);
  EXPECT_FLOAT_EQ(track.GetWidth(), 42);
  EXPECT_FLOAT_EQ(track.GetHeight(), 24);
  Click(track.GetCenter());
  EXPECT_EQ(presses, 1);
  EXPECT_TRUE(on);
  screen.mouse_away();
  // Raising the flag makes the next run of draw ask for the focus once, so that Enter and the
  // gamepad button reach the toggle without the mouse.
  focus = true;
  Frames(2);
  Press(ImGuiKey_Enter);
  EXPECT_EQ(presses, 2);
  Press(ImGuiKey_GamepadFaceDown);
  EXPECT_EQ(presses, 3);
  // Three flips from false: true by the click, false by Enter, true by the gamepad.
  EXPECT_TRUE(on);
  // settled on: the track is primary_fill and the knob sits at the right end
  screen.settle(draw);
  const ui::Palette& p = ui::palette();
  // The track runs from x 40 to 82. The sample at 46 lies left of the knob, and the one at 70 is
  // 12 in from the right, half the track's height, where the knob is centred.
  EXPECT_EQ(opaque(screen.pixel(int(track.Min.x + 6), int(track.GetCenter().y))), opaque(p.primary_fill));
  EXPECT_EQ(opaque(screen.pixel(int(track.Max.x - 12), int(track.GetCenter().y))), opaque(p.on_primary));
}

// The state of one dropdown between frames: `current` is the index the widget reads and changes,
// `changes` counts the frames that reported a choice, and `box` and `id` are refreshed on each
// draw.
struct DropdownCase {
  std::vector<std::string> items;
  int current = 0;
  int changes = 0;
  ImRect box;
  ImGuiID id = 0;
};

class KitDropdown : public KitScreen {
 protected:
  // The lambda keeps a reference to `d`, so the case must outlive every frame drawn after this
  // call.
  void Use(DropdownCase& d, bool focus_it) {
    focus = focus_it;
    draw = [this, &d] {
      ImGui::SetCursorScreenPos(ImVec2(20, 20));
      if (focus) {
        ui::focus_next_item();
        focus = false;
      }
      // Taken in the same window and ID scope as the dropdown, so the hash equals the widget's own
      // ID. IsOpen and Popup build on it.
      d.id = ImGui::GetID("##choice");
      d.changes += ui::dropdown("##choice", d.items, d.current, 190);
      d.box = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    };
  }
  bool IsOpen(const DropdownCase& d) const {
    // The dropdown opens its popup under its own ID plus 7. The offset here and in Popup must
    // match the widget's, or an open list would look closed.
    return ImGui::IsPopupOpen(d.id + 7, ImGuiPopupFlags_None);
  }
  ImGuiWindow* Popup(const DropdownCase& d) const {
    char name[20];
    // Dear ImGui names a popup's window after its ID in this form. Eight characters of prefix,
    // eight hex digits and the terminator make 17 bytes, which fit in 20. The lookup gives null if
    // no such window was created.
    std::snprintf(name, sizeof name, "##Popup_%08x", d.id + 7);
    return ImGui::FindWindowByName(name);
  }
  bool focus = false;
};

TEST_F(KitDropdown, OpenedByGamepadFocusesTheCurrentRowAndBClosesUnchanged) {
  Open();
  DropdownCase d;
  d.items = {"Off", "Low", "Medium", "High", "Highest"};
  d.current = 2;
  Use(d, true);
  Frames(2);
  ASSERT_EQ(NavId(), d.id);
  Press(ImGuiKey_GamepadFaceDown);
  ASSERT_TRUE(IsOpen(d));
  // The popup needs frames of its own to appear and put the focus on its current row before the
  // next button press.
  Frames(2);
  // the focused row is the current one: activating it keeps the choice
  Press(ImGuiKey_GamepadFaceDown);
  EXPECT_FALSE(IsOpen(d));
  EXPECT_EQ(d.current, 2);
  // Choosing the row that is already current still counts as a report, so the counter goes to 1
  // while the index stays 2.
  EXPECT_EQ(d.changes, 1);

  // B closes the list without a change
  Press(ImGuiKey_GamepadFaceDown);
  ASSERT_TRUE(IsOpen(d));
  Frames(2);
  // The focus moves to row 3 before B is pressed, which shows that moving through the list does
  // not itself alter the choice.
  Press(ImGuiKey_GamepadDpadDown);
  Press(ImGuiKey_GamepadFaceRight);
  EXPECT_FALSE(IsOpen(d));
  EXPECT_EQ(d.current, 2);
  EXPECT_EQ(d.changes, 1);

  // one row down and chosen
  Press(ImGuiKey_GamepadFaceDown);
  Frames(2);
  Press(ImGuiKey_GamepadDpadDown);
  Press(ImGuiKey_GamepadFaceDown);
  EXPECT_EQ(d.current, 3);
  EXPECT_EQ(d.changes, 2);
}

TEST_F(KitDropdown, OutOfRangeShowsAnEmptyBox) {
  Open();
  DropdownCase shown, empty;
  shown.items = empty.items = {"Wide", "Narrow"};
  // Index 7 lies outside the two items. The widget must neither read past the list nor correct the
  // caller's value, as the checks at the end confirm.
  empty.current = 7;
  ImRect shown_box, empty_box;
  int changes = 0;
  draw = [&] {
    ImGui::SetCursorScreenPos(ImVec2(20, 20));
    changes += ui::dropdown("##shown", shown.items, shown.current, 190);
    shown_box = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    ImGui::SetCursorScreenPos(ImVec2(20, 80));
    changes += ui::dropdown("##empty", empty.items, empty.current, 190);
    empty_box = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
  };
  screen.mouse_away();
  Frames(2);
  const uint32_t text = ui::palette().text;
  ImRect left = shown_box;
  left.Max.x -= 40;  // the chevron is text_dim, not text; keep it out anyway
  // Some text was found in the valid box. This also proves that the search can see text at all,
  // without which the empty result below would mean little.
  EXPECT_LT(Ink(screen, left, text).Min.x, left.Max.x);
  left = empty_box;
  left.Max.x -= 40;
  EXPECT_GT(Ink(screen, left, text).Min.x, left.Max.x);  // nothing drawn
  EXPECT_EQ(empty.current, 7);
  EXPECT_EQ(changes, 0);
}

TEST_F(KitDropdown, LongListScrollsInsideAPopupAsWideAsTheBox) {
  // The second scale shows that the popup's height limit and gap grow with the interface: 320 and
  // 6 at scale 1 become 480 and 9 at 1.5.
  for (float scale : {1.0f, 1.5f}) {
    Open(scale, false, 640, 900);
    DropdownCase d;
    for (int i = 0; i < 30; i++) d.items.push_back("Choice " + std::to_string(i));
    d.current = 25;
    Use(d, false);
    Frames(2);
    Click(d.box.GetCenter());
    ASSERT_TRUE(IsOpen(d));
    screen.settle(draw);
    ImGuiWindow* popup = Popup(d);
    ASSERT_NE(popup, nullptr);
    EXPECT_FLOAT_EQ(popup->Size.x, d.box.GetWidth());
    EXPECT_LE(popup->Size.y, ui::px(320));
    // A scroll range above zero means that the thirty rows are taller than the popup, so the
    // height limit really took effect.
    EXPECT_GT(popup->ScrollMax.y, 0);
    EXPECT_FLOAT_EQ(popup->Pos.x, d.box.Min.x);
    EXPECT_FLOAT_EQ(popup->Pos.y, d.box.Max.y + ui::px(6));
    // the current row was scrolled into view for the navigation's first focus
    EXPECT_GT(popup->Scroll.y, 0);
    screen.close();
  }
}

class KitSearch : public KitScreen {
 protected:
  // Sets up the search field with a button below it, which gives downward navigation somewhere to
  // land. The lambda works on the fixture's members, so tests read the results from there.
  void Use(bool focus_it) {
    focus = focus_it;
    draw = [this] {
      ImGui::SetCursorScreenPos(ImVec2(20, 20));
      if (focus) {
        ui::focus_next_item();
        focus = false;
      }
      id = ImGui::GetID("##search");
      changes += ui::search_box("##search", buffer.data(), buffer.size(), "Search", 300);
      box = ImRect(ImVec2(20, 20), ImVec2(20 + ui::px(300), 20 + ui::px(36)));
      // Where ImGui would place the next item, taken before the cursor is moved for the button. It
      // reveals how much height the search box claimed in the layout.
      below = ImGui::GetCursorScreenPos();
      ImGui::SetCursorScreenPos(ImVec2(20, 100));
      button_id = ImGui::GetID("Below");
      ui::button("Below", ui::Kind::secondary, 120, true, 36);
    };
  }
  // ImGui's active item is the one holding the keyboard for text entry. This differs from NavId(),
  // which can rest on the field without editing it.
  bool Editing() const { return GImGui->ActiveId == id; }
  // a click into the field, then the text typed, each in frames of their own
  void Type(const char* text) {
    // Type opens the screen and installs the drawing itself, so a test that uses it does not call
    // Open or Use first.
    Open();
    Use(false);
    Frames(2);
    Click(ImVec2(box.Min.x + 60, box.GetCenter().y));
    ASSERT_TRUE(Editing());
    screen.text_input(text);
    Frames(2);
  }
  std::string Text() const { return std::string(buffer.data()); }

  std::vector<char> buffer = std::vector<char>(128, 0);  // on the heap: AddressSanitizer sees past its end
  int changes = 0;
  bool focus = false;
  ImGuiID id = 0, button_id = 0;
  ImRect box;
  ImVec2 below;
};

TEST_F(KitSearch, EscapeEmptiesTheFieldAndReportsIt) {
  Type("wide");
  EXPECT_FLOAT_EQ(below.y, 20 + 36);  // the box takes its size once
  EXPECT_EQ(Text(), "wide");
  // Typing may be reported over one or several frames, so the count is saved and the test checks
  // that Escape adds exactly one.
  const int typed = changes;
  EXPECT_GT(typed, 0);
  Press(ImGuiKey_Escape);
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(changes, typed + 1);
}

TEST_F(KitSearch, GamepadBLeavesTheFieldKeepingItsText) {
  Type("ring");
  ASSERT_TRUE(Editing());
  Press(ImGuiKey_GamepadFaceRight);
  EXPECT_FALSE(Editing());
  EXPECT_EQ(Text(), "ring");
}

TEST_F(KitSearch, ClearButtonClearsAndIsOutOfNavigation) {
  Open();
  Use(true);
  Frames(2);
  ASSERT_EQ(NavId(), id);
  // The text is written straight into the buffer while the field is focused but not being edited.
  // The frames that follow let the widget see it and show its clear button.
  std::snprintf(buffer.data(), buffer.size(), "dummy");
  Frames(2);
  // Right from the field finds nothing to its right: the clear button is out of reach
  Press(ImGuiKey_RightArrow);
  EXPECT_EQ(NavId(), id);
  // The clear button's ID is the field's plus 2, so this names the item that navigation must not
  // reach.
  EXPECT_NE(NavId(), id + 2);
  Press(ImGuiKey_DownArrow);
  EXPECT_EQ(NavId(), button_id);
  // a click on the cross empties it
  const int before = changes;
  Click(ImVec2(box.Max.x - ui::px(17), box.GetCenter().y));
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(changes, before + 1);
}

TEST_F(KitSearch, FiveHundredCharactersStayInsideTheBuffer) {
  Type("");
  for (int i = 0; i < 50; i++) {
    // Ten characters per frame, fifty times, make 500 for a buffer of 128. The field must stop at
    // 127 and keep the last byte for the terminator.
    screen.text_input("abcdefghij");
    Frames(1);
  }
  Frames(2);
  EXPECT_EQ(Text().size(), buffer.size() - 1);
  EXPECT_EQ(buffer.back(), 0);
}

TEST_F(KitWidgets, WaitingChipCannotBePressed) {
  Open();
  bool waiting = true;
  int presses = 0;
  ImRect chip, out;
  bool focus = true;
  draw = [&] {
    ImGui::SetCursorScreenPos(ImVec2(20, 20));
    if (focus) {
      ui::focus_next_item();
      focus = false;
    }
    presses += ui::key_chip("##punch", "Left Shift", waiting, 170, out);
    chip = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
  };
  Frames(2);
  EXPECT_EQ(out.Min.x, chip.Min.x);
  EXPECT_EQ(out.GetWidth(), 170);
  EXPECT_EQ(out.GetHeight(), 34);
  Click(chip.GetCenter());
  // The pointer leaves before Enter is pressed, so the keyboard press is tried on its own. Neither
  // way may count while the chip is waiting.
  screen.mouse_away();
  Press(ImGuiKey_Enter);
  EXPECT_EQ(presses, 0);
  // the outline while waiting, gone after a short fade
  screen.settle(draw);
  const int x = int(chip.GetCenter().x);
  // The sample is the chip's top row at its middle, where the outline runs. Its edge is blended,
  // hence the wider tolerance of 30.
  EXPECT_TRUE(Near(screen.pixel(x, int(chip.Min.y)), ui::palette().accent, 30));
  waiting = false;
  screen.settle(draw);
  EXPECT_FALSE(Near(screen.pixel(x, int(chip.Min.y)), ui::palette().accent, 30));
  // The same click that was ignored before now counts, so it was the waiting state that blocked it
  // and not the position.
  Click(chip.GetCenter());
  EXPECT_EQ(presses, 1);
}

TEST_F(KitWidgets, UnusedFocusRequestIsDropped) {
  Open();
  ImGuiID id = 0;
  bool ask = true;
  bool draw_button = false;
  draw = [&] {
    if (ask) {
      ui::focus_next_item();  // nothing focusable follows in this frame
      ask = false;
    }
    if (draw_button) {
      id = ImGui::GetID("Later");
      ui::button("Later", ui::Kind::primary, 100, true, 36);
    }
  };
  // The request is made in a frame without any widget and must lapse there. If it were kept, the
  // button that appears in the next frame would take the focus.
  Frames(1);
  draw_button = true;
  Frames(2);
  EXPECT_NE(NavId(), id);
}

TEST_F(KitWidgets, GamepadInUseEndsWithAClick) {
  Open();
  ImRect first;
  draw = [&] {
    ImGui::SetCursorScreenPos(ImVec2(20, 20));
    ui::button("One", ui::Kind::secondary, 100, true, 36);
    first = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    ImGui::SetCursorScreenPos(ImVec2(20, 80));
    ui::button("Two", ui::Kind::secondary, 100, true, 36);
  };
  Frames(2);
  EXPECT_FALSE(ui::gamepad_in_use());
  Press(ImGuiKey_GamepadDpadDown);
  Press(ImGuiKey_GamepadDpadDown);
  EXPECT_TRUE(ui::focus_shown());
  EXPECT_TRUE(ui::gamepad_in_use());
  // The point lies clear of both buttons, so a click on empty space is enough to end gamepad use
  // and hide the focus.
  Click(ImVec2(300, 300));
  EXPECT_FALSE(ui::focus_shown());
  EXPECT_FALSE(ui::gamepad_in_use());
}

TEST_F(KitWidgets, FocusRingStandsFourAndAHalfPixelsOutside) {
  Open();
  ImRect box;
  bool focus = true;
  draw = [&] {
    ImGui::SetCursorScreenPos(ImVec2(40, 40));
    if (focus) {
      ui::focus_next_item();
      focus = false;
    }
    ui::button("Ringed", ui::Kind::secondary, 200, true, 36);
    box = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
  };
  screen.mouse_away();
  Frames(2);
  ASSERT_TRUE(ui::focus_shown());
  const int x = int(box.GetCenter().x);
  const int top = int(box.Min.y);
  const ui::Palette& p = ui::palette();
  // a 3-pixel stroke centred 4.5 pixels above the edge: rows top-6 .. top-3
  // (the row just above the edge holds the fill's smoothed fringe)
  EXPECT_EQ(opaque(screen.pixel(x, top - 2)), opaque(p.background));
  // With the box's top at 40, the stroke covers 34 to 37. Rows 36 and 35 are therefore accent,
  // while 38 in the gap and 32 beyond the ring show the background.
  EXPECT_EQ(opaque(screen.pixel(x, top - 4)), opaque(p.accent));
  EXPECT_EQ(opaque(screen.pixel(x, top - 5)), opaque(p.accent));
  EXPECT_EQ(opaque(screen.pixel(x, top - 8)), opaque(p.background));
  const int left = int(box.Min.x);
  // The same distances hold at the left edge: with the box at x 40, column 36 is on the ring and
  // 38 in the gap.
  EXPECT_EQ(opaque(screen.pixel(left - 4, int(box.GetCenter().y))), opaque(p.accent));
  EXPECT_EQ(opaque(screen.pixel(left - 2, int(box.GetCenter().y))), opaque(p.background));
}

}  // namespace

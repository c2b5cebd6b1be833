// The in-game menu: a description the program hands over once (groups of
// first-page items, features, commands and pages, and the functions that
// read and set values), the navigation state built from it, six abstract
// buttons, and the drawing of the open menu into a picture with the
// program's own 5x8 font.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/board/input_word.h"

namespace recomp {

// One entry of a first-page group.
struct MenuItem {
  enum Kind {
    SaveState = 0,
    LoadState = 1,
    Slot = 2,
    Speed = 3,        // only when there are speed labels
    GameEntries = 4,  // commands without a page, then links to top-level pages
    PageLink = 5,     // the page named by label, when it exists
    BoardAction = 6,
    Quit = 7,
    Resume = 8,
    Mute = 9,  // only when both mute functions are set
  };
  int kind = 0;
  int argument = 0;   // a board action's number, handed back with result 4
  std::string label;  // a link's page title or a board action's label
  std::string help;   // a board action's help
};

// An optional feature; its position in MenuConfig::features is its index.
struct MenuFeature {
  std::string page;
  std::string title;
  std::string help;
  std::vector<std::string> choices;  // empty: on/off
};

// A game command; its position in MenuConfig::commands is result 5's argument.
struct MenuCommand {
  std::string page;  // empty: the first page
  std::string title;
  std::string help;
};

// A named page. Pages named only by features or commands exist without one.
struct MenuPage {
  std::string title;
  std::string parent;  // empty: linked from the first page
  std::string help;    // the help of links to it
  bool show_count = false;
};

struct MenuConfig {
  std::vector<std::vector<MenuItem>> groups;
  std::vector<MenuFeature> features;
  std::vector<MenuCommand> commands;
  std::vector<MenuPage> pages;
  std::function<int(unsigned long)> value;           // unset: every value reads 0
  std::function<void(unsigned long, int)> set_value;  // unset: nothing changes
  std::vector<std::string> speeds;                   // first = normal speed
  std::string speed_help;
  std::function<bool()> muted;
  std::function<void(bool)> set_muted;
  std::string confirm_key = "a button";
  std::string close_key = "Esc";

  // moved, never copied: it carries the program's functions
  MenuConfig() = default;
  MenuConfig(const MenuConfig&) = delete;
  MenuConfig& operator=(const MenuConfig&) = delete;
  MenuConfig(MenuConfig&&) = default;
  MenuConfig& operator=(MenuConfig&&) = default;
};

// One row of the current page.
struct MenuRow {
  enum Kind : uint32_t {
    SaveState = 0,
    LoadState = 1,
    Slot = 2,
    Speed = 3,
    BoardAction = 4,
    Quit = 5,
    Resume = 6,
    Command = 7,
    PageLink = 8,
    Feature = 9,
    Back = 10,
    Mute = 11,
  };
  uint32_t kind = 0;
  uint64_t index = 0;  // the item's, command's or feature's position
  std::string label;   // a page link's page title
  bool gap = false;    // a separator above the row
};

struct Menu {
  // buttons of Buttons
  static constexpr unsigned kUp = 0x1;
  static constexpr unsigned kDown = 0x2;
  static constexpr unsigned kLeft = 0x4;
  static constexpr unsigned kRight = 0x8;
  static constexpr unsigned kConfirm = 0x10;
  static constexpr unsigned kBack = 0x20;

  // The buttons a player's input word presses: its stick moves the cursor
  // and, when `attacks_confirm`, its six buttons and start confirm; nothing
  // in a word goes back.
  static constexpr unsigned FromInputWord(uint16_t word, bool attacks_confirm) {
    using namespace kbx2recomp;
    return (word & kInputUp ? kUp : 0) | (word & kInputDown ? kDown : 0) | (word & kInputLeft ? kLeft : 0) |
           (word & kInputRight ? kRight : 0) |
           (attacks_confirm && (word & (kInputAttacks | kInputStart)) ? kConfirm : 0);
  }

  // result codes of Buttons (low 32 bits; the argument in the high 32)
  static constexpr uint32_t kNothing = 0;
  static constexpr uint32_t kSaveState = 1;
  static constexpr uint32_t kLoadState = 2;
  static constexpr uint32_t kQuit = 3;
  static constexpr uint32_t kBoardAction = 4;
  static constexpr uint32_t kCommand = 5;

  MenuConfig config;
  std::vector<MenuItem> items;  // every group's items, in order, while on the first page
  bool open = false;
  std::vector<MenuRow> rows;
  std::string page;  // empty: the first page
  int cursor = 0;
  std::vector<int> cursor_stack;  // the cursors of the pages above, outermost first
  int speed = 0;
  int slot = 1;  // 1 to 9
  std::string status;

  // menu.cpp
  void Configure(MenuConfig description);
  void SetSpeed(int value);
  const MenuPage* PageOf(const std::string& name) const;
  std::string Parent(const std::string& name) const;
  bool Exists(const std::string& name) const;
  void Fill();
  void Enter(std::string name);
  void Leave();
  void Open();
  uint64_t Buttons(unsigned buttons);

  // menu_draw.cpp
  void Draw(uint32_t* pixels, int width, int height) const;
};

// menu_draw.cpp: the colours of the menu's texts and panel, red in the
// lowest byte, the top byte the opacity.
constexpr uint32_t kMenuPanel = 0xff1e1614;
constexpr uint32_t kMenuGrey = 0xffb0a4a0;
constexpr uint32_t kMenuGreen = 0xff78dc6e;
constexpr uint32_t kMenuWhite = 0xffffffff;

// The label, value with its colour, and help of one row.
void MenuRowText(const Menu& menu, const MenuRow& row, std::string& label, std::string& value, uint32_t& colour,
                 std::string& help);

// Draws length characters of text with MenuFont, the first glyph cell's top
// left corner at (x, y), each glyph pixel a scale x scale square blended
// with the colour's top byte as opacity; clipped to the picture.
void DrawMenuText(uint32_t* pixels, int width, int height, const char* text, size_t length, uint32_t colour, float x,
                  float y, float scale);

// menu_font.cpp: the glyphs of 0x20 to 0x7E, five column bytes each, bit k
// of a column row k from the top.
constexpr int kMenuFontFirst = 0x20;
constexpr int kMenuFontLast = 0x7E;
extern const uint8_t MenuFont[95][5];

// The glyph of a character; anything outside 0x20..0x7E draws as "?".
inline const uint8_t* MenuGlyph(unsigned char c) {
  return MenuFont[(c < kMenuFontFirst || c > kMenuFontLast ? '?' : c) - kMenuFontFirst];
}

}  // namespace recomp

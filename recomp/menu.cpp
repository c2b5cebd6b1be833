/*
 * Holds the state of a menu of pages and turns button presses into changes of that state or into a
 * packed result for the caller. Configure stores the description, Fill builds the rows of the
 * current page from it, and Buttons moves the cursor or acts on the row under it. Enter and Leave
 * switch pages, keep the cursors of the pages above on a stack, and refill the rows. Rows refer to
 * the description by index, so they have to be rebuilt when it changes while the menu is open.
 */
#include "recomp/menu.h"

#include <algorithm>
#include <utility>

namespace recomp {

namespace {

// The code sits in the low 32 bits and the argument in the high 32: Result(5, 2) is 0x200000005.
// The argument is widened before the shift, which would otherwise be as wide as its type.
uint64_t Result(uint32_t code, uint32_t argument = 0) { return uint64_t(argument) << 32 | code; }

// value mod count, never negative (values from --features can be)
int64_t Wrap(int64_t value, int64_t count) { return (value % count + count) % count; }

// whether a feature or a command sits on the page
bool Named(const MenuConfig& config, const std::string& name) {
  for (const MenuFeature& feature : config.features)
    if (feature.page == name) return true;
  for (const MenuCommand& command : config.commands)
    if (command.page == name) return true;
  return false;
}

}  // namespace

void Menu::Configure(MenuConfig description) {
  config = std::move(description);
  // A shorter list must not leave speed past its end: with 3 labels, 5 becomes 2; without labels
  // it becomes 0.
  if (speed < 0)
    speed = 0;
  else
    speed = config.speeds.empty() ? 0 : std::min(speed, int(config.speeds.size()) - 1);
  if (open) Fill();
}

void Menu::SetSpeed(int value) {
  // With no speeds the size minus one is -1; raising it to 0 keeps the upper bound of std::clamp
  // from falling below the lower one.
  const int last = std::max(0, int(config.speeds.size()) - 1);
  speed = std::clamp(value, 0, last);
}

// The pointer leads into config.pages, so it holds only until the next Configure. Of two records
// with the same title the first counts.
const MenuPage* Menu::PageOf(const std::string& name) const {
  for (const MenuPage& record : config.pages)
    if (record.title == name) return &record;
  return nullptr;
}

// A page without a record has the first page, named "", as its parent.
std::string Menu::Parent(const std::string& name) const {
  const MenuPage* record = PageOf(name);
  return record ? record->parent : std::string();
}

// only direct children count: a page whose entries all sit two levels down
// does not exist
bool Menu::Exists(const std::string& name) const {
  // A page needs no record of its own: a feature or command that names it is enough.
  if (name.empty() || Named(config, name)) return true;
  for (const MenuPage& record : config.pages)
    if (record.parent == name && record.title != name && Named(config, record.title)) return true;
  return false;
}

// What a row's index means depends on its kind: a place in config.commands or config.features for
// commands and features, a place in items for rows made straight from a MenuItem. Back rows and
// the links found without a PageLink item carry 0.
void Menu::Fill() {
  rows.clear();
  items.clear();
  if (!page.empty() && !Exists(page)) {
    // the page has gone: back to the first page and its cursor
    page.clear();
    // The first Enter pushes the first page's cursor, so it lies at the bottom of the stack.
    cursor = cursor_stack.empty() ? 0 : cursor_stack.front();
    cursor_stack.clear();
  }

  if (!page.empty()) {
    for (size_t i = 0; i < config.commands.size(); i++)
      if (config.commands[i].page == page) rows.push_back({MenuRow::Command, i, {}, false});
    // The title test keeps a page that names itself as its parent from linking to itself.
    for (const MenuPage& record : config.pages)
      if (record.parent == page && record.title != page && Exists(record.title))
        rows.push_back({MenuRow::PageLink, 0, record.title, false});
    for (size_t i = 0; i < config.features.size(); i++)
      if (config.features[i].page == page) rows.push_back({MenuRow::Feature, i, {}, false});
    rows.push_back({MenuRow::Back, 0, {}, false});
  } else {
    bool gap = false;
    auto add = [&](uint32_t kind, uint64_t index, const std::string& label) {
      rows.push_back({kind, index, label, gap});
      gap = false;
    };
    for (const std::vector<MenuItem>& group : config.groups) {
      // The gap goes to the first row the group really adds; a group that adds none leaves no gap
      // behind.
      gap = !rows.empty();
      for (const MenuItem& item : group) {
        items.push_back(item);
        const uint64_t k = items.size() - 1;
        switch (item.kind) {
          case MenuItem::SaveState: add(MenuRow::SaveState, k, {}); break;
          case MenuItem::LoadState: add(MenuRow::LoadState, k, {}); break;
          case MenuItem::Slot: add(MenuRow::Slot, k, {}); break;
          case MenuItem::Speed:
            if (!config.speeds.empty()) add(MenuRow::Speed, k, {});
            break;
          case MenuItem::GameEntries: {
            for (size_t i = 0; i < config.commands.size(); i++)
              if (config.commands[i].page.empty()) add(MenuRow::Command, i, {});
            // pages already linked by PageLink items of any group are not linked twice
            std::vector<const std::string*> linked;
            for (const std::vector<MenuItem>& other : config.groups)
              for (const MenuItem& entry : other)
                if (entry.kind == MenuItem::PageLink) linked.push_back(&entry.label);
            auto link = [&](const std::string& name) {
              if (name.empty()) return;
              for (const std::string* done : linked)
                if (*done == name) return;
              // The pointer stays good because link is only given names stored in config, which
              // Fill does not change. Recording the name gives a page with several features a
              // single link.
              linked.push_back(&name);
              const MenuPage* record = PageOf(name);
              // A page under a parent is left to that parent's page.
              if (record && !record->parent.empty()) return;
              add(MenuRow::PageLink, 0, name);
            };
            for (const MenuFeature& feature : config.features) link(feature.page);
            for (const MenuCommand& command : config.commands) link(command.page);
            break;
          }
          case MenuItem::PageLink:
            if (!item.label.empty() && Exists(item.label)) add(MenuRow::PageLink, k, item.label);
            break;
          case MenuItem::BoardAction: add(MenuRow::BoardAction, k, {}); break;
          case MenuItem::Quit: add(MenuRow::Quit, k, {}); break;
          case MenuItem::Resume: add(MenuRow::Resume, k, {}); break;
          case MenuItem::Mute:
            // Both callbacks are needed, since a press reads the state and then sets its opposite.
            if (config.muted && config.set_muted) add(MenuRow::Mute, k, {});
            break;
          default: break;
        }
      }
    }
  }

  if (cursor < 0 || rows.empty())
    cursor = 0;
  else if (cursor >= int(rows.size()))
    cursor = int(rows.size()) - 1;
}

// The name is taken by value because Fill clears the rows, and with them the label it may have
// come from.
void Menu::Enter(std::string name) {
  cursor_stack.push_back(cursor);
  page = std::move(name);
  cursor = 0;
  Fill();
}

// The page comes from the parent records but the cursor from the stack. A link that skips a level
// leaves the stack shorter than the way back, and the cursor is then 0. Clearing the stack on the
// first page brings the two into step again.
void Menu::Leave() {
  page = Parent(page);
  if (cursor_stack.empty()) {
    cursor = 0;
  } else {
    cursor = cursor_stack.back();
    cursor_stack.pop_back();
  }
  if (page.empty()) cursor_stack.clear();
  Fill();
}

// Page and cursor are not reset, so the menu opens where it was left.
void Menu::Open() {
  status.clear();
  Fill();
  open = true;
}

uint64_t Menu::Buttons(unsigned buttons) {
  // A call without buttons returns before status is cleared, so a message stays until the next
  // press.
  if (buttons == 0 || !open || rows.empty()) return Result(kNothing);
  status.clear();
  if (buttons & kBack) {
    if (!page.empty())
      Leave();
    else
      open = false;
    return Result(kNothing);
  }

  const int n = int(rows.size());
  cursor = std::clamp(cursor, 0, n - 1);  // a cursor set from outside since the last Fill
  if (buttons & kUp) cursor = (cursor + n - 1) % n;
  if (buttons & kDown) cursor = (cursor + 1) % n;
  // This is a copy because Enter and Leave rebuild rows.
  const MenuRow row = rows[cursor];

  const bool left = buttons & kLeft, right = buttons & kRight, confirm = buttons & kConfirm;
  const bool change = left || right || confirm;
  // Left wins when it is pressed together with right or confirm.
  const int step = left ? -1 : (right || confirm) ? 1 : 0;

  if (change) {
    switch (row.kind) {
      // Slots run from 1 to 9 and wrap: left from 1 gives (1 - 1 + 8) mod 9 + 1 = 9, right from 9
      // gives 18 mod 9 + 1 = 1.
      case MenuRow::Slot: slot = int(Wrap(int64_t(slot) + step + 8, 9)) + 1; return Result(kNothing);
      case MenuRow::Mute:
        if (config.muted && config.set_muted) config.set_muted(!config.muted());
        return Result(kNothing);
      case MenuRow::Speed: {
        const int labels = int(config.speeds.size());
        if (labels == 0) return Result(kNothing);
        // Confirm goes round while left and right stop at the ends: from the last of 3 labels
        // confirm gives 0, right stays at 2.
        speed = confirm ? (speed + 1) % labels : std::clamp(speed + step, 0, labels - 1);
        return Result(kNothing);
      }
      case MenuRow::Feature: {
        if (row.index >= config.features.size()) break;
        const std::vector<std::string>& choices = config.features[row.index].choices;
        // A feature without choices is flipped by confirm only; left and right fall through to the
        // page moves at the end.
        if (choices.empty() && !confirm) break;
        const int value = config.value ? config.value(row.index) : 0;
        if (config.set_value) {
          const int count = int(choices.size());
          // Without choices 0 becomes 1 and any other value 0. With 3 choices a stored 7 becomes 2
          // by right (8 clamped) and also 2 by confirm (8 mod 3).
          int next;
          if (count == 0)
            next = value == 0 ? 1 : 0;
          else if (confirm)
            next = int(Wrap(int64_t(value) + 1, count));
          else
            next = int(std::clamp<int64_t>(int64_t(value) + step, 0, count - 1));
          config.set_value(row.index, next);
        }
        return Result(kNothing);
      }
      default: break;
    }
  }

  if (confirm) {
    switch (row.kind) {
      case MenuRow::SaveState: return Result(kSaveState);
      case MenuRow::LoadState: return Result(kLoadState);
      case MenuRow::BoardAction:
        return Result(kBoardAction, row.index < items.size() ? uint32_t(items[row.index].argument) : 0);
      case MenuRow::Quit: return Result(kQuit);
      case MenuRow::Resume: open = false; return Result(kNothing);
      case MenuRow::Command: return Result(kCommand, uint32_t(row.index));
      case MenuRow::PageLink: Enter(row.label); return Result(kNothing);
      case MenuRow::Back: Leave(); return Result(kNothing);
      default: break;
    }
  }

  // Left acts as a second way back on inner pages, but unlike kBack it does not close the menu on
  // the first page.
  if (left && !page.empty())
    Leave();
  else if (right && row.kind == MenuRow::PageLink)
    Enter(row.label);
  return Result(kNothing);
}

}  // namespace recomp

// What the other enhancements ask of the hidden characters.
#pragma once

namespace kbx2recomp {

// The character that player 0 or 1 plays when it chooses this one: its
// hidden form where hidden_characters gives one, else the same.
int HiddenForm(int player, int character);

}  // namespace kbx2recomp

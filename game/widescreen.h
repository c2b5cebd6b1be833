// The widescreen state that the rewrites and the enhancements read.
#pragma once

namespace kbx2recomp {

// 64 in wide play (widescreen on, invisible walls off), else 0: how far the
// rewrites widen the play area on each side.
int WideMargin();

}  // namespace kbx2recomp

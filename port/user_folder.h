// The per-user folder SDL gives for this game's title, where the launcher
// keeps its data unless told otherwise; both programs look there.
#pragma once

#include <string>

namespace port {

// user_folder.cpp: the folder with its trailing "/", or "" when SDL has none.
std::string UserFolder();

}  // namespace port

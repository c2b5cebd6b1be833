/*
 * Copies the folder SDL returns into a string, then frees SDL's buffer; null becomes an empty
 * string.
 */
#include "port/user_folder.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_stdinc.h>

#include "core/rom/rom_set.h"

namespace port {

std::string UserFolder() {
  char* folder = SDL_GetPrefPath("", kbx2recomp::kGameTitle);
  if (!folder) return std::string();
  std::string path = folder;
  SDL_free(folder);
  return path;
}

}  // namespace port

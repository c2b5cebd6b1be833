// The Features and Controllers pages as they stand until their contents
// come: the title and the intro. (Replaced by features_page.cpp and
// controllers_page.cpp; delete this file then.)
#include "launcher/ui/ui.h"
#include "launcher/window/window.h"

void App::features_page(float width) {
  const std::string intro = description.features_text
                                ? std::string(description.features_text)
                                : "Pure plays the game exactly as it was " + description.pure_phrase +
                                      ". Enhanced turns on the improvements; or pick your own.";
  ui::page_title(description.features_title, intro, width);
}

void App::controllers_page(float width) {
  ui::page_title("Controllers",
                 "The keyboard always works. Gamepads show up here when connected; press buttons and move the "
                 "sticks to check they work.",
                 width);
}

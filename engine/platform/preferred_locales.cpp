/*
 * Appends names from the environment and then from SDL to one list, through a lambda that drops
 * empty ones.
 */
#include "engine/platform/preferred_locales.h"

#include <SDL.h>

#include <cstdlib>
#include <string_view>

namespace engine {

std::vector<std::string> PreferredLocales() {
  std::vector<std::string> out;
  auto add = [&out](std::string_view name) {
    if (!name.empty()) out.emplace_back(name);
  };
  if (const char* list = std::getenv("LANGUAGE")) {
    std::string_view rest(list);
    while (!rest.empty()) {
      // "de::fr" yields "de", an empty piece that is dropped, and "fr"; without a colon the rest
      // is the last piece.
      const std::size_t colon = rest.find(':');
      add(rest.substr(0, colon));
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* value = std::getenv(name)) add(value);
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    // An entry with a null language ends the array.
    for (const SDL_Locale* l = locales; l->language; ++l)
      add(l->country ? std::string(l->language) + "-" + l->country : std::string(l->language));
    SDL_free(locales);
  }
  return out;
}

}  // namespace engine

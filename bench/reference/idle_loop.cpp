// What a static screen may cost at most without idling: a 60 fps loop drawing one full-screen
// texture with SDL's software renderer, for the number of seconds given (10 by default). The
// idle benchmark sets the game's CPU on its menu beside this one's.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  const Uint32 seconds = argc > 1 ? static_cast<Uint32>(std::atoi(argv[1])) : 10;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "idle_loop: %s\n", SDL_GetError());
    return 1;
  }
  constexpr int kWidth = 720, kHeight = 1280;
  SDL_Window* window = SDL_CreateWindow("idle", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                        kWidth, kHeight, SDL_WINDOW_SHOWN);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                                      SDL_TEXTUREACCESS_STATIC, kWidth, kHeight)
                                  : nullptr;
  if (!texture) {
    std::fprintf(stderr, "idle_loop: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  std::vector<Uint32> pixels(static_cast<std::size_t>(kWidth) * kHeight);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xff000000u | static_cast<Uint32>(i * 2654435761u);
  SDL_UpdateTexture(texture, nullptr, pixels.data(), kWidth * 4);
  const Uint32 end = SDL_GetTicks() + seconds * 1000;
  bool isOpen = true;
  while (isOpen && SDL_GetTicks() < end) {
    const Uint32 frameStart = SDL_GetTicks();
    SDL_Event event;
    while (SDL_PollEvent(&event))
      if (event.type == SDL_QUIT) isOpen = false;
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    const Uint32 spent = SDL_GetTicks() - frameStart;
    if (spent < 16) SDL_Delay(16 - spent);
  }
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

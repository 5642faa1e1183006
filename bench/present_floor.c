/* The floor for bench/key_to_screen.sh: the least a program can do between a key and the
 * screen. A plain SDL window that, on a key or button press, fills one rectangle with a
 * colour and presents just that rectangle, as a frame step presents the canvas: "." and ","
 * give two colours of their own (so each key's picture comes back, as a step's does), a
 * press the next of a row of shades.
 *
 * Usage: present_floor width height rx ry rw rh
 */
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  if (argc != 7) {
    fprintf(stderr, "usage: %s width height rx ry rw rh\n", argv[0]);
    return 2;
  }
  const int w = atoi(argv[1]), h = atoi(argv[2]);
  SDL_Rect r = {atoi(argv[3]), atoi(argv[4]), atoi(argv[5]), atoi(argv[6])};
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "present_floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("present floor", 0, 0, w, h, SDL_WINDOW_BORDERLESS);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : NULL;
  if (!surface) {
    fprintf(stderr, "present_floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_FillRect(surface, NULL, SDL_MapRGB(surface->format, 10, 10, 10));
  SDL_UpdateWindowSurface(window);
  Uint8 shade = 0;
  SDL_Event e;
  while (SDL_WaitEvent(&e)) {
    if (e.type == SDL_QUIT) break;
    if (e.type != SDL_KEYDOWN && e.type != SDL_MOUSEBUTTONDOWN) continue;
    shade = (Uint8)(shade + 40);
    Uint32 colour = SDL_MapRGB(surface->format, shade, 255 - shade, 128);
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_PERIOD) colour = SDL_MapRGB(surface->format, 200, 60, 20);
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_COMMA) colour = SDL_MapRGB(surface->format, 20, 60, 200);
    SDL_FillRect(surface, &r, colour);
    SDL_UpdateWindowSurfaceRects(window, &r, 1);
  }
  SDL_Quit();
  return 0;
}

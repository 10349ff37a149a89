// The SDL and SDL_ttf functions the window, the sound device, the rumble and the text rasterizer
// call, opened on first use instead of linked. Debian's SDL brings some fifty libraries with it
// (sound servers, X11, Wayland, D-Bus, codecs): linked, every run loaded them before main, also
// `--version` and a headless run that never opens a window. Each definition looks its function up
// once and forwards to it; without the libraries the window, the sound and the fonts fail to start
// with an error their callers already handle.
//
// Desktop builds only (chosen in CMake): a build that links SDL itself does not take this file.
// Every SDL function the engine calls must be listed here, or the link fails; none of them may
// be variadic.
#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/core/LazyLibrary.h"

namespace {

// The names SDL 2 has kept its ABI under.
engine::LazyLibrary& Sdl() {
    static engine::LazyLibrary lib("libSDL2-2.0.so.0");
    return lib;
}
engine::LazyLibrary& Ttf() {
    static engine::LazyLibrary lib("libSDL2_ttf-2.0.so.0");
    return lib;
}

}  // namespace

// ---- start and stop, errors, hints, drivers
EMBERBLADE_LAZY_FORWARD(Sdl, int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)
EMBERBLADE_LAZY_FORWARD_VOID(Sdl, SDL_QuitSubSystem, (Uint32 flags), (flags))
EMBERBLADE_LAZY_FORWARD(Sdl, const char*, SDL_GetError, (void), (), "the SDL library could not be loaded")
EMBERBLADE_LAZY_FORWARD(Sdl, SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value), SDL_FALSE)
EMBERBLADE_LAZY_FORWARD(Sdl, const char*, SDL_GetCurrentVideoDriver, (void), (), nullptr)
EMBERBLADE_LAZY_FORWARD(Sdl, int, SDL_GetDisplayUsableBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect), -1)
EMBERBLADE_LAZY_FORWARD(Sdl, const char*, SDL_GetCurrentAudioDriver, (void), (), nullptr)

// ---- window, GL context, events
EMBERBLADE_LAZY_FORWARD(Sdl, SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
                        (title, x, y, w, h, flags), nullptr)
EMBERBLADE_LAZY_FORWARD_VOID(Sdl, SDL_DestroyWindow, (SDL_Window * window), (window))
EMBERBLADE_LAZY_FORWARD_VOID(Sdl, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
EMBERBLADE_LAZY_FORWARD(Sdl, Uint32, SDL_GetWindowID, (SDL_Window * window), (window), 0)
EMBERBLADE_LAZY_FORWARD(Sdl, int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value), -1)
EMBERBLADE_LAZY_FORWARD(Sdl, SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window), nullptr)
EMBERBLADE_LAZY_FORWARD(Sdl, int, SDL_GL_MakeCurrent, (SDL_Window * window, SDL_GLContext context), (window, context), -1)
EMBERBLADE_LAZY_FORWARD_VOID(Sdl, SDL_GL_DeleteContext, (SDL_GLContext context), (context))
EMBERBLADE_LAZY_FORWARD(Sdl, int, SDL_GL_SetSwapInterval, (int interval), (interval), -1)
EMBERBLADE_LAZY_FORWARD_VOID(Sdl, SDL_GL_SwapWindow, (SDL_Window * window), (window))
EMBERBLADE_LAZY_FORWARD_VOID(Sdl, SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h))
EMBERBLADE_LAZY_FORWARD(Sdl, int, SDL_PollEvent, (SDL_Event * event), (event), 0)

// ---- sound device
EMBERBLADE_LAZY_FORWARD(Sdl, SDL_AudioDeviceID, SDL_OpenAudioDevice,
                        (const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,
                         int allowedChanges),
                        (device, iscapture, desired, obtained, allowedChanges), 0)
EMBERBLADE_LAZY_FORWARD_VOID(Sdl, SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pauseOn), (dev, pauseOn))
EMBERBLADE_LAZY_FORWARD_VOID(Sdl, SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev))

// ---- game controllers (rumble)
EMBERBLADE_LAZY_FORWARD(Sdl, int, SDL_NumJoysticks, (void), (), 0)
EMBERBLADE_LAZY_FORWARD(Sdl, SDL_bool, SDL_IsGameController, (int index), (index), SDL_FALSE)
EMBERBLADE_LAZY_FORWARD(Sdl, SDL_GameController*, SDL_GameControllerOpen, (int index), (index), nullptr)
EMBERBLADE_LAZY_FORWARD_VOID(Sdl, SDL_GameControllerClose, (SDL_GameController * controller), (controller))
EMBERBLADE_LAZY_FORWARD_VOID(Sdl, SDL_GameControllerUpdate, (void), ())
EMBERBLADE_LAZY_FORWARD(Sdl, SDL_bool, SDL_GameControllerGetAttached, (SDL_GameController * controller), (controller),
                        SDL_FALSE)
EMBERBLADE_LAZY_FORWARD(Sdl, SDL_bool, SDL_GameControllerHasRumble, (SDL_GameController * controller), (controller),
                        SDL_FALSE)
EMBERBLADE_LAZY_FORWARD(Sdl, int, SDL_GameControllerRumble,
                        (SDL_GameController * controller, Uint16 low, Uint16 high, Uint32 durationMs),
                        (controller, low, high, durationMs), -1)

// ---- surfaces (the text rasterizer's glyph runs)
EMBERBLADE_LAZY_FORWARD(Sdl, SDL_Surface*, SDL_ConvertSurfaceFormat, (SDL_Surface * src, Uint32 format, Uint32 flags),
                        (src, format, flags), nullptr)
EMBERBLADE_LAZY_FORWARD_VOID(Sdl, SDL_FreeSurface, (SDL_Surface * surface), (surface))

// ---- fonts
EMBERBLADE_LAZY_FORWARD(Ttf, int, TTF_Init, (void), (), -1)
EMBERBLADE_LAZY_FORWARD_VOID(Ttf, TTF_Quit, (void), ())
EMBERBLADE_LAZY_FORWARD(Ttf, TTF_Font*, TTF_OpenFont, (const char* file, int ptsize), (file, ptsize), nullptr)
EMBERBLADE_LAZY_FORWARD_VOID(Ttf, TTF_CloseFont, (TTF_Font * font), (font))
EMBERBLADE_LAZY_FORWARD_VOID(Ttf, TTF_SetFontStyle, (TTF_Font * font, int style), (font, style))
EMBERBLADE_LAZY_FORWARD_VOID(Ttf, TTF_SetFontHinting, (TTF_Font * font, int hinting), (font, hinting))
EMBERBLADE_LAZY_FORWARD(Ttf, int, TTF_FontHeight, (const TTF_Font* font), (font), 0)
EMBERBLADE_LAZY_FORWARD(Ttf, int, TTF_FontAscent, (const TTF_Font* font), (font), 0)
EMBERBLADE_LAZY_FORWARD(Ttf, int, TTF_FontLineSkip, (const TTF_Font* font), (font), 0)
EMBERBLADE_LAZY_FORWARD(Ttf, int, TTF_GlyphIsProvided32, (TTF_Font * font, Uint32 ch), (font, ch), 0)
EMBERBLADE_LAZY_FORWARD(Ttf, int, TTF_SizeUTF8, (TTF_Font * font, const char* text, int* w, int* h), (font, text, w, h), -1)
EMBERBLADE_LAZY_FORWARD(Ttf, SDL_Surface*, TTF_RenderUTF8_Blended, (TTF_Font * font, const char* text, SDL_Color fg),
                        (font, text, fg), nullptr)

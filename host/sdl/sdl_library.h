// SPDX-License-Identifier: GPL-2.0-or-later
// The SDL2 functions that the window host calls.  A run without a window
// (headless, or one that stops at its command line) never needs them, and
// SDL2 brings some fifty libraries with it (video, audio and input systems),
// which the loader would map at every start; so where libraries are opened
// at run time SDL2 is opened by the first call of sdl(), when a window or an
// audio device opens.  Windows links SDL2 into the program instead.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

// SDL_syswm.h brings in windows.h on Windows, whose CreateWindow macro would
// rename the member that holds SDL_CreateWindow.  The host never calls
// Windows' own CreateWindow.
#ifdef CreateWindow
#undef CreateWindow
#endif

namespace gb::host {

#define GB_SDL_FUNCTIONS(F) \
  F(AllocFormat) F(CloseAudioDevice) F(CreateRGBSurfaceWithFormat) F(CreateRenderer) F(CreateTexture) \
  F(CreateWindow) F(DestroyRenderer) F(DestroyTexture) F(DestroyWindow) F(FillRect) F(FlushEvents) \
  F(FreeFormat) F(FreeSurface) F(GL_GetProcAddress) F(GameControllerClose) F(GameControllerGetJoystick) \
  F(GameControllerOpen) F(GetCurrentVideoDriver) F(GetDisplayBounds) F(GetDisplayUsableBounds) F(GetError) \
  F(GetHint) F(GetRendererInfo) F(GetRendererOutputSize) F(GetWindowDisplayIndex) F(GetWindowFlags) \
  F(GetWindowPixelFormat) F(GetWindowSize) F(GetWindowSurface) F(GetWindowWMInfo) F(HideWindow) \
  F(InitSubSystem) F(JoystickInstanceID) F(LockSurface) F(LockTexture) F(LogSetAllPriority) F(MapRGB) \
  F(OpenAudioDevice) F(PauseAudioDevice) F(PollEvent) F(PumpEvents) F(PushEvent) F(QuitSubSystem) \
  F(RenderCopy) F(RenderFillRect) F(RenderPresent) F(RenderTargetSupported) F(SetHint) \
  F(SetRenderDrawColor) F(SetRenderTarget) F(SetTextureScaleMode) F(SetWindowFullscreen) F(SetWindowIcon) \
  F(ShowWindow) F(StopTextInput) F(UnlockSurface) F(UnlockTexture) F(UpdateWindowSurface) \
  F(UpdateWindowSurfaceRects) F(WaitEvent) F(WaitEventTimeout)

struct SdlFunctions {
#define GB_SDL_POINTER(name) decltype(&::SDL_##name) name;
  GB_SDL_FUNCTIONS(GB_SDL_POINTER)
#undef GB_SDL_POINTER
};

// SDL2's functions, loaded by the first call; std::runtime_error, saying
// which library is missing and why, when it cannot be loaded.
const SdlFunctions& sdl();

}  // namespace gb::host

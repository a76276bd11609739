// The window, its renderer and the picture's way onto the screen.
#include "sdl/sdl_video.h"

#include <algorithm>
#include <ctime>

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace kelto1 {

Video::~Video() {
  if (fitted_) SDL_DestroyTexture(fitted_);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

namespace {

// Whether this renderer draws with the processor: SDL's own software renderer, or OpenGL
// done in software (Mesa's llvmpipe and its kin, as under Xvfb or in a virtual machine).
// A renderer named by SDL_RENDER_DRIVER is kept whatever it is.
bool DrawsInSoftware(SDL_Renderer* renderer) {
  if (SDL_GetHint(SDL_HINT_RENDER_DRIVER)) return false;
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
  const std::string name = info.name;
  if (name == "software") return true;
  if (name.rfind("opengl", 0) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* gl = get_string ? get_string(0x1F01 /* GL_RENDERER */) : nullptr;
  if (!gl) return false;
  const std::string what = reinterpret_cast<const char*>(gl);
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR", "lavapipe"})
    if (what.find(soft) != std::string::npos) return true;
  return false;
}

}  // namespace

bool Video::Open(std::string& error) {
  window_ = SDL_CreateWindow("KELTO1", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth, kScreenHeight,
                             SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!window_) {
    error = std::string("cannot open the window: ") + SDL_GetError();
    return false;
  }
  // The game sets its own pace: no waiting for the monitor.
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    error = std::string("cannot draw into the window: ") + SDL_GetError();
    return false;
  }
  if (DrawsInSoftware(renderer_)) {
    // The renderer is not needed: the window's own surface takes the picture.
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    drawing_in_software_ = true;
    return true;
  }
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                               kScreenHeight);
  if (!texture_) {
    error = std::string("cannot make the picture: ") + SDL_GetError();
    return false;
  }
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  return true;
}

void Video::SetIcon(std::span<const uint8_t> png) {
  if (png.empty() || !window_) return;
  int w = 0, h = 0, channels = 0;
  stbi_uc* rgba = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4);
  if (!rgba) return;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(rgba, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  if (icon) {
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }
  stbi_image_free(rgba);
}

void Video::Centre() {
  SDL_Rect usable{0, 0, kScreenWidth, kScreenHeight};
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) SDL_GetDisplayBounds(display, &usable);
  const int scale = OpeningScale(usable.w, usable.h);
  SDL_SetWindowSize(window_, kScreenWidth * scale, kScreenHeight * scale);
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
}

void Video::Show() {
  if (shown_) return;
  SDL_ShowWindow(window_);
  shown_ = true;
}

namespace {

// This thread's processor time in nanoseconds: what SDL's drawing costs, without the time
// other programs had the processor meanwhile.
uint64_t ThreadNanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<uint64_t>(t.tv_sec) * 1000000000u + static_cast<uint64_t>(t.tv_nsec);
}

}  // namespace

double Video::render_seconds() const { return static_cast<double>(render_ns_) / 1e9; }

void Video::Present(const std::vector<PicturePatch>& changes) {
  if (!shown_) return;
  const uint64_t started = ThreadNanoseconds();
  if (drawing_in_software_) {
    PresentDirect(changes);
    render_ns_ += ThreadNanoseconds() - started;
    return;
  }
  for (const PicturePatch& patch : changes) {
    const SDL_Rect r{patch.rect.x, patch.rect.y, patch.rect.w, patch.rect.h};
    SDL_UpdateTexture(texture_, &r, patch.first, patch.stride * 4);
  }
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  // The scaler keeps its own copy of the picture in either mode, so a change of mode or
  // of size has it all at hand.
  sharp_.Take(changes);
  const Rect placed = SharpOrWhole(w, h);
  if (ShownMode(mode_, fullscreen(), w, h) == ScaleMode::Sharp && PresentSharply(w, h)) {
    const SDL_Rect to{placed.x, placed.y, placed.w, placed.h};
    SDL_RenderCopy(renderer_, fitted_, nullptr, &to);
  } else {
    const SDL_Rect to{placed.x, placed.y, placed.w, placed.h};
    SDL_RenderCopy(renderer_, texture_, nullptr, &to);
  }
  SDL_RenderPresent(renderer_);
  render_ns_ += ThreadNanoseconds() - started;
}

Rect Video::SharpOrWhole(int w, int h) const { return FitPicture(w, h, ShownMode(mode_, fullscreen(), w, h)); }

bool Video::PresentSharply(int w, int h) {
  const SharpFit fit = FitSharply(w, h);
  if (fit.placed.w <= 0 || fit.placed.h <= 0) return false;
  sharp_.SetSize(fit.placed.w, fit.placed.h, fit.prescale);
  if (!fitted_ || fitted_w_ != fit.placed.w || fitted_h_ != fit.placed.h) {
    if (fitted_) SDL_DestroyTexture(fitted_);
    fitted_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, fit.placed.w,
                                fit.placed.h);
    fitted_w_ = fit.placed.w;
    fitted_h_ = fit.placed.h;
    if (!fitted_) return false;
    SDL_SetTextureScaleMode(fitted_, SDL_ScaleModeNearest);
    sharp_.ChangeAll();
  }
  // Only the part of the screen a change reaches is scaled and sent again.
  const Rect r = sharp_.Scale();
  if (r.w > 0 && r.h > 0) {
    const SDL_Rect to{r.x, r.y, r.w, r.h};
    SDL_UpdateTexture(fitted_, &to, sharp_.Row(r.y) + r.x, sharp_.width() * 4);
  }
  return true;
}

void Video::PresentDirect(const std::vector<PicturePatch>& changes) {
  direct_.Take(changes);
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  // A new surface (the window was resized): the picture goes into it afresh.
  if (surface != surface_ || surface->w != surface_w_ || surface->h != surface_h_) direct_.Forget();
  surface_ = surface;
  surface_w_ = surface->w;
  surface_h_ = surface->h;
  const FittedPicture::Update u = direct_.Fit(surface->w, surface->h, mode_, fullscreen());
  if (u.placed.w <= 0) return;
  if (u.fresh) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  const Rect& r = u.changed;
  if (r.w > 0 && r.h > 0) {
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    uint8_t* to = static_cast<uint8_t*>(surface->pixels) + size_t(r.y) * size_t(surface->pitch) +
                  size_t(r.x) * surface->format->BytesPerPixel;
    const SharpScaler& picture = direct_.scaler();
    SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_RGB888, picture.Row(r.y - u.placed.y) + (r.x - u.placed.x),
                      picture.width() * 4, surface->format->format, to, surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  }
  // Only what changed goes to the screen; a present with no change (the window uncovered,
  // a repaint asked for) sends it all.
  if (u.fresh || r.w <= 0 || r.h <= 0) {
    SDL_UpdateWindowSurface(window_);
  } else {
    const SDL_Rect sent{r.x, r.y, r.w, r.h};
    SDL_UpdateWindowSurfaceRects(window_, &sent, 1);
  }
}

void Video::ToggleFullscreen() { SetFullscreen(!fullscreen()); }

bool Video::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void Video::SetFullscreen(bool on) {
  if (on != fullscreen()) SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Video::SetScaleMode(ScaleMode mode) {
  mode_ = mode;
  sharp_.ChangeAll();
}

Rect Video::Placed() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return SharpOrWhole(w, h);
}

ScaleMode Video::shown_mode() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return ShownMode(mode_, fullscreen(), w, h);
}

Point Video::ToPicture(int window_x, int window_y) const {
  return kelto1::ToPicture(window_x, window_y, Placed());
}

}  // namespace kelto1

// The window: caption "KELTO1" with the icon, centred, resizable; the 630 x 576 picture
// drawn at the largest whole factor that fits, pixel-sharp and centred on black, or
// filling the window with the sharp fit.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "frontend/scaling.h"
#include "frontend/screen_picture.h"
#include "frontend/sharp_scaler.h"
#include "platform/picture.h"

namespace kelto1 {

class Video {
 public:
  Video() = default;
  ~Video();
  Video(const Video&) = delete;
  Video& operator=(const Video&) = delete;

  // Makes the window, still hidden, and its renderer. SDL's video must be started.
  bool Open(std::string& error);
  // Sizes the window at the factor that suits the screen and centres it.
  void Centre();
  void Show();
  // Sends the parts of the picture that changed to the screen's copy, then shows it.
  void Present(const std::vector<PicturePatch>& changes);
  void ToggleFullscreen();
  void SetFullscreen(bool on);
  bool fullscreen() const;
  // The scaling chosen (Auto: as ShownMode decides for the window's size and full screen).
  void SetScaleMode(ScaleMode mode);
  // The scaling shown now: Whole or Sharp.
  ScaleMode shown_mode() const;
  // The window's icon, from a PNG file's bytes; a PNG that cannot be read leaves none.
  void SetIcon(std::span<const uint8_t> png);

  // A point of the window, in picture pixels.
  Point ToPicture(int window_x, int window_y) const;
  // Where the picture lies in the window's drawing area now.
  Rect Placed() const;
  bool shown() const { return shown_; }
  // Processor time spent in SDL sending pictures and drawing them, for the pacing
  // benchmark.
  double render_seconds() const;

 private:
  // Where the picture lies in an output of this size, in the mode shown there.
  Rect SharpOrWhole(int w, int h) const;
  // The sharp fit's picture made ready in fitted_; false when it cannot be.
  bool PresentSharply(int w, int h);
  // Without a graphics card: our scaler's picture straight into the window's own pixels.
  void PresentDirect(const std::vector<PicturePatch>& changes);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  // The sharp fit: our own scaler's picture at the size it fills, drawn at 1:1.
  SharpScaler sharp_;
  SDL_Texture* fitted_ = nullptr;
  int fitted_w_ = 0, fitted_h_ = 0;
  ScaleMode mode_ = ScaleMode::Auto;
  // Drawing in software (SDL's own renderer, or OpenGL without a graphics card): a
  // renderer would only copy and scale again what we scaled, so the picture goes into the
  // window's surface, at its place, and only the part that changed is sent to the screen.
  bool drawing_in_software_ = false;
  FittedPicture direct_;
  SDL_Surface* surface_ = nullptr;  // the window's, as last seen; not ours to free
  int surface_w_ = 0, surface_h_ = 0;
  bool shown_ = false;
  uint64_t render_ns_ = 0;  // processor time of this thread
};

}  // namespace kelto1

// Scaling the picture into the window.
#include "frontend/scaling.h"

#include <algorithm>
#include <cmath>

namespace kelto1 {

// Integer division floors each side and the smaller factor wins; e.g. 1920 x 1080 gives min(3, 1)
// = 1.
int WholeScaleThatFits(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  return std::min(width / kScreenWidth, height / kScreenHeight);
}

Rect FitPicture(int out_width, int out_height) {
  const int scale = WholeScaleThatFits(out_width, out_height);
  int w = kScreenWidth * scale;
  int h = kScreenHeight * scale;
  // With no whole factor, the picture shrinks by the smaller ratio, truncated and at least 1 pixel
  // each way; e.g. 315 x 576 gives ratio 0.5, so a 315 x 288 picture at y 144.
  if (scale == 0) {
    const double ratio = std::min(double(std::max(out_width, 0)) / kScreenWidth,
                                  double(std::max(out_height, 0)) / kScreenHeight);
    w = std::max(1, static_cast<int>(kScreenWidth * ratio));
    h = std::max(1, static_cast<int>(kScreenHeight * ratio));
  }
  return {(out_width - w) / 2, (out_height - h) / 2, w, h};
}

SharpFit FitSharply(int out_width, int out_height) {
  if (out_width <= 0 || out_height <= 0) return {{0, 0, 0, 0}, 1};
  // Both sides are rounded and clamped into the output, and prescale never drops below 1, so even
  // a window smaller than the picture gets a usable fit.
  const double ratio = std::min(double(out_width) / kScreenWidth, double(out_height) / kScreenHeight);
  // The side that limits the fit fills the output exactly; the other is rounded.
  const int w = std::clamp(static_cast<int>(std::lround(kScreenWidth * ratio)), 1, out_width);
  const int h = std::clamp(static_cast<int>(std::lround(kScreenHeight * ratio)), 1, out_height);
  return {{(out_width - w) / 2, (out_height - h) / 2, w, h}, std::max(1, WholeScaleThatFits(out_width, out_height))};
}

Rect FitPicture(int out_width, int out_height, ScaleMode mode) {
  return mode == ScaleMode::Sharp ? FitSharply(out_width, out_height).placed : FitPicture(out_width, out_height);
}

ScaleMode ShownMode(ScaleMode chosen, bool full_screen, int out_width, int out_height) {
  if (chosen != ScaleMode::Auto) return chosen;
  // A whole factor of 0 also counts as 2 or less.
  return full_screen && WholeScaleThatFits(out_width, out_height) <= 2 ? ScaleMode::Sharp : ScaleMode::Whole;
}

// E.g. a usable area of 1920 x 1040 becomes 1728 x 936, which gives min(2, 1) = 1.
int OpeningScale(int usable_width, int usable_height) {
  // A tenth of the screen is left for the frame, the caption and a margin around.
  return std::max(1, WholeScaleThatFits(usable_width * 9 / 10, usable_height * 9 / 10));
}

Point ToPicture(int out_x, int out_y, const Rect& placed) {
  if (placed.w <= 0 || placed.h <= 0) return {-1, -1};
  auto map = [](int v, int origin, int size, int full) {
    // Floor rather than truncation keeps points left of or above the picture negative; e.g. x 631
    // in a placement at x 0 and 1260 wide maps to 315.
    return static_cast<int>(std::floor(double(v - origin) * full / size));
  };
  return {map(out_x, placed.x, placed.w, kScreenWidth), map(out_y, placed.y, placed.h, kScreenHeight)};
}

}  // namespace kelto1

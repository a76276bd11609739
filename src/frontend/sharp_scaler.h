// The sharp fit done by our own hand: the 630 x 576 picture enlarged by whole pixels and
// smoothed the rest of the way to the size it fills, into a buffer of exactly that size
// that any screen takes at 1:1. Two passes, one along the rows and one down the columns,
// each with its source pixels and weights worked out once per size, so the loops that run
// every frame only blend bytes. Only what changed since the last frame is scaled again.
#pragma once

#include <cstdint>
#include <vector>

#include "frontend/scaling.h"
#include "frontend/screen_layout.h"
#include "frontend/screen_picture.h"

namespace kelto1 {

// How one output pixel along a line is made: from source pixel `first` and the one after
// it (`second`, the same one at the edge), `weight` 256ths of the way to the second.
struct SharpTap {
  int first = 0;
  int second = 0;
  uint16_t weight = 0;
};

// The taps for `out` pixels made from `in` source pixels enlarged `prescale` times with
// hard edges and then smoothed to size: each output pixel's centre is looked up in the
// enlarged line and blended between the two enlarged pixels either side of it. Where both
// are copies of one source pixel the weight is 0, so whole factors come out exact.
std::vector<SharpTap> SharpTaps(int in, int out, int prescale);

class SharpScaler {
 public:
  // The output size (the sharp fit's placed size) and the whole factor first applied.
  // Everything is scaled again at the next Scale().
  void SetSize(int width, int height, int prescale);
  int width() const { return width_; }
  int height() const { return height_; }
  int prescale() const { return prescale_; }

  // The parts of the picture that changed, copied in.
  void Take(const std::vector<PicturePatch>& changes);
  // Scales what changed since the last call; the output's rectangle that changed (empty
  // when nothing did).
  Rect Scale();
  // Every part is scaled again at the next Scale().
  void ChangeAll();

  // The output, 0x00RRGGBB pixels, `width()` a row.
  const uint32_t* Row(int y) const { return out_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_); }
  const std::vector<uint32_t>& pixels() const { return out_; }

 private:
  void Widen(const Rect& source_rect);

  int width_ = 0, height_ = 0, prescale_ = 1;
  std::vector<SharpTap> across_, down_;
  std::vector<uint16_t> across_weights_;  // each output pixel's weight, once per byte
  std::vector<uint32_t> source_;          // the picture, kScreenWidth a row
  std::vector<uint32_t> rows_;            // each source row smoothed across: width_ a row
  std::vector<uint32_t> first_, second_;  // one row's gathered pixels either side
  std::vector<uint32_t> out_;
  // The source rectangle changed since the last Scale.
  int dirty_x0_ = 0, dirty_y0_ = 0, dirty_x1_ = 0, dirty_y1_ = 0;
};

// The picture ready at 1:1 for an output of a given size, in the mode shown there: whole
// factors are the scaler's exact case, so a screen without a graphics card gets every
// mode from this one buffer and sends only what changed.
class FittedPicture {
 public:
  struct Update {
    Rect placed;   // where the picture lies in the output
    bool fresh;    // a new size or place: black all round, and all of the picture sent
    Rect changed;  // what changed, in the output's own points (empty: nothing)
  };
  void Take(const std::vector<PicturePatch>& changes) { scaler_.Take(changes); }
  // Scales what changed for an output this size.
  Update Fit(int out_width, int out_height, ScaleMode chosen, bool full_screen);
  // The next Fit starts afresh (the screen lost what it was sent).
  void Forget() { placed_ = {}; }
  const SharpScaler& scaler() const { return scaler_; }

 private:
  SharpScaler scaler_;
  Rect placed_;
};

}  // namespace kelto1

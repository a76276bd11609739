// The sharp fit's scaling: taps worked out once per size, then two blending passes over
// what changed.
#include "frontend/sharp_scaler.h"

#include <algorithm>
#include <cstring>

namespace kelto1 {

std::vector<SharpTap> SharpTaps(int in, int out, int prescale) {
  std::vector<SharpTap> taps;
  if (in <= 0 || out <= 0) return taps;
  prescale = std::max(prescale, 1);
  taps.resize(static_cast<size_t>(out));
  // The centre of output pixel x lies at (x + 1/2) * enlarged / out - 1/2 in the enlarged
  // line's pixels; in whole numbers, twice over and times out.
  const int64_t enlarged = int64_t(in) * prescale;
  const int64_t below = 2 * int64_t(out);
  for (int x = 0; x < out; ++x) {
    const int64_t at = std::max<int64_t>(0, (2 * int64_t(x) + 1) * enlarged - out);
    const int64_t left = std::min(at / below, enlarged - 1);
    const int64_t right = std::min(left + 1, enlarged - 1);
    int64_t weight = ((at - left * below) * 256 + below / 2) / below;
    SharpTap& t = taps[static_cast<size_t>(x)];
    t.first = static_cast<int>(left / prescale);
    t.second = static_cast<int>(right / prescale);
    if (t.first == t.second) weight = 0;
    if (weight >= 256) {  // as good as on the next pixel
      t.first = t.second;
      weight = 0;
    }
    if (weight == 0) t.second = t.first;
    t.weight = static_cast<uint16_t>(weight);
  }
  return taps;
}

namespace {

// out[k] = a[k] blended `weight[k]` 256ths of the way to b[k]: the loop the compiler
// turns into vector instructions.
void BlendEach(const uint8_t* __restrict a, const uint8_t* __restrict b, const uint16_t* __restrict weight,
               uint8_t* __restrict out, size_t n) {
  for (size_t k = 0; k < n; ++k) {
    const uint16_t w = weight[k];
    out[k] = static_cast<uint8_t>((uint16_t(a[k] * uint16_t(256 - w)) + uint16_t(b[k] * w) + 128u) >> 8);
  }
}

// The same with one weight for the whole line.
void BlendAll(const uint8_t* __restrict a, const uint8_t* __restrict b, uint16_t weight, uint8_t* __restrict out,
              size_t n) {
  const uint16_t keep = uint16_t(256 - weight);
  for (size_t k = 0; k < n; ++k)
    out[k] = static_cast<uint8_t>((uint16_t(a[k] * keep) + uint16_t(b[k] * weight) + 128u) >> 8);
}

// The first tap that reads a source pixel at or after `from`, and one past the last that
// reads one before `to`: the output pixels a change of source pixels [from, to) reaches.
void Reach(const std::vector<SharpTap>& taps, int from, int to, int& begin, int& end) {
  const auto b = std::partition_point(taps.begin(), taps.end(), [&](const SharpTap& t) { return t.second < from; });
  const auto e = std::partition_point(b, taps.end(), [&](const SharpTap& t) { return t.first < to; });
  begin = static_cast<int>(b - taps.begin());
  end = static_cast<int>(e - taps.begin());
}

}  // namespace

void SharpScaler::SetSize(int width, int height, int prescale) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  prescale = std::max(prescale, 1);
  if (width == width_ && height == height_ && prescale == prescale_ && !out_.empty()) return;
  width_ = width;
  height_ = height;
  prescale_ = prescale;
  across_ = SharpTaps(kScreenWidth, width_, prescale_);
  down_ = SharpTaps(kScreenHeight, height_, prescale_);
  across_weights_.resize(across_.size() * 4);
  for (size_t x = 0; x < across_.size(); ++x) std::fill_n(&across_weights_[x * 4], 4, across_[x].weight);
  source_.resize(size_t(kScreenWidth) * kScreenHeight);
  rows_.assign(size_t(kScreenHeight) * size_t(width_), 0);
  first_.assign(size_t(width_), 0);
  second_.assign(size_t(width_), 0);
  out_.assign(size_t(width_) * size_t(height_), 0);
  ChangeAll();
}

void SharpScaler::ChangeAll() { Widen({0, 0, kScreenWidth, kScreenHeight}); }

void SharpScaler::Widen(const Rect& r) {
  if (r.w <= 0 || r.h <= 0) return;
  if (dirty_x1_ <= dirty_x0_ || dirty_y1_ <= dirty_y0_) {
    dirty_x0_ = r.x, dirty_y0_ = r.y, dirty_x1_ = r.x + r.w, dirty_y1_ = r.y + r.h;
    return;
  }
  dirty_x0_ = std::min(dirty_x0_, r.x);
  dirty_y0_ = std::min(dirty_y0_, r.y);
  dirty_x1_ = std::max(dirty_x1_, r.x + r.w);
  dirty_y1_ = std::max(dirty_y1_, r.y + r.h);
}

void SharpScaler::Take(const std::vector<PicturePatch>& changes) {
  if (source_.empty()) source_.resize(size_t(kScreenWidth) * kScreenHeight);
  for (const PicturePatch& patch : changes) {
    const Rect r = Intersect(patch.rect, {0, 0, kScreenWidth, kScreenHeight});
    if (r.w <= 0 || r.h <= 0 || !patch.first) continue;
    for (int y = 0; y < r.h; ++y) {
      const uint32_t* from = patch.first + static_cast<ptrdiff_t>(r.y - patch.rect.y + y) * patch.stride +
                             (r.x - patch.rect.x);
      std::memcpy(&source_[size_t(r.y + y) * kScreenWidth + size_t(r.x)], from, size_t(r.w) * 4);
    }
    Widen(r);
  }
}

Rect SharpScaler::Scale() {
  if (dirty_x1_ <= dirty_x0_ || dirty_y1_ <= dirty_y0_ || width_ == 0 || height_ == 0) return {0, 0, 0, 0};
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  Reach(across_, dirty_x0_, dirty_x1_, x0, x1);
  Reach(down_, dirty_y0_, dirty_y1_, y0, y1);
  const size_t bytes = size_t(x1 - x0) * 4;
  // Along the rows: each changed source row, smoothed across the changed columns.
  for (int sy = dirty_y0_; sy < dirty_y1_; ++sy) {
    const uint32_t* source = &source_[size_t(sy) * kScreenWidth];
    for (int x = x0; x < x1; ++x) {
      first_[size_t(x)] = source[across_[size_t(x)].first];
      second_[size_t(x)] = source[across_[size_t(x)].second];
    }
    BlendEach(reinterpret_cast<const uint8_t*>(&first_[size_t(x0)]),
              reinterpret_cast<const uint8_t*>(&second_[size_t(x0)]), &across_weights_[size_t(x0) * 4],
              reinterpret_cast<uint8_t*>(&rows_[size_t(sy) * size_t(width_) + size_t(x0)]), bytes);
  }
  // Down the columns: each output row the change reaches, from the rows above and below.
  for (int y = y0; y < y1; ++y) {
    const SharpTap& t = down_[size_t(y)];
    const uint32_t* a = &rows_[size_t(t.first) * size_t(width_) + size_t(x0)];
    uint32_t* out = &out_[size_t(y) * size_t(width_) + size_t(x0)];
    if (t.weight == 0) {
      std::memcpy(out, a, bytes);
      continue;
    }
    const uint32_t* b = &rows_[size_t(t.second) * size_t(width_) + size_t(x0)];
    BlendAll(reinterpret_cast<const uint8_t*>(a), reinterpret_cast<const uint8_t*>(b), t.weight,
             reinterpret_cast<uint8_t*>(out), bytes);
  }
  dirty_x0_ = dirty_y0_ = dirty_x1_ = dirty_y1_ = 0;
  return {x0, y0, x1 - x0, y1 - y0};
}

FittedPicture::Update FittedPicture::Fit(int out_width, int out_height, ScaleMode chosen, bool full_screen) {
  Update u{{0, 0, 0, 0}, false, {0, 0, 0, 0}};
  if (out_width <= 0 || out_height <= 0) return u;
  u.placed = FitPicture(out_width, out_height);
  int prescale = std::max(1, WholeScaleThatFits(out_width, out_height));
  if (ShownMode(chosen, full_screen, out_width, out_height) == ScaleMode::Sharp) {
    const SharpFit fit = FitSharply(out_width, out_height);
    u.placed = fit.placed;
    prescale = fit.prescale;
  }
  if (u.placed.w <= 0 || u.placed.h <= 0) return u;
  u.fresh = u.placed.x != placed_.x || u.placed.y != placed_.y || u.placed.w != placed_.w || u.placed.h != placed_.h ||
            prescale != scaler_.prescale();
  if (u.fresh) {
    scaler_.SetSize(u.placed.w, u.placed.h, prescale);
    scaler_.ChangeAll();
    placed_ = u.placed;
  }
  u.changed = scaler_.Scale();
  u.changed.x += u.placed.x;
  u.changed.y += u.placed.y;
  return u;
}

}  // namespace kelto1

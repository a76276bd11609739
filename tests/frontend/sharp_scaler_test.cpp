// The sharp fit's own scaler: whole factors exact, the rest agreeing with a picture first
// enlarged by whole pixels and then smoothed, and a change scaled again only where it
// reaches, giving the same pixels as scaling everything.
#include "frontend/sharp_scaler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "frontend/scaling.h"

namespace kelto1 {
namespace {

// A busy picture: every pixel different from its neighbours in every channel.
std::vector<uint32_t> Busy(uint32_t seed) {
  std::vector<uint32_t> p(size_t(kScreenWidth) * kScreenHeight);
  uint32_t s = seed;
  for (uint32_t& px : p) {
    s = s * 1664525u + 1013904223u;
    px = (s >> 8) & 0xFFFFFFu;
  }
  return p;
}

std::vector<PicturePatch> Whole(const std::vector<uint32_t>& p) {
  return {{{0, 0, kScreenWidth, kScreenHeight}, p.data(), kScreenWidth}};
}

int Channel(uint32_t px, int c) { return int(px >> (8 * c)) & 0xFF; }

// What the sharp fit should show at (x, y): the picture enlarged `prescale` times with
// hard edges, an explicit picture of its own, sampled between its pixels in floating point.
double Expected(const std::vector<uint32_t>& p, int w, int h, int prescale, int x, int y, int c) {
  const int ew = kScreenWidth * prescale, eh = kScreenHeight * prescale;
  auto enlarged = [&](int ex, int ey) {
    ex = std::clamp(ex, 0, ew - 1);
    ey = std::clamp(ey, 0, eh - 1);
    return double(Channel(p[size_t(ey / prescale) * kScreenWidth + size_t(ex / prescale)], c));
  };
  const double u = std::max(0.0, (x + 0.5) * ew / w - 0.5), v = std::max(0.0, (y + 0.5) * eh / h - 0.5);
  const int u0 = int(u), v0 = int(v);
  const double fu = u - u0, fv = v - v0;
  const double top = enlarged(u0, v0) * (1 - fu) + enlarged(u0 + 1, v0) * fu;
  const double bottom = enlarged(u0, v0 + 1) * (1 - fu) + enlarged(u0 + 1, v0 + 1) * fu;
  return top * (1 - fv) + bottom * fv;
}

TEST(SharpScaler, WholeFactorsAreExactCopiesOfEachPixel) {
  for (int factor : {1, 2, 3}) {
    const std::vector<SharpTap> taps = SharpTaps(kScreenWidth, kScreenWidth * factor, factor);
    ASSERT_EQ(taps.size(), size_t(kScreenWidth * factor));
    for (int x = 0; x < kScreenWidth * factor; ++x) {
      EXPECT_EQ(taps[size_t(x)].first, x / factor) << factor << " " << x;
      EXPECT_EQ(taps[size_t(x)].weight, 0) << factor << " " << x;
    }
  }
  const std::vector<uint32_t> p = Busy(7);
  SharpScaler s;
  s.SetSize(kScreenWidth * 2, kScreenHeight * 2, 2);
  s.Take(Whole(p));
  s.Scale();
  for (int y : {0, 1, 2, 577, 1151})
    for (int x : {0, 1, 2, 631, 1259}) EXPECT_EQ(s.Row(y)[x], p[size_t(y / 2) * kScreenWidth + size_t(x / 2)]);
}

TEST(SharpScaler, TapsStayInsideTheLineAndMoveForward) {
  struct Case {
    int in, out, prescale;
  } cases[] = {{630, 1181, 1}, {576, 1080, 1}, {630, 2363, 3}, {576, 2160, 3}, {630, 315, 1}, {576, 1, 1}, {630, 631, 1}};
  for (const Case& c : cases) {
    const std::vector<SharpTap> taps = SharpTaps(c.in, c.out, c.prescale);
    ASSERT_EQ(taps.size(), size_t(c.out));
    for (size_t x = 0; x < taps.size(); ++x) {
      const SharpTap& t = taps[x];
      EXPECT_TRUE(t.first >= 0 && t.second < c.in && t.second >= t.first && t.second <= t.first + 1) << c.out << " " << x;
      EXPECT_LT(t.weight, 256);
      if (x > 0) {
        EXPECT_GE(t.first, taps[x - 1].first);
      }
    }
    // Enlarged, the first and last pixels reach the picture's edges.
    if (c.out >= c.in) {
      EXPECT_EQ(taps.front().first, 0);
      EXPECT_EQ(taps.back().second, c.in - 1) << c.out;
    }
  }
  EXPECT_TRUE(SharpTaps(630, 0, 1).empty());
}

TEST(SharpScaler, EveryFitAgreesWithTheEnlargedPictureSmoothed) {
  const std::vector<uint32_t> p = Busy(11);
  struct Case {
    int screen_w, screen_h;
  } cases[] = {{1920, 1080}, {3840, 2160}, {2560, 1440}, {800, 600}, {400, 300}};
  for (const Case& c : cases) {
    const SharpFit fit = FitSharply(c.screen_w, c.screen_h);
    SharpScaler s;
    s.SetSize(fit.placed.w, fit.placed.h, fit.prescale);
    s.Take(Whole(p));
    const Rect changed = s.Scale();
    EXPECT_EQ(changed.w, fit.placed.w);
    EXPECT_EQ(changed.h, fit.placed.h);
    int worst = 0;
    const int step = std::max(1, fit.placed.w / 97);
    for (int y = 0; y < fit.placed.h; y += std::max(1, fit.placed.h / 89))
      for (int x = 0; x < fit.placed.w; x += step)
        for (int ch = 0; ch < 3; ++ch) {
          const double want = Expected(p, fit.placed.w, fit.placed.h, fit.prescale, x, y, ch);
          worst = std::max(worst, int(std::lround(std::abs(Channel(s.Row(y)[x], ch) - want) * 10)));
        }
    // Two roundings to whole 256ths on the way: within one and a half levels.
    EXPECT_LE(worst, 15) << c.screen_w << "x" << c.screen_h;
    // The last pixels are the picture's last ones, never anything past it.
    EXPECT_EQ(s.Row(fit.placed.h - 1)[fit.placed.w - 1] >> 24, 0u);
  }
}

TEST(SharpScaler, AChangeIsScaledOnlyWhereItReachesAndMatchesAFullScale) {
  const SharpFit fit = FitSharply(1920, 1080);
  std::vector<uint32_t> p = Busy(3);
  SharpScaler part;
  part.SetSize(fit.placed.w, fit.placed.h, fit.prescale);
  part.Take(Whole(p));
  part.Scale();
  EXPECT_EQ(part.Scale().w, 0) << "nothing changed, nothing scaled";
  const std::vector<uint32_t> next = Busy(5);
  struct Case {
    Rect r;
  } cases[] = {{{0, 0, 1, 1}}, {{629, 575, 1, 1}}, {{100, 200, 50, 30}}, {{0, 300, 630, 2}}, {{315, 0, 1, 576}}};
  for (const Case& c : cases) {
    for (int y = c.r.y; y < c.r.Bottom(); ++y)
      for (int x = c.r.x; x < c.r.Right(); ++x) p[size_t(y) * kScreenWidth + size_t(x)] = next[size_t(y) * kScreenWidth + size_t(x)];
    part.Take({{c.r, &p[size_t(c.r.y) * kScreenWidth + size_t(c.r.x)], kScreenWidth}});
    const Rect changed = part.Scale();
    SharpScaler full;
    full.SetSize(fit.placed.w, fit.placed.h, fit.prescale);
    full.Take(Whole(p));
    full.Scale();
    EXPECT_EQ(part.pixels(), full.pixels()) << c.r.x << "," << c.r.y;
    // What was scaled covers the change's footprint and not much more.
    const double sx = double(fit.placed.w) / kScreenWidth, sy = double(fit.placed.h) / kScreenHeight;
    EXPECT_LE(changed.x, int(c.r.x * sx));
    EXPECT_GE(changed.Right(), int(c.r.Right() * sx));
    EXPECT_LE(changed.w, int((c.r.w + 2) * sx) + 2) << c.r.x;
    EXPECT_LE(changed.h, int((c.r.h + 2) * sy) + 2) << c.r.y;
  }
}

TEST(SharpScaler, PatchesPastThePictureAreClipped) {
  std::vector<uint32_t> p(size_t(kScreenWidth) * kScreenHeight, 0x123456u);
  SharpScaler s;
  s.SetSize(700, 640, 1);
  s.Take(Whole(p));
  s.Scale();
  // A patch that runs off the right and the bottom only changes what lies inside.
  std::vector<uint32_t> big(size_t(40) * 40, 0xABCDEFu);
  s.Take({{{620, 560, 40, 40}, big.data(), 40}});
  const Rect changed = s.Scale();
  EXPECT_GT(changed.w, 0);
  EXPECT_LE(changed.Right(), 700);
  EXPECT_LE(changed.Bottom(), 640);
  EXPECT_EQ(s.Row(639)[699], 0xABCDEFu);
  EXPECT_EQ(s.Row(0)[0], 0x123456u);
}

TEST(FittedPicture, EachOutputGetsItsModeAndOnlyChangesAfterTheFirst) {
  std::vector<uint32_t> p = Busy(9);
  FittedPicture fitted;
  fitted.Take(Whole(p));
  struct Case {
    int w, h;
    ScaleMode chosen;
    bool full_screen;
    Rect placed;
  } cases[] = {
      {1920, 1080, ScaleMode::Auto, true, {369, 0, 1181, 1080}},     // a full screen filled
      {1920, 1080, ScaleMode::Whole, true, {645, 252, 630, 576}},    // the player's whole factors
      {1300, 1200, ScaleMode::Auto, false, {20, 24, 1260, 1152}},    // a window: whole factors
      {1300, 1200, ScaleMode::Sharp, false, {0, 5, 1300, 1189}},
  };
  for (const Case& c : cases) {
    const FittedPicture::Update first = fitted.Fit(c.w, c.h, c.chosen, c.full_screen);
    EXPECT_TRUE(first.fresh) << c.w << " " << int(c.chosen);
    EXPECT_EQ(first.placed.x, c.placed.x) << c.w << " " << int(c.chosen);
    EXPECT_EQ(first.placed.y, c.placed.y);
    EXPECT_EQ(first.placed.w, c.placed.w);
    EXPECT_EQ(first.placed.h, c.placed.h);
    EXPECT_EQ(first.changed.x, c.placed.x);
    EXPECT_EQ(first.changed.w, c.placed.w);
    if (c.placed.w % kScreenWidth == 0) {
      // Whole factors: each pixel a block, exactly.
      const int f = c.placed.w / kScreenWidth;
      EXPECT_EQ(fitted.scaler().Row(f * 100 + f - 1)[f * 200], p[100 * kScreenWidth + 200]);
    }
    const FittedPicture::Update again = fitted.Fit(c.w, c.h, c.chosen, c.full_screen);
    EXPECT_FALSE(again.fresh);
    EXPECT_EQ(again.changed.w, 0) << "nothing changed";
    // One pixel changed: a small patch where it lies on the output.
    p[10 * kScreenWidth + 600] ^= 0xFFFFFFu;
    fitted.Take({{{600, 10, 1, 1}, &p[10 * kScreenWidth + 600], kScreenWidth}});
    const FittedPicture::Update one = fitted.Fit(c.w, c.h, c.chosen, c.full_screen);
    EXPECT_FALSE(one.fresh);
    // The output point at the centre of the picture's pixel (600, 10).
    EXPECT_TRUE(one.changed.Contains(c.placed.x + 1201 * c.placed.w / (2 * kScreenWidth),
                                     c.placed.y + 21 * c.placed.h / (2 * kScreenHeight)))
        << c.w << " " << int(c.chosen) << ": " << one.changed.x << "," << one.changed.y << " " << one.changed.w << "x"
        << one.changed.h;
    EXPECT_LE(one.changed.w, 3 * c.placed.w / kScreenWidth + 2);
  }
  // The screen lost what it had: all again.
  fitted.Forget();
  EXPECT_TRUE(fitted.Fit(1300, 1200, ScaleMode::Sharp, false).fresh);
}

}  // namespace
}  // namespace kelto1

// The page's replay decoder, built here with the page's inflate (stb's, behind zlib's
// calls) rather than zlib: it judges every packed race data as the desktop does.
#include <gtest/gtest.h>

#include "replay/packed_stream_cases.h"

namespace kelto1 {
namespace {

TEST(PageReplayDecoder, JudgesEveryEndOfThePackedDataAsTheDesktopDoes) {
  for (const PackedStreamCase& c : PackedStreamCases()) {
    std::string error;
    const bool taken = DecodeReplay(c.file, error).has_value();
    EXPECT_EQ(taken, c.says == nullptr) << c.name << ": " << error;
    if (c.says) {
      EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
  }
}

// Streams of every length, so that every way a stream's last bits can fall on its bytes
// is met: each written file is taken, whole.
TEST(PageReplayDecoder, TakesEveryFileItWrites) {
  uint32_t seed = 1;
  for (int n = 0; n < 400; ++n) {
    Replay r;
    // Random bytes, and runs of a few values that pack tightly.
    for (int i = 0; i < n; ++i) {
      seed = seed * 1103515245u + 12345u;
      r.start.push_back(static_cast<uint8_t>(n % 2 ? seed >> 24 : (seed >> 29) * (i % 7 == 0)));
    }
    r.frames = 1;
    r.patterns = {{}};
    r.runs = {{0, 1}};
    std::string error;
    const auto back = DecodeReplay(EncodeReplay(r), error);
    ASSERT_TRUE(back) << n << ": " << error;
    EXPECT_EQ(back->start, r.start) << n;
  }
}

}  // namespace
}  // namespace kelto1

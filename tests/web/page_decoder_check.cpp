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

}  // namespace
}  // namespace kelto1

// The timings KELTO1_TIMINGS tells, each from the key or request that caused it.
#include "frontend/timing_notes.h"

#include <gtest/gtest.h>

namespace kelto1 {
namespace {

TEST(TimingNotes, TheBannerIsTimedFromTheCtrlThatStartedTheRaceOnly) {
  struct Key {
    bool ctrl, escape, on_title;
    uint64_t at;
  };
  const struct Case {
    const char* what;
    std::vector<Key> keys;
    std::string line;  // once the banner has shown at 1000 and gone at 3000
  } cases[] = {
      {"Ctrl on the title screen", {{true, false, true, 400}},
       "kelto1: timings: GET READY banner on screen 600 ms after Ctrl, gone 2600 ms after Ctrl"},
      {"Ctrl, then Enter starts a replay", {{true, false, true, 400}, {false, false, true, 500}}, ""},
      {"Ctrl as the brake in the race before", {{true, false, false, 400}}, ""},
      {"no key at all", {}, ""},
      {"the last of two Ctrl presses", {{true, false, true, 100}, {true, false, true, 900}},
       "kelto1: timings: GET READY banner on screen 100 ms after Ctrl, gone 2100 ms after Ctrl"},
  };
  for (const Case& c : cases) {
    TimingNotes t;
    for (const Key& k : c.keys) t.KeyDown(k.ctrl, k.escape, k.on_title, k.at);
    EXPECT_EQ(t.Banner(false, 900), "") << c.what;
    EXPECT_EQ(t.Banner(true, 1000), "") << c.what;
    EXPECT_EQ(t.Banner(true, 2000), "") << c.what;
    EXPECT_EQ(t.Banner(false, 3000), c.line) << c.what;
    // The next banner (a replay's, started another way) is not timed from the same Ctrl.
    EXPECT_EQ(t.Banner(true, 5000), "") << c.what;
    EXPECT_EQ(t.Banner(false, 6000), "") << c.what;
  }
}

TEST(TimingNotes, TheEndIsTimedFromTheLastRequest) {
  TimingNotes t;
  EXPECT_EQ(t.Ended(5000), "") << "nothing asked the game to end";
  t.KeyDown(false, true, true, 1000);  // Escape that only closed the records table
  t.KeyDown(false, false, true, 2000);
  t.EndRequested(165000);              // the window's close button, long after
  EXPECT_EQ(t.Ended(167000), "kelto1: timings: settings saved and the game ended 2000 ms after the request to end");
  t.KeyDown(false, true, false, 166500);  // Escape pressed while it closes
  EXPECT_EQ(t.Ended(167000), "kelto1: timings: settings saved and the game ended 500 ms after the request to end");
}

}  // namespace
}  // namespace kelto1
